#pragma once
// A family of clips over one set of bones (the farmer, a fish): which flag picks which clip
// on the base layer, the clip of the second layer and the bones it covers, the left/right
// bone pairs for mirroring, and the parameters the family understands.
#include "platform/animation/AnimationClip.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

struct ClipRule {
    std::string flag;  // bool parameter
    std::string clip;  // clip played while it is the first raised flag
};

class ClipSet {
public:
    ClipSet(std::string name, std::vector<std::string> bones);

    const std::string& Name() const { return name; }
    const std::vector<std::string>& Bones() const { return bones; }
    std::optional<std::size_t> BoneIndex(std::string_view bone) const;

    void AddClip(AnimationClip clip);
    const AnimationClip* Clip(std::string_view clipName) const;
    const std::vector<AnimationClip>& Clips() const { return clips; }

    // Base layer: the first rule whose flag is raised wins; with none raised, the default.
    void AddRule(std::string flag, std::string clip);
    const std::vector<ClipRule>& Rules() const { return rules; }
    void SetDefaultClip(std::string clip) { defaultClip = std::move(clip); }
    const std::string& DefaultClip() const { return defaultClip; }

    // Second layer: one clip blended over the listed bones by the layer's weight.
    void SetLayerClip(std::string clip, const std::vector<std::string>& maskBones);
    const std::string& LayerClip() const { return layerClip; }
    const std::vector<bool>& LayerMask() const { return layerMask; }

    // While this flag is raised the poses of both layers play mirrored.
    void SetMirror(std::string flag, const std::vector<std::pair<std::string, std::string>>& pairs);
    const std::string& MirrorFlag() const { return mirrorFlag; }
    const std::vector<std::pair<std::size_t, std::size_t>>& MirrorPairs() const { return mirrorPairs; }

    void DeclareBool(std::string parameter);
    void DeclareFloat(std::string parameter);
    bool HasBool(std::string_view parameter) const;
    bool HasFloat(std::string_view parameter) const;

private:
    std::size_t RequireBone(std::string_view bone) const;

    std::string name;
    std::vector<std::string> bones;
    std::vector<AnimationClip> clips;
    std::vector<ClipRule> rules;
    std::string defaultClip;
    std::string layerClip;
    std::vector<bool> layerMask;
    std::string mirrorFlag;
    std::vector<std::pair<std::size_t, std::size_t>> mirrorPairs;
    std::vector<std::string> boolParameters;
    std::vector<std::string> floatParameters;
};

}  // namespace eng
