#pragma once
#include <cstdint>

// Which canvas of the UI root a window lives under, back to front.
enum class WindowType : std::int32_t { Normal = 0, Modal = 1, Tips = 2, System = 3 };
