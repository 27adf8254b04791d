// Kept apart from the tests: X11's headers define names (Window, Screen, None) the game uses.
#include "ScreenPixel.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace test_support {

namespace {

// How far up a colour channel's mask starts.
int Shift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

std::optional<std::array<int, 3>> ShownPixel(int x, int y) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window || !SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return std::nullopt;
    XImage* image = XGetImage(wm.info.x11.display, wm.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const std::array<int, 3> rgb{static_cast<int>((pixel & image->red_mask) >> Shift(image->red_mask)),
                                 static_cast<int>((pixel & image->green_mask) >> Shift(image->green_mask)),
                                 static_cast<int>((pixel & image->blue_mask) >> Shift(image->blue_mask))};
    XDestroyImage(image);
    return rgb;
}

}  // namespace test_support
