#pragma once
// The engine's collision world: every active and enabled collider as a Bullet collision
// object, its trigger contacts, and the queries behind eng::Physics. One per engine,
// made on first use (Engine::Service<PhysicsWorld>()).
//
// Each fixed step it brings the world up to date with the transforms that changed, lets
// the broadphase find the boxes whose bounds overlap, tests those exactly (turned boxes
// included), and delivers OnTriggerEnter / Stay / Exit. A pair produces messages when at
// least one of the two is a trigger and at least one belongs to a Rigidbody; colliders of
// the same body never touch each other. Messages go to the active and enabled components
// of the collider's object and, when the body sits on another object, of the body's object.
// Only what someone wants is worked out there: a component says in WantsTriggers which kinds it
// hears from which layers, a pair is tested only when a component of either side wants some
// message from the other's layer, and each message goes only to the components that want it.
// A listener that appears while its boxes already overlap hears Enter at the next step (a
// contact nobody wanted did not exist); a contact nobody wants any more ends without a word.
// A collider that is disabled, deactivated or destroyed mid-contact ends its contacts: the
// other side hears Exit at the next fixed step (the collider's own object too, if it is still
// active; a destroyed collider's side hears nothing). Handlers may create, move, deactivate
// or destroy colliders freely: a contact they end hears nothing more in this step, and
// everything else they change shows from the next step on.
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Math.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Colliders call these from OnEnable / OnDisable.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void ShapeChanged(Collider& collider);
    // A body appeared on or left `object`: its colliders and those below re-read their body.
    void BodyChanged(SceneObject& object);

    // Moves every collider whose object moved since the last call to its current placement.
    void SyncTransforms();
    // One contact pass: sync, find touching pairs, deliver trigger messages. The engine
    // calls it once per fixed step.
    void FixedStep();

    // Queries (see eng::Physics). Directions need not be unit length.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RaycastHit* hit,
                 bool hitTriggers);
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                                       bool hitTriggers);
    std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::uint32_t layerMask,
                                      bool hitTriggers);

    // While a trigger message is delivered: the collider whose contact it is (the message may
    // go to its object or to its body's object above). Null between deliveries.
    const Collider* Receiving() const;

    std::size_t ColliderCount() const;
    // Pairs currently in contact (entered and not yet exited).
    std::size_t ContactCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    Engine* engine;
    Engine::HookId fixedHook;
};

}  // namespace eng
