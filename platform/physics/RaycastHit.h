#pragma once
// What a ray met: where, the surface normal there, how far along the ray, and whose collider.
#include "platform/scene/Math.h"

namespace eng {

class Collider;
class SceneObject;

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;  // valid for the current frame
    SceneObject* object = nullptr;
};

}  // namespace eng
