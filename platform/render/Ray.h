#pragma once
// A half-line in world space, e.g. from the camera through a point of the screen.
#include "platform/scene/Math.h"

namespace eng {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
