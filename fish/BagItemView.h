#pragma once
// One box on the character's back: it pops in when its first fish lands, squashes as each
// fish lands, and for a sale leaves a copy of itself that flies into the shop house or onto
// a boat slot while the box on the back is hidden. Copies come from the object pool and go
// back to it when they are done, so a long session does not pile up boxes.
#include "core/bus/View.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/tween/TweenHandle.h"

namespace eng {
class SceneObject;
}

class BagItemView : public View {
public:
    static constexpr float FLY_TIME = 0.5f;               // seconds of a copy's flight and turn
    static constexpr float DITHERING_AMPLITUDE = 0.1f;    // scale change of a landing's squash
    static constexpr float SHOW_TIME = 0.3f;              // seconds of the pop-in
    static constexpr float SQUASH_STEP_TIME = 0.1f;       // each step of a squash
    static constexpr float COPY_LANDING_AMPLITUDE = 0.2f;  // squash of a copy landing on a slot
    static constexpr float HOUSE_APPROACH = 5.0f;         // copies reach the house from 5 in front (-z)
    static constexpr int PATH_RESOLUTION = 10;
    static constexpr const char* BOX = "box";             // pool template of the copies
    static constexpr const char* FISH_POINT = "FishPoint";

    // Takes the box's local scale as it is now and its child "FishPoint" (logged when missing).
    explicit BagItemView(eng::SceneObject* itemGO);

    eng::ObjectRef ItemGO;
    eng::ObjectRef FishPoint;  // where flying fish land
    eng::Vec3 startScale{1};
    // Set while the first step of a squash runs; a squash asked for meanwhile is dropped.
    eng::TweenHandle scaleTW;

    // Grows the box from nothing to its start scale (0.3 s, out-sine).
    void Show();
    // A fish landed: z dips and x bulges by DITHERING_AMPLITUDE, then they swap, then settle,
    // 0.1 s each. The next squash may start once the first step is over.
    void BoxShake();
    // A copy of this box from the pool, placed over it (world position and rotation, local
    // scale), then this box is hidden through ClearOneBag and the copy is detached to the
    // scene root. When no copy can be made (logged) the box is hidden all the same and the
    // result is nullptr.
    eng::SceneObject* CreateOtherBox();
    // A copy flies into the level's shop house (turning to the house's rotation), goes back
    // to the pool and the house shakes (ShakeShop). Without a ShopHousePoint (logged) the box
    // only leaves the back.
    void FlyToHouse();
    // A copy flies in an arc `flyHight` above the midpoint onto `target`, turning to its
    // rotation, squashes there and is parented to it so that it rides with the boat. Without
    // a target (logged) nothing happens: the pier's sale hides a box it has no slot for.
    void FlyToTarget(eng::SceneObject* target, float flyHight);
    // The copy's landing squash from `scale`: z up and y down by COPY_LANDING_AMPLITUDE and
    // back, 0.1 s each; then the copy is parented to `target`. The box view's squash guard is
    // not involved.
    static void FlyBoxShake(eng::SceneObject* copy, eng::Vec3 scale, eng::SceneObject* target);
    // Hands a copy back to the pool: its tweens end and it is hidden until it is reused.
    static void RecycleBox(eng::SceneObject* copy);
    // Hides the box on the back.
    void Clear();

private:
    // The box leaves the back for a sale: ClearOneBag, which hides it.
    void Leave();
};
