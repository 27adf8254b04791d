/*
 * Chooses the edge smoothing by searching the renderer's name for known software rasterizers.
 */
#include "platform/render/AntiAliasing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace eng {

bool DrawsInSoftware(std::string_view glRenderer) {
    std::string name(glRenderer);
    // The list below is in lower case, so the copy is lowered to match; unsigned char keeps bytes
    // above 127 valid for tolower.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // Mesa's llvmpipe and softpipe, its old swrast, Google's SwiftShader, Windows' fallback.
    static constexpr std::array<std::string_view, 5> SOFTWARE{"llvmpipe", "softpipe", "software rasterizer",
                                                              "swiftshader", "basic render"};
    for (std::string_view software : SOFTWARE)
        if (name.find(software) != std::string::npos) return true;
    // An empty or unknown name ends here and gets multisampling.
    return false;
}

AntiAliasing AntiAliasingFor(std::string_view glRenderer) {
    return DrawsInSoftware(glRenderer) ? AntiAliasing::EdgePass : AntiAliasing::Multisample;
}

}  // namespace eng
