/*
 * Turns game events into named effects through two routes that meet in Play, which can hold back a
 * cue repeated too soon and passes the rest to SoundMgr. Bus handlers, subscribed by Init and
 * removed by Clear, react to announced moments. Step polls the walk clip, the fish and the boat
 * each frame, comparing them with what the previous poll stored, so a cue marks a change rather
 * than a lasting condition.
 */
#include "core/launch/SoundCueMgr.h"

#include "core/bus/Send.h"
#include "core/launch/SoundMgr.h"
#include "fish/BagData.h"
#include "farm/FishpondView.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "fish/BagMgr.h"
#include "fish/BoatCtrl.h"
#include "fish/FishItemView.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioOutput.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "player/PlayerMgr.h"

#include <algorithm>

// The count is taken from the bag before subscribing, so boxes already carried do not pop at the
// first announcement; without bag data it starts at 0.
void SoundCueMgr::Init() {
    const BagData* bag = BagMgr::Instance().FishBagData();
    boxes = bag ? bag->BoxIndex() : 0;
    InitMsg();
}

void SoundCueMgr::Clear() { ClearMsg(); }

void SoundCueMgr::InitMsg() {
    // Makes a repeated call do nothing until ClearMsg resets the flag.
    if (subscribed) return;
    subscribed = true;
    Send::RegisterMsg(SendType::AddFish, BroadcastCallBack(this, &SoundCueMgr::OnAddFish));
    Send::RegisterMsg(SendType::FeedFish, BroadcastCallBack(this, &SoundCueMgr::OnFeedFish));
    Send::RegisterMsg(SendType::FishIntoBox, BroadcastCallBack(this, &SoundCueMgr::OnFishIntoBox));
    Send::RegisterMsg(SendType::ChangeNumUI, BroadcastCallBack(this, &SoundCueMgr::OnChangeNumUI));
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack(this, &SoundCueMgr::OnGoldChange));
    Send::RegisterMsg(SendType::UnLockPlane, BroadcastCallBack(this, &SoundCueMgr::OnUnLockPlane));
    Send::RegisterMsg(SendType::ShowGoldFX, BroadcastCallBack(this, &SoundCueMgr::OnShowGoldFX));
}

void SoundCueMgr::ClearMsg() {
    subscribed = false;
    // A freshly built callback removes the earlier one because equality compares receiver and
    // member function, so this list must mirror the one in InitMsg.
    Send::UnregisterMsg(SendType::AddFish, BroadcastCallBack(this, &SoundCueMgr::OnAddFish));
    Send::UnregisterMsg(SendType::FeedFish, BroadcastCallBack(this, &SoundCueMgr::OnFeedFish));
    Send::UnregisterMsg(SendType::FishIntoBox, BroadcastCallBack(this, &SoundCueMgr::OnFishIntoBox));
    Send::UnregisterMsg(SendType::ChangeNumUI, BroadcastCallBack(this, &SoundCueMgr::OnChangeNumUI));
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack(this, &SoundCueMgr::OnGoldChange));
    Send::UnregisterMsg(SendType::UnLockPlane, BroadcastCallBack(this, &SoundCueMgr::OnUnLockPlane));
    Send::UnregisterMsg(SendType::ShowGoldFX, BroadcastCallBack(this, &SoundCueMgr::OnShowGoldFX));
}

void SoundCueMgr::Play(const std::string& cue, float minGap) {
    if (!SoundMgr::HasInstance()) return;
    const double now = eng::Time::TimeSinceStart();
    if (minGap > 0) {
        const auto last = lastPlayed.find(cue);
        // A refused cue leaves its stored time alone, so a steady stream still sounds: with a gap
        // of 0.06 and requests at 0, 0.02, 0.04 and 0.06, the first and last play. The small
        // tolerance keeps rounding from refusing a request that falls exactly on the gap.
        if (last != lastPlayed.end() && now - last->second < minGap - 1e-6) return;
    }
    lastPlayed[cue] = now;
    SoundMgr::Instance().PlaySound(cue);
}

void SoundCueMgr::OnAddFish(const Payload&) { Play("scatter"); }

void SoundCueMgr::OnFeedFish(const Payload&) { Play("feed"); }

void SoundCueMgr::OnFishIntoBox(const Payload&) { Play("fish_box"); }

