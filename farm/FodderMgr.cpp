/*
 * Owns the live pellets, from the message that scatters them to the one that removes them. Init
 * must run first, because it registers both handlers and fills the tables that ScatterFodder and
 * the pellets' throw look up by pond level. A removed pellet leaves the list at once, while its
 * object shrinks on its own and then returns to the pool. The searches for food pick at random
 * among floating pellets only.
 */
#include "farm/FodderMgr.h"

#include "core/asset/ObjectPool.h"
#include "core/bus/Send.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <string>

void FodderMgr::Init() {
    InitMsg();
    // Bigger ponds get more fodder, thrown farther.
    fishpondLevelToFodderNumDic = {{1, 25}, {2, 25}, {4, 45}};
    // Must cover the same levels as the number table: a level missing here would be thrown around
    // distance 0.
    fishpondLevelToFodderDisDic = {{1, 3}, {2, 3}, {4, 5}};
}

void FodderMgr::InitMsg() {
    Send::RegisterMsg(SendType::ScatterFodder, BroadcastCallBack(this, &FodderMgr::OnScatterFodder));
    Send::RegisterMsg(SendType::ClearOneFodder, BroadcastCallBack(this, &FodderMgr::OnClearOneFodder));
}

// Has to name the same object and methods as InitMsg, since each callback is built anew for the
// call.
void FodderMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::ScatterFodder, BroadcastCallBack(this, &FodderMgr::OnScatterFodder));
    Send::UnregisterMsg(SendType::ClearOneFodder, BroadcastCallBack(this, &FodderMgr::OnClearOneFodder));
}

void FodderMgr::m_Update() {
    // Steps through a copy because a pellet whose life ends sends ClearOneFodder, and the handler
    // erases it from itemViewList. The copy also keeps that pellet alive until its update has
    // returned.
    stepping = itemViewList;
    for (const auto& pellet : stepping) pellet->m_Update();
    stepping.clear();
}

void FodderMgr::ScatterFodder(int level) {
    const auto count = fishpondLevelToFodderNumDic.find(level);
    if (count == fishpondLevelToFodderNumDic.end()) {
        eng::Log::Error("ScatterFodder: a pond of level " + std::to_string(level) + " gets no fodder");
        return;
    }
    for (int i = 0; i < count->second; ++i) {
        eng::SceneObject* go = ObjectPool::Instance().Get(FODDER, false);
        if (!go) return;  // the pool has said why
        auto pellet = std::make_shared<FodderItemView>(go);
        itemViewList.push_back(pellet);
        pellet->SetFishpondLevel(level);
        pellet->SwitchState(FodderState::InSola);
    }
}

void FodderMgr::OnScatterFodder(const Payload& payload) { ScatterFodder(At(payload, 0).AsInt()); }

void FodderMgr::OnClearOneFodder(const Payload& payload) {
    const auto pellet = At(payload, 0).AsView<FodderItemView>();
    if (!pellet) return;
    const auto it = std::find(itemViewList.begin(), itemViewList.end(), pellet);
    if (it != itemViewList.end()) itemViewList.erase(it);
    // Also reached when the pellet is no longer in the list; Clear ignores a second call.
    pellet->Clear();
}

std::shared_ptr<FodderItemView> FodderMgr::RandomOf(const std::vector<FodderItemView*>& pellets) const {
    if (pellets.empty()) return nullptr;
    // The upper bound is not drawn, so three pellets give an index from 0 to 2.
    FodderItemView* chosen = pellets[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(pellets.size())))];
    return std::static_pointer_cast<FodderItemView>(chosen->shared_from_this());
}

std::shared_ptr<FodderItemView> FodderMgr::GetEatFodder(eng::Vec3 pos) const {
    // The buffer is shared with GetCanEatFodder and holds raw pointers, valid only while
    // itemViewList owns the pellets; RandomOf turns the chosen one into a shared owner before
    // returning.
    candidates.clear();
    for (const auto& pellet : itemViewList) {
        if (pellet->State() != FodderState::Float) continue;
        const eng::SceneObject* go = pellet->ItemGO();
        if (go && glm::length(go->Position() - pos) < EAT_DISTANCE) candidates.push_back(pellet.get());
    }
    return RandomOf(candidates);
}

std::shared_ptr<FodderItemView> FodderMgr::GetCanEatFodder() const {
    candidates.clear();
    for (const auto& pellet : itemViewList)
        if (pellet->State() == FodderState::Float) candidates.push_back(pellet.get());
    return RandomOf(candidates);
}

std::shared_ptr<FodderItemView> FodderMgr::GetFodderItemView(const eng::SceneObject* go) const {
    // Null is refused first, because a pellet whose object is gone also returns null from ItemGO()
    // and would match.
    if (!go) return nullptr;
    for (const auto& pellet : itemViewList)
        if (pellet->ItemGO() == go) return pellet;
    return nullptr;
}
