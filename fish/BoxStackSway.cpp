/*
 * Turns the parent object's frame-to-frame movement into a bend of the child boxes. Step
 * differentiates the parent's position twice, feeds the result to a damped spring held in lean and
 * leanSpeed, and Apply spreads that lean over the boxes. Both rely on the positions and height
 * that Start records, and offsets are always added to those, so they never accumulate.
 */
#include "fish/BoxStackSway.h"

#include "platform/content/Fields.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

void BoxStackSway::LoadFields(const eng::Fields& fields) {
    maxLean = fields.Float("maxLean", maxLean);
    stiffness = fields.Float("stiffness", stiffness);
    damping = fields.Float("damping", damping);
    response = fields.Float("response", response);
    // Zero is allowed and keeps the stack upright, since the clamp in Step then scales every lean
    // to nothing.
    if (maxLean < 0) fields.Fail("maxLean", "cannot be negative");
    if (stiffness <= 0) fields.Fail("stiffness", "must be above 0");
    if (damping < 0) fields.Fail("damping", "cannot be negative");
}

void BoxStackSway::Start() {
    basePositions.clear();
    // Starting at 1 keeps the divisions in Apply away from zero, even when every box sits at the
    // root.
    height = 1;
    for (const auto& box : GameObject().Children()) {
        basePositions.push_back(box->LocalPosition());
        height = std::max(height, box->LocalPosition().y);
    }
}

BoxStackSway* BoxStackSway::Of(eng::SceneObject* character) {
    eng::SceneObject* root = character ? character->Find("BoxRoot") : nullptr;
    return root ? root->GetComponent<BoxStackSway>() : nullptr;
}

void BoxStackSway::Step(float dt) {
    if (basePositions.empty()) Start();
    const eng::SceneObject* farmer = GameObject().Parent();
    if (!farmer || dt <= 0) return;
    const eng::Vec3 position = farmer->Position();
    // The first step only records a position; measured from the initial zero, the velocity would
    // be a huge false jolt.
    if (!primed) {
        primed = true;
        lastPosition = position;
        return;
    }
    const eng::Vec3 velocity = (position - lastPosition) / dt;
    const eng::Vec3 acceleration = (velocity - lastVelocity) / dt;
    lastPosition = position;
    lastVelocity = velocity;
    // In the farmer's own frame: the stack lags behind where he speeds up to.
    const eng::Quat toLocal = glm::inverse(farmer->Rotation());
    const eng::Vec3 local = toLocal * acceleration;
    // The spring settles where lean equals push: a steady acceleration of 10 with response 0.035
    // gives 0.35 units.
    const eng::Vec2 push(-local.x * response, -local.z * response);
    // Semi-implicit steps of the damped spring, in small slices so a long frame stays calm.
    const int slices = std::max(1, static_cast<int>(std::ceil(dt / 0.01f)));
    // A dt of 0.016 gives two slices of 0.008.
    const float h = dt / static_cast<float>(slices);
    for (int i = 0; i < slices; ++i) {
        const eng::Vec2 force = (push - lean) * stiffness - leanSpeed * damping;
        leanSpeed += force * h;
        lean += leanSpeed * h;
    }
    const float length = glm::length(lean);
    if (length > maxLean) {
        lean *= maxLean / length;
        leanSpeed *= 0.5f;
    }
    // At rest, exactly back where the boxes were authored.
    if (length < 1e-4f && glm::length(leanSpeed) < 1e-4f && glm::length(velocity) < 1e-6f) lean = leanSpeed = eng::Vec2(0);
    Apply();
}

void BoxStackSway::Apply() {
    const auto& boxes = GameObject().Children();
    // Boxes pair with recorded positions by index, so children beyond the recorded count stay
    // untouched.
    for (std::size_t i = 0; i < boxes.size() && i < basePositions.size(); ++i) {
        eng::SceneObject& box = *boxes[i];
        const eng::Vec3 base = basePositions[i];
        // A bending pole: the offset grows with the square of the height, the tilt with it.
        const float t = std::clamp(base.y / height, 0.0f, 1.0f);
        const eng::Vec2 offset = lean * (t * t);
        // Derivative of the offset over height: with height 4, base.y 2 and lean 0.8, offset and
        // slope are both 0.2.
        const eng::Vec2 slope = lean * (2 * t / height);
        box.SetLocalPosition(base + eng::Vec3(offset.x, 0, offset.y));
        box.SetLocalEulerAngles(eng::Vec3(glm::degrees(std::atan(slope.y)), 0, -glm::degrees(std::atan(slope.x))));
    }
}
