#pragma once
#include <cstdint>
#include <string_view>

// What the character is doing.
enum class PlayerState : std::int32_t { Idle = 0, Move = 1, Scatter = 2, Feed = 3, CatchFish = 4, WaitFish = 5 };

std::string_view EnumName(PlayerState state);
