#pragma once
// The clip sets the game ships, by name ("Farmer", "Fish"). They are built once, on first
// use, and never change afterwards.
#include "platform/animation/ClipSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class ClipLibrary {
public:
    // nullptr when no set has that name.
    static const ClipSet* Find(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace eng
