#include "platform/physics/Collider.h"

#include "platform/content/Fields.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"


namespace eng {

OrientedBox Collider::WorldBox() const {
    const SceneObject& o = GameObject();
    OrientedBox box;
    box.center = o.TransformPoint(LocalCenter());
    box.rotation = o.Rotation();
    box.halfExtents = glm::abs(LocalSize() * o.LossyScale()) * 0.5f;
    return box;
}

eng::Bounds Collider::Bounds() const { return WorldBox().AxisAlignedBounds(); }

Rigidbody* Collider::AttachedRigidbody() const { return GameObject().GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() { Engine::Get().Service<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
    if (world) world->Unregister(*this);
}

void Collider::ShapeChanged() {
    if (world) world->ShapeChanged(*this);
}

void Collider::LoadTriggerFlag(const Fields& fields) { isTrigger = fields.Bool("isTrigger", false); }

}  // namespace eng
