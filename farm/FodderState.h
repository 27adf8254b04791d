#pragma once
#include <cstdint>
#include <string_view>

// Where a fodder pellet is: just made, flying from the hand, floating on the water. BeEaten is
// never entered: an eaten pellet is taken off the water instead.
enum class FodderState : std::int32_t { None = 0, InSola = 1, Float = 2, BeEaten = 3 };

std::string_view EnumName(FodderState state);
