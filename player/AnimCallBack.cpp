/*
 * Turns the ScatterFodder clip event into two bus messages about the fishpond the player's view
 * targets; without a player or a living pond nothing is sent.
 */
#include "player/AnimCallBack.h"

#include "core/bus/Send.h"
#include "farm/FishpondView.h"
#include "player/PlayerMgr.h"

void AnimCallBack::OnAnimationEvent(std::string_view name) {
    if (name == "ScatterFodder") ScatterFodder();
}

void AnimCallBack::ScatterFodder() {
    const PlayerItemView* player = PlayerMgr::Instance().ItemView();
    // The lock keeps the pond alive until both messages are sent.
    const std::shared_ptr<FishpondView> pond = player ? player->targetFishpondView.lock() : nullptr;
    if (!pond) return;
    Send::SendMsg(SendType::ScatterFodder, {pond->Level()});
    Send::SendMsg(SendType::FeedFish, {pond});
}
