#pragma once
#include <cstdint>
#include <string_view>

// What one fishing point asks for; the same values as the fishpond's states.
enum class PointState : std::int32_t { Empty = 0, SmallFish = 1, BigFish = 2, Pass = 3 };

std::string_view EnumName(PointState state);
