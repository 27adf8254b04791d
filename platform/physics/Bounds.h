#pragma once
// An axis-aligned box in world space, as a centre and half sizes.
#include "platform/scene/Math.h"

namespace eng {

struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};  // half the size along each axis

    Bounds() = default;
    Bounds(Vec3 centerPoint, Vec3 halfSizes) : center(centerPoint), extents(halfSizes) {}
    static Bounds FromMinMax(Vec3 min, Vec3 max) { return Bounds((min + max) * 0.5f, (max - min) * 0.5f); }

    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }
    // Points on the surface count as inside, so a flat box still contains its own face.
    bool Contains(Vec3 point) const;
    bool Intersects(const Bounds& other) const;
    // Grows the box to take in the point.
    void Encapsulate(Vec3 point);
};

}  // namespace eng
