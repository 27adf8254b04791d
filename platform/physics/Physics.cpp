/*
 * Static front for the physics queries: each call is passed on to the PhysicsWorld service of the
 * current engine, which syncs moved objects before it answers.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"

namespace eng {

namespace {
// Looked up on each call, so no reference to a world is kept here between calls.
PhysicsWorld& World() { return Engine::Get().Service<PhysicsWorld>(); }
}  // namespace

// On a miss `hit` is left as it was, so read it only after true.
bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RaycastHit* hit,
                      bool hitTriggers) {
    return World().Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                                            bool hitTriggers) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers);
}

std::vector<Collider*> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::uint32_t layerMask,
                                           bool hitTriggers) {
    return World().OverlapBox(center, halfExtents, rotation, layerMask, hitTriggers);
}

bool Physics::CheckBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::uint32_t layerMask, bool hitTriggers) {
    // Gathers the full overlap list first, so it costs as much as OverlapBox.
    return !World().OverlapBox(center, halfExtents, rotation, layerMask, hitTriggers).empty();
}

void Physics::SyncTransforms() { World().SyncTransforms(); }

}  // namespace eng
