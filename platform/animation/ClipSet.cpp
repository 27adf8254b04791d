/*
 * Holds the tables an Animator reads to choose and mix clips. Bone names given to the layer and
 * mirror setters become indices at once, so playback needs no name search for them, and an unknown
 * one throws. Clip names in rules are stored unchecked and only looked up through Clip, which
 * returns nullptr for a missing one.
 */
#include "platform/animation/ClipSet.h"

#include <algorithm>
#include <stdexcept>

namespace eng {

ClipSet::ClipSet(std::string setName, std::vector<std::string> boneNames)
    : name(std::move(setName)), bones(std::move(boneNames)) {}

std::optional<std::size_t> ClipSet::BoneIndex(std::string_view bone) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i] == bone) return i;
    return std::nullopt;
}

std::size_t ClipSet::RequireBone(std::string_view bone) const {
    if (auto index = BoneIndex(bone)) return *index;
    throw std::invalid_argument("clip set " + name + " has no bone " + std::string(bone));
}

// Growing the vector can move the clips, so a pointer from Clip does not survive a later AddClip.
void ClipSet::AddClip(AnimationClip clip) { clips.push_back(std::move(clip)); }

const AnimationClip* ClipSet::Clip(std::string_view clipName) const {
    for (const AnimationClip& c : clips)
        if (c.Name() == clipName) return &c;
    return nullptr;
}

void ClipSet::AddRule(std::string flag, std::string clip) {
    // Has to copy flag before the move below takes its contents.
    DeclareBool(flag);
    rules.push_back({std::move(flag), std::move(clip)});
}

void ClipSet::SetLayerClip(std::string clip, const std::vector<std::string>& maskBones) {
    layerClip = std::move(clip);
    // One entry per bone: "LegL" and "LegR" among the farmer's seven bones set entries 4 and 5.
    layerMask.assign(bones.size(), false);
    for (const std::string& b : maskBones) layerMask[RequireBone(b)] = true;
}

void ClipSet::SetMirror(std::string flag, const std::vector<std::pair<std::string, std::string>>& pairs) {
    DeclareBool(flag);
    mirrorFlag = std::move(flag);
    mirrorPairs.clear();
    for (const auto& [left, right] : pairs) mirrorPairs.emplace_back(RequireBone(left), RequireBone(right));
}

void ClipSet::DeclareBool(std::string parameter) {
    if (!HasBool(parameter)) boolParameters.push_back(std::move(parameter));
}

void ClipSet::DeclareFloat(std::string parameter) {
    if (!HasFloat(parameter)) floatParameters.push_back(std::move(parameter));
}

bool ClipSet::HasBool(std::string_view parameter) const {
    return std::find(boolParameters.begin(), boolParameters.end(), parameter) != boolParameters.end();
}

bool ClipSet::HasFloat(std::string_view parameter) const {
    return std::find(floatParameters.begin(), floatParameters.end(), parameter) != floatParameters.end();
}

}  // namespace eng
