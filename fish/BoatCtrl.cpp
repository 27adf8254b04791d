/*
 * Takes the boat through its round trip, with the state guarding against a second departure.
 * BoatMoveOut starts the first leg; the end of that tween unloads the boat and schedules the way
 * back, and the end of the second opens the pier again. CarMove serves both directions, so what
 * follows a leg is decided in its completion callback. Refresh has to find the boat and its slots
 * first, as the other methods work on those two references.
 */
#include "fish/BoatCtrl.h"

#include "core/bus/Send.h"
#include "core/delay/ToolMgr.h"
#include "core/state/LevelMgr.h"
#include "fish/BagItemView.h"
#include "fish/Shop2ItemView.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"

#include <vector>

void BoatCtrl::InitMsg() { Send::RegisterMsg(SendType::BoatMoveOut, BroadcastCallBack(this, &BoatCtrl::OnCarMoveOut)); }

void BoatCtrl::ClearMsg() { Send::UnregisterMsg(SendType::BoatMoveOut, BroadcastCallBack(this, &BoatCtrl::OnCarMoveOut)); }

void BoatCtrl::Refresh() {
    // Cleared before the search, so a level without a boat leaves empty references instead of
    // those of the last level.
    ItemGO = putBoxRoot = {};
    state = BoatState::AtBerth;
    takenSlots = 0;
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    eng::SceneObject* content = level ? level->ItemGO() : nullptr;
    eng::SceneObject* boat = content ? content->Find(BOAT) : nullptr;
    if (!boat) {
        eng::Log::Error(std::string("BoatCtrl: the level has no \"") + BOAT + "\"; the pier sends no boxes off");
        return;
    }
    ItemGO = boat->Ref();
    if (eng::SceneObject* slots = boat->Find(PUT_BOX_ROOT))
        putBoxRoot = slots->Ref();
    else
        eng::Log::Error("BoatCtrl: " + boat->Path() + " has no \"" + PUT_BOX_ROOT + "\"");
}

eng::SceneObject* BoatCtrl::GetPutBoxPoint(int index) const {
    eng::SceneObject* slots = putBoxRoot.Get();
    // TakeFreeSlot counts up without a limit, so an index past the last slot can be asked for.
    // With 8 slots, 7 is the last valid index and 8 gives nullptr, upon which the pier only hides
    // the box.
    if (slots && index >= 0 && static_cast<std::size_t>(index) < slots->ChildCount()) return slots->Child(static_cast<std::size_t>(index));
    eng::Log::Error("BoatCtrl: the boat has no box slot " + std::to_string(index));
    return nullptr;
}

void BoatCtrl::CarMove(eng::SceneObject* target, float duration) {
    eng::SceneObject* boat = ItemGO.Get();
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    eng::SceneObject* out = level ? level->BoatOutPoint() : nullptr;
    eng::SceneObject* berth = level ? level->BoatInPoint() : nullptr;
    // The null test matters: without it, a missing out point would equal a null target and count
    // as leaving.
    const bool leaving = target && target == out;
    if (!leaving) target = berth;
    // Checked before the pier or the state is touched, so a refused trip leaves both as they were.
    if (!boat || !target) {
        eng::Log::Error("BoatCtrl: no boat or no BoatOutPoint / BoatInPoint to sail to");
        return;
    }
    if (leaving) Shop2ItemView::Instance().SetShop2State(false);
    state = leaving ? BoatState::SailingOut : BoatState::SailingIn;
    eng::Tweens::Move(boat, target->Position(), duration)
        .SetEase(leaving ? eng::Ease::InSine : eng::Ease::OutSine)
        .OnComplete([leaving, boatRef = boat->Ref()] {
            // Runs only while this boat exists: a level load destroys it and ends the tween.
            BoatCtrl& ctrl = BoatCtrl::Instance();
            if (!leaving) {
                ctrl.state = BoatState::AtBerth;
                Shop2ItemView::Instance().SetShop2State(true);
                return;
            }
            ctrl.ClearCarryBox();
            ctrl.state = BoatState::Unloading;
            // Delayed actions are never cancelled: this one stops itself once a new level
            // has brought its own boat.
            ToolMgr::Instance().DelayCallBack(
                [boatRef] {
                    BoatCtrl& later = BoatCtrl::Instance();
                    // Fetched again because the level seen when the trip began may have been
                    // replaced during the wait.
                    const LevelInfo* now = LevelMgr::Instance().CurLevelInfo();
                    if (later.ItemGO.Is(boatRef.Get()) && now) later.CarMove(now->BoatInPoint(), MOVE_TIME);
                },
                UNLOAD_TIME);
        });
}

void BoatCtrl::ClearCarryBox() {
    // Reset ahead of the early return, so numbering restarts at 0 even when the boat has no slot
    // root.
    takenSlots = 0;
    eng::SceneObject* slots = putBoxRoot.Get();
    if (!slots) return;
    // Boxes are gathered first and recycled afterwards, so the walk does not depend on child lists
    // that recycling may change. If child 0 left a slot holding two, the other would move to 0 and
    // be skipped.
    std::vector<eng::SceneObject*> boxes;
    for (std::size_t i = 0; i < slots->ChildCount(); ++i) {
        const eng::SceneObject* slot = slots->Child(i);
        for (std::size_t k = 0; k < slot->ChildCount(); ++k) boxes.push_back(slot->Child(k));
    }
    for (eng::SceneObject* box : boxes) BagItemView::RecycleBox(box);
}

void BoatCtrl::OnCarMoveOut(const Payload&) {
    // Two pier sales before one departure both send the boat off; it makes one trip.
    if (state != BoatState::AtBerth) return;
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    // A null target is allowed here, as CarMove handles it.
    CarMove(level ? level->BoatOutPoint() : nullptr, MOVE_TIME);
}

int BoatCtrl::CarriedBoxCount() const {
    const eng::SceneObject* slots = putBoxRoot.Get();
    if (!slots) return 0;
    int boxes = 0;
    // Counts copies already parented to a slot. A box still in flight has taken its slot number
    // but is not included, so this can be lower than takenSlots.
    for (std::size_t i = 0; i < slots->ChildCount(); ++i) boxes += static_cast<int>(slots->Child(i)->ChildCount());
    return boxes;
}
