/*
 * Animates one box on the character's back and the copies that leave it. The box itself does not
 * fly: a pooled copy takes its pose and flies off, while ClearOneBag tells the bag that the box is
 * gone. FlyToHouse ends by recycling the copy, FlyToTarget by attaching it to its slot after a
 * short squash. Callbacks hold objects through references that may have gone empty, so they check
 * them before use.
 */
#include "fish/BagItemView.h"

#include "core/asset/ObjectPool.h"
#include "core/bus/Send.h"
#include "core/state/LevelMgr.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// One leg of a ScaleSteps run; the target is an absolute scale, not a change.
struct ScaleStep {
    float target;
    eng::Ease ease;
};

// Runs the steps one after another on one axis of the object's local scale, SQUASH_STEP_TIME
// each. `afterFirst` runs when the first step completes, `atEnd` when the last does; neither
// runs once the object is gone. Returns the first step's tween.
eng::TweenHandle ScaleSteps(eng::ObjectRef go, eng::Axis axis, std::vector<ScaleStep> steps,
                            std::function<void()> afterFirst = {}, std::function<void()> atEnd = {}) {
    eng::SceneObject* object = go.Get();
    if (!object || steps.empty()) return {};
    // The first step is taken off and the rest travels in its completion callback, which calls
    // ScaleSteps again. The returned handle therefore covers the first step only.
    const ScaleStep first = steps.front();
    steps.erase(steps.begin());
    return eng::Tweens::ScaleAxis(object, axis, first.target, BagItemView::SQUASH_STEP_TIME)
        .SetEase(first.ease)
        .OnComplete([go, axis, rest = std::move(steps), afterFirst = std::move(afterFirst), atEnd = std::move(atEnd)] {
            if (afterFirst) afterFirst();
            if (rest.empty()) {
                if (atEnd) atEnd();
            } else {
                ScaleSteps(go, axis, rest, {}, atEnd);
            }
        });
}

// Turns the copy to `euler` and flies it through `points` (in-sine), both over FLY_TIME;
// `arrive` runs when the path ends, unless the copy is gone by then.
void FlyCopy(eng::SceneObject* copy, eng::Vec3 euler, std::vector<eng::Vec3> points,
             std::function<void(eng::SceneObject&)> arrive) {
    // Turning and flying take the same time, so the copy reaches its final angles as the path
    // ends.
    eng::Tweens::Rotate(copy, euler, BagItemView::FLY_TIME);
    eng::Tweens::Path(copy, std::move(points), BagItemView::FLY_TIME, BagItemView::PATH_RESOLUTION)
        .SetEase(eng::Ease::InSine)
        .OnComplete([ref = copy->Ref(), arrive = std::move(arrive)] {
            if (eng::SceneObject* c = ref.Get()) arrive(*c);
        });
}

}  // namespace

BagItemView::BagItemView(eng::SceneObject* itemGO) {
    if (!itemGO) return;
    ItemGO = itemGO->Ref();
    // Taken as the resting scale that Show grows to and BoxShake returns to, so the object must
    // have its normal size when the view is made.
    startScale = itemGO->LocalScale();
    if (eng::SceneObject* point = itemGO->Find(FISH_POINT))
        FishPoint = point->Ref();
    else
        eng::Log::Error("BagItemView: the box " + itemGO->Path() + " has no \"" + FISH_POINT + "\"; fish land on the box itself");
}

void BagItemView::Show() {
    eng::SceneObject* go = ItemGO.Get();
    if (!go) return;
    go->SetLocalScale(eng::Vec3(0));
    eng::Tweens::Scale(go, startScale, SHOW_TIME).SetEase(eng::Ease::OutSine);
}

void BagItemView::BoxShake() {
    if (scaleTW.IsActive() || !ItemGO) return;
    const eng::Vec3 s = startScale;
    const float a = DITHERING_AMPLITUDE;
    // Held weakly, so a running tween does not keep the box view alive. The view must be owned by
    // a shared_ptr for shared_from_this to work.
    const std::weak_ptr<BagItemView> self = std::static_pointer_cast<BagItemView>(shared_from_this());
    // Z and X move in opposite directions: with a scale of 1 and an amplitude of 0.1, Z goes 0.9,
    // 1.1, 1 while X goes 1.1, 0.9, 1. The targets come from startScale, so repeated shakes do not
    // add up.
    scaleTW = ScaleSteps(ItemGO, eng::Axis::Z,
                         {{s.z - a, eng::Ease::OutSine}, {s.z + a, eng::Ease::InSine}, {s.z, eng::Ease::OutSine}},
                         [self] {
                             if (const auto box = self.lock()) box->scaleTW = {};
                         });
    ScaleSteps(ItemGO, eng::Axis::X,
               {{s.x + a, eng::Ease::OutSine}, {s.x - a, eng::Ease::InSine}, {s.x, eng::Ease::OutSine}});
}

