#pragma once
// A box in world space that may be turned: centre, half sizes along its own axes, rotation.
#include "platform/physics/Bounds.h"
#include "platform/scene/Math.h"

namespace eng {

struct OrientedBox {
    Vec3 center{0};
    Vec3 halfExtents{0};
    Quat rotation = IDENTITY_ROTATION;

    // The smallest world axis-aligned box around it.
    Bounds AxisAlignedBounds() const;
};

}  // namespace eng
