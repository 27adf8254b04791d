#pragma once
// An axis-aligned rectangle in screen pixels, (0, 0) at the bottom-left.
#include "platform/scene/Math.h"

namespace eng {

struct PixelRect {
    Vec2 min{0};
    Vec2 max{0};

    Vec2 Centre() const { return (min + max) * 0.5f; }
    Vec2 Size() const { return max - min; }
    bool Empty() const { return !(max.x > min.x && max.y > min.y); }
    // Edges included; an empty rectangle contains nothing.
    bool Contains(Vec2 p) const { return !Empty() && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

}  // namespace eng
