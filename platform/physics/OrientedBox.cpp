#include "platform/physics/OrientedBox.h"

#include <cmath>

namespace eng {

Bounds OrientedBox::AxisAlignedBounds() const {
    const Mat3 r = glm::mat3_cast(rotation);
    // Each world axis gathers the reach of the three turned box axes.
    Vec3 extents(0);
    for (int axis = 0; axis < 3; ++axis)
        for (int w = 0; w < 3; ++w) extents[w] += std::abs(r[axis][w]) * halfExtents[axis];
    return Bounds(center, extents);
}

}  // namespace eng
