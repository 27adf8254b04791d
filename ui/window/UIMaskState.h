#pragma once
#include <cstdint>

// A dimming mask is free (None) or lies behind an open window (Use).
enum class UIMaskState : std::int32_t { None = 0, Use = 1 };
