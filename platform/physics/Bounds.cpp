/*
 * Containment, overlap and growth of axis-aligned boxes, worked out on corners derived from centre
 * and half sizes. Boxes that merely share a face intersect.
 */
#include "platform/physics/Bounds.h"

#include <glm/common.hpp>

namespace eng {

bool Bounds::Contains(Vec3 point) const {
    const Vec3 lo = Min();
    const Vec3 hi = Max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vec3 lo = Min(), hi = Max();
    const Vec3 otherLo = other.Min(), otherHi = other.Max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
           hi.z >= otherLo.z;
}

// Along one axis, 0..2 taking in 5 becomes 0..5: centre 2.5, half size 2.5.
void Bounds::Encapsulate(Vec3 point) {
    *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point));
}

}  // namespace eng
