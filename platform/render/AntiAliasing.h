#pragma once
// How a frame's edges are smoothed. A GPU multisamples each pixel; a driver that draws in
// software pays for every sample on its processors, so it gets one sample per pixel and a
// cheap pass over the finished picture that blends across the stair steps of edges instead.
#include <cstdint>
#include <string_view>

namespace eng {

enum class AntiAliasing : std::int32_t {
    None = 0,
    Multisample = 1,  // 4 samples per pixel, resolved at the end of the frame
    EdgePass = 2,     // one sample per pixel, edges blended in a pass over the picture
};

// True when the OpenGL renderer named `glRenderer` (its GL_RENDERER string) draws on the
// processors: Mesa's and other software rasterizers.
bool DrawsInSoftware(std::string_view glRenderer);

// The smoothing that suits the OpenGL renderer named `glRenderer`: the edge pass for a
// software rasterizer, multisampling for everything else.
AntiAliasing AntiAliasingFor(std::string_view glRenderer);

}  // namespace eng
