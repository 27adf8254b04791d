#pragma once
// What the window of the current GL context really shows, read back from the X server: the
// buffers the driver draws into may hold a frame that is not on screen yet.
#include <array>
#include <optional>

namespace test_support {

// Red, green and blue of the pixel `x`, `y` (from the top left) of the window on screen;
// nullopt when the window is not an X window or the pixel cannot be read.
std::optional<std::array<int, 3>> ShownPixel(int x, int y);

}  // namespace test_support
