#pragma once
#include <cstdint>

// How a window appears and disappears; the same values serve opening and closing.
enum class OpenAnimType : std::int32_t { None = 0, Position = 1, Scale = 2, Alpha = 3, ScaleAndAlpha = 4, Custom = 5 };