void SoundCueMgr::OnChangeNumUI(const Payload& payload) {
    // A missing or non-int first element throws PayloadError here, before the stored count
    // changes.
    const int now = At(payload, 0).AsInt();
    if (now > boxes) Play("box_pop");
    // Stored on a fall as well, so going from 3 to 2 is silent and the next 3 pops again.
    boxes = now;
}

void SoundCueMgr::OnGoldChange(const Payload& payload) {
    const int change = At(payload, 0).AsInt();
    // Gaps are kept per cue name, so paying does not hold back counting in; a change of 0 plays
    // nothing.
    if (change < 0)
        Play("coin_pay", COIN_GAP);
    else if (change > 0)
        Play("coin_count", COIN_GAP);
}

void SoundCueMgr::OnUnLockPlane(const Payload& payload) {
    // The farm has taken this coin already: the coin that pays a marker off hides it.
    const eng::SceneObject* marker = At(payload, 0).AsObject();
    if (marker && !marker->ActiveSelf()) Play("unlock");
}

void SoundCueMgr::OnShowGoldFX(const Payload& payload) {
    if (payload.size() > 1) Play("sale");
}

void SoundCueMgr::Step() {
    // Only what can be heard is watched: a headless game spends nothing on it.
    if (!eng::AudioOutput::Current()) return;
    StepFeet();
    StepFish();
    StepBoat();
}

void SoundCueMgr::StepFeet() {
    const PlayerItemView* view = PlayerMgr::Instance().ItemView();
    const eng::Animator* anim = view ? view->anim.Get() : nullptr;
    if (!anim || anim->CurrentClip() != "Walk") {
        // Forgets the position, so the first frame of a new walk only records its time; compared
        // with -1, a clip at 0.5 would seem to have passed both steps at once.
        lastClipTime = -1;
        return;
    }
    const float now = anim->ClipTime();
    if (lastClipTime >= 0)
        for (const float at : STEP_TIMES) {
            // Passed since the last frame, the clip wrapping round at its end or not.
            const bool passed = lastClipTime <= now ? (lastClipTime < at && at <= now) : (lastClipTime < at || at <= now);
            // For example, going from 0.58 to 0.16 wraps round and passes 0.15 but not 0.45.
            if (passed) Play("step", 0.1f);
        }
    lastClipTime = now;
}

void SoundCueMgr::StepFish() {
    fishAboveNow.clear();
    const auto watch = [this](const FishpondView& pond) {
        for (const auto& point : pond.PointItemList())
            for (const auto& fish : point->fishItemList) {
                const bool leaping = fish->State == FishState::FlyToBag;
                if (!leaping && fish->State != FishState::BigUp) continue;
                const eng::SceneObject* go = fish->ItemGO();
                if (!go || go->Position().y <= SURFACE_Y) continue;
                // Listed even if Play then refuses the cue, so a fish silenced by the gap does not
                // sound late on the next frame. The pointers are only compared, never followed.
                fishAboveNow.push_back(fish.get());
                if (std::find(fishAbove.begin(), fishAbove.end(), fish.get()) == fishAbove.end())
                    Play(leaping ? "leap" : "grow", 0.05f);
            }
    };
    const PlaneMgr& farm = PlaneMgr::Instance();
    for (const auto& column : farm.fishpondItemViewArray)
        for (const auto& pond : column)
            if (pond) watch(*pond);
    for (const auto& pond : farm.bigFishpondItemList)
        if (pond) watch(*pond);
    // Swapped only after both groups of ponds are scanned, since the lookup needs last frame's
    // list throughout. A fish that sinks or leaves these states drops out and can sound again.
    fishAbove.swap(fishAboveNow);
}

void SoundCueMgr::StepBoat() {
    const int now = static_cast<int>(BoatCtrl::Instance().State());
    if (now != lastBoatState) {
        if (now == static_cast<int>(BoatState::SailingOut)) Play("boat_out");
        // Needs SailingIn on the previous poll, so a boat first seen at its berth, when the stored
        // state is still -1, is silent.
        if (now == static_cast<int>(BoatState::AtBerth) && lastBoatState == static_cast<int>(BoatState::SailingIn))
            Play("boat_in");
    }
    lastBoatState = now;
}
