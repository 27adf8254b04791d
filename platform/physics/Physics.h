#pragma once
// Queries against the physics world of the running engine. They see the current transforms,
// also between fixed steps. Layer masks are bits of object layer numbers (eng::Layers).
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Math.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace eng {

class Collider;

class Physics {
public:
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    // The nearest collider along the ray within maxDistance, into `hit` (may be null).
    // A collider the ray starts inside is not seen. With hitTriggers false, triggers are skipped.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RaycastHit* hit,
                        bool hitTriggers = true);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                              std::uint32_t layerMask = Layers::ALL, bool hitTriggers = true);
    // Colliders overlapping a turned box, in registration order.
    static std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation = IDENTITY_ROTATION,
                                             std::uint32_t layerMask = Layers::ALL, bool hitTriggers = true);
    static bool CheckBox(Vec3 center, Vec3 halfExtents, Quat rotation = IDENTITY_ROTATION,
                         std::uint32_t layerMask = Layers::ALL, bool hitTriggers = true);
    // Brings the world up to date with moved objects (queries do this themselves).
    static void SyncTransforms();
};

}  // namespace eng
