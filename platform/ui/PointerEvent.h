#pragma once
// What a UI pointer event tells its handler.
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"

namespace eng {

struct PointerEvent {
    Vec2 position{0};       // screen pixels now
    Vec2 delta{0};          // move since the previous pointer event
    Vec2 pressPosition{0};  // where the current press began
    ObjectRef hit;          // topmost element under the pointer (none: nothing)
    ObjectRef pressed;      // object that took the press (none outside a press)
    bool dragging = false;  // the press has moved past the drag threshold onto a drag handler
};

}  // namespace eng
