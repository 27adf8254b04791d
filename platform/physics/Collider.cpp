#include "platform/physics/Collider.h"

#include "platform/content/Fields.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"


namespace eng {

namespace {

// The world point of the box's centre. A box round its object's origin (a fish's) is centred
// on the object's world position, which is kept without the rest of the world matrix: off
// the axes' zeros the matrix gives that same position for the origin, to the bit.
Vec3 CenterIn(const SceneObject& o, Vec3 localCenter) {
    if (localCenter == Vec3(0)) {
        const Vec3 p = o.Position();
        if (p.x != 0 && p.y != 0 && p.z != 0) return p;
    }
    return o.TransformPoint(localCenter);
}

}  // namespace

OrientedBox Collider::WorldBox() const {
    const SceneObject* parent = GameObject().Parent();
    if (!parent) return WorldBoxUnder(IDENTITY_ROTATION, Vec3(1));
    return WorldBoxUnder(parent->Rotation(), parent->LossyScale());
}

OrientedBox Collider::WorldBoxUnder(Quat parentRotation, Vec3 parentScale) const {
    // The same sums as the object's Rotation and LossyScale, so both give the same box.
    const SceneObject& o = GameObject();
    OrientedBox box;
    box.center = CenterIn(o, LocalCenter());
    box.rotation = o.Parent() ? glm::normalize(parentRotation * o.LocalRotation()) : o.LocalRotation();
    box.halfExtents = glm::abs(LocalSize() * (o.Parent() ? parentScale * o.LocalScale() : o.LocalScale())) * 0.5f;
    return box;
}

eng::Bounds Collider::Bounds() const { return WorldBox().AxisAlignedBounds(); }

Rigidbody* Collider::AttachedRigidbody() const { return GameObject().GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() { Engine::Get().Service<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
    if (world) world->Unregister(*this);
}

// Without a world there is nothing to mark, as registering builds the shape afresh.
void Collider::ShapeChanged() {
    if (world) world->ShapeChanged(*this);
}

void Collider::LoadTriggerFlag(const Fields& fields) { isTrigger = fields.Bool("isTrigger", false); }

}  // namespace eng
