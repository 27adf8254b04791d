/*
 * Collects the farmer and fish sets in one vector and answers lookups by scanning it.
 */
#include "platform/animation/ClipLibrary.h"

#include "platform/animation/FarmerClips.h"
#include "platform/animation/FishClips.h"

namespace eng {

namespace {

const std::vector<ClipSet>& Sets() {
    // Initialisation of a local static runs once even if threads race for it. The vector does not
    // change afterwards, so pointers from Find stay valid and identify a set.
    static const std::vector<ClipSet> sets = [] {
        std::vector<ClipSet> made;
        made.push_back(MakeFarmerClips());
        made.push_back(MakeFishClips());
        return made;
    }();
    return sets;
}

}  // namespace

const ClipSet* ClipLibrary::Find(std::string_view name) {
    for (const ClipSet& s : Sets())
        if (s.Name() == name) return &s;
    return nullptr;
}

std::vector<std::string> ClipLibrary::Names() {
    std::vector<std::string> names;
    for (const ClipSet& s : Sets()) names.push_back(s.Name());
    return names;
}

}  // namespace eng
