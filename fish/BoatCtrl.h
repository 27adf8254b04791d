#pragma once
// The boat at the pier: boxes sold there fly onto the slots under its "PutBoxRoot", then it
// sails out to the level's BoatOutPoint, drops the boxes out of sight, waits and comes back to
// its berth at BoatInPoint. The pier is closed from the moment it leaves until it is back.
#include "core/Singleton.h"
#include "core/bus/MsgValue.h"
#include "fish/BoatState.h"
#include "platform/scene/ObjectRef.h"

namespace eng {
class SceneObject;
}

class BoatCtrl : public Singleton<BoatCtrl> {
public:
    static constexpr const char* BOAT = "Boat";
    static constexpr const char* PUT_BOX_ROOT = "PutBoxRoot";
    static constexpr float MOVE_TIME = 3.5f;    // seconds of each way
    static constexpr float UNLOAD_TIME = 2.0f;  // seconds out of sight before it turns back

    eng::ObjectRef ItemGO;
    eng::ObjectRef putBoxRoot;

    void Init() { InitMsg(); }
    void Clear() { ClearMsg(); }
    // BoatMoveOut.
    void InitMsg();
    void ClearMsg();

    // On every level load: the level's "Boat" and its slots, at its berth (logged when missing).
    void Refresh();

    // The slot with that child index, or nullptr (logged).
    eng::SceneObject* GetPutBoxPoint(int index) const;
    // The index of the next slot no sold box has taken since the boat last unloaded, taken
    // now: the boxes of a second pier sale before the boat leaves ride beside the first's.
    int TakeFreeSlot() { return takenSlots++; }
    // Sails to `target` over `duration` seconds: out to BoatOutPoint (closing the pier at
    // once, in-sine), anywhere else means back to BoatInPoint (out-sine). Out there it
    // unloads and turns back after UNLOAD_TIME; back at the berth it opens the pier.
    void CarMove(eng::SceneObject* target, float duration);
    // Hands every box riding on a slot back to the pool.
    void ClearCarryBox();
    // BoatMoveOut []: sends the boat off, unless it is away already.
    void OnCarMoveOut(const Payload& payload);

    BoatState State() const { return state; }
    // Boxes riding on the slots.
    int CarriedBoxCount() const;

private:
    BoatState state = BoatState::AtBerth;
    int takenSlots = 0;
};
