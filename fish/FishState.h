#pragma once
#include <cstdint>
#include <string_view>

// Where a fish is in its life, from the dive into the pond to the flight into the bag.
enum class FishState : std::int32_t { None = 0, Idle = 1, ComeUp = 2, Swim = 3, BigUp = 4, FlyToBag = 5 };

std::string_view EnumName(FishState state);
