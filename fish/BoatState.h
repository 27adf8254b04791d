#pragma once
#include <cstdint>
#include <string_view>

// Where the boat is on its trip: at the pier taking boxes, on its way out, dropping the boxes
// out of sight, or on its way back. The pier takes sales only while the boat is at its berth.
enum class BoatState : std::int32_t { AtBerth = 0, SailingOut = 1, Unloading = 2, SailingIn = 3 };

std::string_view EnumName(BoatState state);
