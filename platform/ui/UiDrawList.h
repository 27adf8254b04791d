#pragma once
// What the UI asks the renderer to draw this frame: screen-space quads, back to front,
// canvases in sort order. Texture coordinates put (0, 0) at the picture's bottom-left
// (see platform/media/Image.h for how that maps onto its rows).
#include "platform/media/Image.h"
#include "platform/scene/Math.h"

#include <vector>

namespace eng {

struct UiQuad {
    Vec2 min, max;  // screen pixels, (0, 0) bottom-left
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    Vec4 color{1};                 // multiplied with the texture; alpha includes canvas-group alpha
    const Image* image = nullptr;  // nullptr: plain colour. Valid until the end of the frame.
};

struct UiDrawList {
    std::vector<UiQuad> quads;
};

}  // namespace eng
