#pragma once
#include <cstdint>
#include <string_view>

// What a fishpond offers the player now: scatter fry, feed, catch, or nothing.
enum class FishpondState : std::int32_t { Empty = 0, SmallFish = 1, BigFish = 2, Pass = 3 };

std::string_view EnumName(FishpondState state);
