/*
 * Turns bus messages into sound effects. Init reads the current box count and subscribes; each
 * handler then decides whether its message deserves a cue and passes it to Play, which applies an
 * optional minimum gap and hands it to SoundMgr. Clear ends the subscriptions.
 */
#include "core/launch/SoundCueMgr.h"

#include "core/bus/Send.h"
#include "core/launch/SoundMgr.h"
#include "fish/BagData.h"
#include "fish/BagMgr.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

void SoundCueMgr::Init() {
    const BagData* bag = BagMgr::Instance().FishBagData();
    // Starting from the bag's real count keeps boxes already there from sounding like new ones;
    // without a bag the count starts at 0.
    boxes = bag ? bag->BoxIndex() : 0;
    InitMsg();
}

void SoundCueMgr::Clear() { ClearMsg(); }

void SoundCueMgr::InitMsg() {
    // A repeated Init refreshes the box count but does not subscribe again.
    if (subscribed) return;
    subscribed = true;
    Send::RegisterMsg(SendType::AddFish, BroadcastCallBack(this, &SoundCueMgr::OnAddFish));
    Send::RegisterMsg(SendType::FeedFish, BroadcastCallBack(this, &SoundCueMgr::OnFeedFish));
    Send::RegisterMsg(SendType::FishIntoBox, BroadcastCallBack(this, &SoundCueMgr::OnFishIntoBox));
    Send::RegisterMsg(SendType::ChangeNumUI, BroadcastCallBack(this, &SoundCueMgr::OnChangeNumUI));
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack(this, &SoundCueMgr::OnGoldChange));
    Send::RegisterMsg(SendType::UnLockPlane, BroadcastCallBack(this, &SoundCueMgr::OnUnLockPlane));
}

void SoundCueMgr::ClearMsg() {
    subscribed = false;
    // A freshly built callback works here because equality compares the receiver and member
    // function.
    Send::UnregisterMsg(SendType::AddFish, BroadcastCallBack(this, &SoundCueMgr::OnAddFish));
    Send::UnregisterMsg(SendType::FeedFish, BroadcastCallBack(this, &SoundCueMgr::OnFeedFish));
    Send::UnregisterMsg(SendType::FishIntoBox, BroadcastCallBack(this, &SoundCueMgr::OnFishIntoBox));
    Send::UnregisterMsg(SendType::ChangeNumUI, BroadcastCallBack(this, &SoundCueMgr::OnChangeNumUI));
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack(this, &SoundCueMgr::OnGoldChange));
    Send::UnregisterMsg(SendType::UnLockPlane, BroadcastCallBack(this, &SoundCueMgr::OnUnLockPlane));
}

void SoundCueMgr::Play(const std::string& cue, float minGap) {
    if (!SoundMgr::HasInstance()) return;
    const double now = eng::Time::TimeSinceStart();
    if (minGap > 0) {
        const auto last = lastPlayed.find(cue);
        // The small tolerance absorbs rounding: with a gap of 0.1, a cue after 0.0999995 seconds
        // plays and one after 0.05 is dropped. A dropped cue leaves the stored time alone, so a
        // steady stream still sounds once per gap.
        if (last != lastPlayed.end() && now - last->second < minGap - 1e-6) return;
    }
    lastPlayed[cue] = now;
    SoundMgr::Instance().PlaySound(cue);
}

void SoundCueMgr::OnAddFish(const Payload&) { Play("scatter"); }

void SoundCueMgr::OnFeedFish(const Payload&) { Play("feed"); }

void SoundCueMgr::OnFishIntoBox(const Payload&) { Play("fish_box"); }

void SoundCueMgr::OnChangeNumUI(const Payload& payload) {
    const int now = At(payload, 0).AsInt();
    if (now > boxes) Play("box_pop");
    // Stored on a fall too: going 3, 4, 2, 3 pops at 4 and again at the last 3.
    boxes = now;
}

void SoundCueMgr::OnGoldChange(const Payload& payload) {
    const int change = At(payload, 0).AsInt();
    // Paying and earning use separate cue names, so neither holds back the other; a change of 0 is
    // silent.
    if (change < 0)
        Play("coin_pay", COIN_GAP);
    else if (change > 0)
        Play("coin_count", COIN_GAP);
}

void SoundCueMgr::OnUnLockPlane(const Payload& payload) {
    // The farm has taken this coin already: the coin that pays a marker off hides it.
    const eng::SceneObject* marker = At(payload, 0).AsObject();
    // A marker still active is not paid off yet, and a destroyed one reads as null; both stay
    // silent.
    if (marker && !marker->ActiveSelf()) Play("unlock");
}
