#pragma once
// Base of the physics shapes. Every shape of this engine is a box in its object's own units
// (the subclass says which); the base follows the object's world transform, keeps the
// trigger flag and registers with the physics world while it is active and enabled.
#include "platform/physics/Bounds.h"
#include "platform/physics/OrientedBox.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace eng {

class PhysicsWorld;
class Rigidbody;
struct PhysicsEntry;

class Collider : public Component {
public:
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool on) {
        if (on == isTrigger) return;
        isTrigger = on;
        ShapeChanged();  // which pairs qualify changes: the world tests them again
    }

    // World axis-aligned bounds of the box at the object's current placement. Computed from
    // the transform, so it is right even while the collider is disabled.
    eng::Bounds Bounds() const;
    // The turned world box: centre, half sizes (scaled by the lossy scale) and rotation.
    OrientedBox WorldBox() const;
    // The same, given the parent's world rotation and lossy scale (the physics world keeps
    // those of a moving fish's still pond instead of walking up to them every step).
    OrientedBox WorldBoxUnder(Quat parentRotation, Vec3 parentScale) const;
    // The body this collider moves with: a Rigidbody on its object or the nearest ancestor.
    Rigidbody* AttachedRigidbody() const;
    // Whether the physics world currently knows this collider (active and enabled).
    bool IsRegistered() const { return entry != nullptr; }

    // The box in the object's own units.
    virtual Vec3 LocalCenter() const = 0;
    virtual Vec3 LocalSize() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Subclasses call this after changing their box, so the world rebuilds its shape.
    void ShapeChanged();
    // The template field every shape shares: "isTrigger".
    void LoadTriggerFlag(const Fields& fields);

private:
    friend class PhysicsWorld;
    PhysicsWorld* world = nullptr;
    PhysicsEntry* entry = nullptr;
    bool isTrigger = false;
};

}  // namespace eng
