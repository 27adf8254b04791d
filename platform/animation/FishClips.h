#pragma once
// A fish's clip: swimming, the tail beating and the fins paddling. The fish only changes
// the animator's playback speed (faster while it grows).
#include "platform/animation/ClipSet.h"

namespace eng {

inline constexpr const char* FISH_BONES[] = {"Body", "Tail", "FinL", "FinR"};

ClipSet MakeFishClips();

}  // namespace eng
