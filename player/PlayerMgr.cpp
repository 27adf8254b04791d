/*
 * Drives the character from two sides: bus messages create, destroy or switch it, and m_Update
 * advances it once per frame. SwitchState sets up an action by choosing the clip, the slow mode
 * and the prop, and the per-frame steps then act on the stored state. Scatter and Catch collect
 * frame time in timers kept on the view and send a request when a cooldown has passed. Since those
 * requests can lead back here and replace the character, the steps work on their own shared
 * pointer.
 */
#include "player/PlayerMgr.h"

#include "core/asset/CreateProxy.h"
#include "core/bus/Send.h"
#include "farm/FishpondView.h"
#include "farm/PointInfo.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "player/PressProxy.h"

void PlayerMgr::InitMsg() {
    Send::RegisterMsg(SendType::ChangePlayerState, BroadcastCallBack(this, &PlayerMgr::OnChangePlayerState));
    Send::RegisterMsg(SendType::SetPlayerLayerWight, BroadcastCallBack(this, &PlayerMgr::OnSetPlayerLayerWight));
    Send::RegisterMsg(SendType::ShowWater, BroadcastCallBack(this, &PlayerMgr::OnShowWater));
    Send::RegisterMsg(SendType::CreatePlayer, BroadcastCallBack(this, &PlayerMgr::OnCreatePlayer));
    Send::RegisterMsg(SendType::DestroyPlayer, BroadcastCallBack(this, &PlayerMgr::OnDestroyPlayer));
}

// Has to name the same message and method pairs as InitMsg; a pair left out would stay registered
// after Clear.
void PlayerMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::ChangePlayerState, BroadcastCallBack(this, &PlayerMgr::OnChangePlayerState));
    Send::UnregisterMsg(SendType::SetPlayerLayerWight, BroadcastCallBack(this, &PlayerMgr::OnSetPlayerLayerWight));
    Send::UnregisterMsg(SendType::ShowWater, BroadcastCallBack(this, &PlayerMgr::OnShowWater));
    Send::UnregisterMsg(SendType::CreatePlayer, BroadcastCallBack(this, &PlayerMgr::OnCreatePlayer));
    Send::UnregisterMsg(SendType::DestroyPlayer, BroadcastCallBack(this, &PlayerMgr::OnDestroyPlayer));
}

void PlayerMgr::m_Update() {
    // Held while it steps: a handler it triggers may destroy the character.
    const std::shared_ptr<PlayerItemView> view = itemView;
    if (!view || !view->ItemGO) return;
    // The action runs before turning and moving, so a state change it causes already decides this
    // frame's slow mode and speed cap.
    if (view->State == PlayerState::CatchFish)
        Catch();
    else if (view->State == PlayerState::Scatter)
        Scatter();
    if (view->InSlowlyModel) view->LookAtFishpond();
    // Inside the dead zone neither call is made, so a resting finger does not build up speed. The
    // stick's y becomes world z in PlayerMove.
    if (PressProxy::Pressing && glm::length(PressProxy::moveOffset) > PressProxy::DEAD_ZONE) {
        view->SpeedUp();
        view->PlayerMove(PressProxy::moveOffset.x, PressProxy::moveOffset.y);
    }
}

void PlayerMgr::SwitchState(PlayerState state) {
    const std::shared_ptr<PlayerItemView> view = itemView;
    // Asking for the current state returns early, so repeated requests do not restart the clip,
    // the turn or the speed ramp.
    if (!view || state == view->State) return;
    switch (state) {
        case PlayerState::Idle:
            view->SetAnim("Idle", true);
            view->InSlowlyModel = false;
            view->ShowWater(false);
            SetIdle();
            break;
        case PlayerState::Move:
            view->SetAnim("Move", true);
            // Unlike the other states, Move leaves speed and timers alone, so a character already
            // walking does not slow down on entering it.
            view->InSlowlyModel = false;
            break;
        case PlayerState::Scatter:
            view->SetAnim("Scatter", true);
            view->InSlowlyModel = true;
            SetScatter();
            break;
        case PlayerState::Feed:
            view->SetAnim("Feed", true);
            view->InSlowlyModel = true;
            SetFeed();
            break;
        case PlayerState::CatchFish:
            view->SetAnim("Catch", true);
            view->InSlowlyModel = true;
            SetCatchFish();
            break;
        case PlayerState::WaitFish:
            view->SetAnim("Idle", true);
            // Shares the idle clip and the timer reset with Idle, but stays in slow mode, so the
            // character keeps facing the pond while it waits.
            view->InSlowlyModel = true;
            SetIdle();
            break;
    }
    view->ShowProp(state);
    // Stored last, so code called by the cases above still sees the state being left.
    view->State = state;
}