eng::SceneObject* BagItemView::CreateOtherBox() {
    eng::SceneObject* go = ItemGO.Get();
    if (!go) return nullptr;
    // The copy starts under the box's own parent, so the local scale taken over below means the
    // same size; it is detached only afterwards.
    eng::SceneObject* copy = ObjectPool::Instance().Get(BOX, go->Parent(), false);
    if (copy) {
        copy->SetPosition(go->Position());
        copy->SetEulerAngles(go->EulerAngles());
        copy->SetLocalScale(go->LocalScale());
    }
    // The box is sold whether or not a copy can show it leaving (the pool has said why not):
    // the back shows only the boxes in use.
    Leave();
    if (!copy) return nullptr;
    copy->SetParent(nullptr, true);
    return copy;
}

void BagItemView::Leave() { Send::SendMsg(SendType::ClearOneBag, {std::static_pointer_cast<BagItemView>(shared_from_this())}); }

void BagItemView::FlyToHouse() {
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    eng::SceneObject* house = level ? level->ShopHousePoint() : nullptr;
    if (!house) {
        eng::Log::Error("BagItemView: the level has no ShopHousePoint to fly the box to");
        // CreateOtherBox is not reached on this path, so the box has to be reported as gone here.
        Leave();
        return;
    }
    eng::SceneObject* copy = CreateOtherBox();
    if (!copy) return;
    const eng::Vec3 h = house->Position();
    // The middle point lies HOUSE_APPROACH before the house on the z axis, so the copy comes in
    // along z. The callback captures nothing of this view, which may be gone by then.
    FlyCopy(copy, house->EulerAngles(), {copy->Position(), h - eng::Vec3(0, 0, HOUSE_APPROACH), h}, [](eng::SceneObject& c) {
        RecycleBox(&c);
        Send::SendMsg(SendType::ShakeShop, {});
    });
}

void BagItemView::FlyToTarget(eng::SceneObject* target, float flyHight) {
    // Without a slot the box stays on the back, unlike in FlyToHouse.
    if (!target) {
        eng::Log::Error("BagItemView: no slot to fly the box to");
        return;
    }
    eng::SceneObject* copy = CreateOtherBox();
    if (!copy) return;
    const eng::Vec3 p = copy->Position();
    const eng::Vec3 q = target->Position();
    // The top of the arc is the midpoint raised by flyHight: from y 1 to y 3 with a height of 2,
    // it lies at y 4.
    const eng::Vec3 top = (p + q) * 0.5f + eng::Vec3(0, flyHight, 0);
    FlyCopy(copy, target->EulerAngles(), {p, top, q}, [slot = target->Ref()](eng::SceneObject& c) {
        FlyBoxShake(&c, c.LocalScale(), slot.Get());
    });
}

void BagItemView::FlyBoxShake(eng::SceneObject* copy, eng::Vec3 s, eng::SceneObject* target) {
    if (!copy) return;
    const eng::ObjectRef ref = copy->Ref();
    const eng::ObjectRef slot = target ? target->Ref() : eng::ObjectRef{};
    const float a = COPY_LANDING_AMPLITUDE;
    // Z stretches while Y flattens, then both return to `s`, the scale the copy landed with.
    ScaleSteps(ref, eng::Axis::Z, {{s.z + a, eng::Ease::OutSine}, {s.z, eng::Ease::OutSine}});
    // The copy joins its slot only after the last step, so the squash runs on a scale that no new
    // parent affects.
    ScaleSteps(ref, eng::Axis::Y, {{s.y - a, eng::Ease::OutSine}, {s.y, eng::Ease::OutSine}}, {}, [ref, slot] {
        eng::SceneObject* c = ref.Get();
        eng::SceneObject* t = slot.Get();
        if (c && t) c->SetParent(t, true);
    });
}

void BagItemView::RecycleBox(eng::SceneObject* copy) {
    if (!copy) return;
    // The tweens are stopped before the copy goes back, or they would go on moving an object the
    // pool may already have handed out again.
    eng::Tweens::Kill(copy);
    ObjectPool::Instance().Recycle(copy, true);
}

void BagItemView::Clear() {
    // Only hides the box; the view keeps its object and resting scale.
    if (eng::SceneObject* go = ItemGO.Get()) go->SetActive(false);
}
