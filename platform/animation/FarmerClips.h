#pragma once
// The farmer's clips: idle (breathing), walk, scatter (pouring from the bucket), feed
// (throwing from the fodder bucket, raising "ScatterFodder" at the throw), catch (sweeping
// the net, looped while "CatchLoop" is raised) and, on the second layer, stepping legs for
// walking while working. "Mirror" swaps left and right.
#include "platform/animation/ClipSet.h"

namespace eng {

// Bones, in the set's order.
inline constexpr const char* FARMER_BONES[] = {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR", "Hold"};

ClipSet MakeFarmerClips();

}  // namespace eng