void PlayerMgr::SetIdle() {
    if (!itemView) return;
    itemView->scatterTimer = 0;
    itemView->feedTimer = 0;
    itemView->catchTimer = 0;
    itemView->speed = 0;
}

void PlayerMgr::SetScatter() {
    if (!itemView) return;
    itemView->LookAtTargetFishpond(LOOK_AT_TIME);
    // Starting from rest, the ramp reaches the slow cap of 6 after 0.12 s of pushing.
    itemView->speed = 0;
    if (const auto pond = itemView->targetFishpondView.lock()) pond->ShowFishUI(false);
}

void PlayerMgr::SetFeed() {
    if (!itemView) return;
    itemView->LookAtTargetFishpond(LOOK_AT_TIME);
    itemView->speed = 0;
}

void PlayerMgr::SetCatchFish() {
    if (!itemView) return;
    itemView->LookAtTargetFishpond(LOOK_AT_TIME);
    itemView->speed = 0;
}

void PlayerMgr::Scatter() {
    const std::shared_ptr<PlayerItemView> view = itemView;
    if (!view) return;
    const float dt = eng::Time::DeltaTime();
    view->scatterTimer += dt;
    // Pouring time counts only from the frame after the first request, which is what sets
    // isStartWater.
    if (view->isStartWater) view->waterTimer += dt;
    if (view->scatterTimer < PlayerItemView::SCATTER_CD) return;
    view->scatterTimer = 0;
    view->isStartWater = true;
    const std::shared_ptr<FishpondView> pond = view->targetFishpondView.lock();
    Send::SendMsg(SendType::AddFish, {pond});
    // The pour time is compared only on cooldown ticks, so the water stops at the first tick at or
    // past 0.6 s, or 1.2 s at a level 4 pond. Without a pond the shorter time applies.
    const float pourTime = pond && pond->Level() == 4 ? BIG_POUR_TIME : POUR_TIME;
    if (view->waterTimer >= pourTime) {
        view->waterTimer = 0;
        view->isStartWater = false;
        view->ShowWater(false);
    }
}

void PlayerMgr::Catch() {
    const std::shared_ptr<PlayerItemView> view = itemView;
    if (!view) return;
    view->catchTimer += eng::Time::DeltaTime();
    if (view->catchTimer < PlayerItemView::CATCH_CD) return;
    view->catchTimer = 0;
    Send::SendMsg(SendType::CatchFish, {view->targetFishpondView.lock()});
    const std::shared_ptr<PointInfo> point = view->targetPointInfo.lock();
    // Read after the request is sent. The catch clip loops only while the targeted point still
    // lists fish, and having no point ends the loop.
    view->SetCatchAnimLoop(point && !point->fishItemList.empty());
}

void PlayerMgr::CreatePlayer() {
    // One character at a time: a second request replaces the first rather than leaving it
    // standing on the farm with its probes still live.
    if (itemView) DestroyPlayer();
    eng::SceneObject* go = CreateProxy::Instance().CreateObject(PLAYER, eng::Vec3(0), eng::IDENTITY_ROTATION);
    // The earlier character is already gone by now, so a failure leaves itemView empty and the
    // per-frame update idle.
    if (!go) {
        eng::Log::Error("CreatePlayer: the character template \"Player\" could not be made");
        return;
    }
    itemView = std::make_shared<PlayerItemView>(go);
    SwitchState(PlayerState::Idle);
}

void PlayerMgr::DestroyPlayer() {
    // Clear comes before the reset because a running m_Update may still hold the view. Dropping
    // this pointer alone would then leave the object and its probe handlers in place until that
    // step ends.
    if (itemView) itemView->Clear();
    itemView.reset();
}

void PlayerMgr::OnChangePlayerState(const Payload& payload) { SwitchState(At(payload, 0).AsEnum<PlayerState>()); }

void PlayerMgr::OnSetPlayerLayerWight(const Payload& payload) {
    const float weight = At(payload, 0).AsFloat();
    if (itemView) itemView->SetAnimLayerWight(weight);
}

void PlayerMgr::OnShowWater(const Payload& payload) {
    const bool show = At(payload, 0).AsBool();
    if (itemView) itemView->ShowWater(show);
}

void PlayerMgr::OnCreatePlayer(const Payload&) { CreatePlayer(); }

void PlayerMgr::OnDestroyPlayer(const Payload&) { DestroyPlayer(); }
