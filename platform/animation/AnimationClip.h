#pragma once
// One procedural clip: a pose as a function of the clip's phase (0 at its start, 1 at its
// end), its length in seconds, whether it loops, and the events it raises at given times.
#include "platform/animation/Pose.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct AnimationEvent {
    float time = 0;    // seconds into the clip, in [0, length)
    std::string name;  // the operation the animator calls on its receivers
};

class AnimationClip {
public:
    // Writes the offsets of the clip at `phase` in [0, 1] into a pose reset to rest.
    using Sampler = std::function<void(float phase, Pose& pose)>;

    struct Settings {
        std::string name;
        float length = 1;
        bool loop = true;
        // When set, the clip loops while this bool parameter is true and otherwise plays
        // to its end and holds the last pose.
        std::string loopParameter;
        // When set, the clip's rate is multiplied by this float parameter (1 while unset).
        std::string rateParameter;
        std::vector<AnimationEvent> events;
    };

    AnimationClip(Settings settings, Sampler sampler);

    const std::string& Name() const { return settings.name; }
    float Length() const { return settings.length; }
    bool Loop() const { return settings.loop; }
    const std::string& LoopParameter() const { return settings.loopParameter; }
    const std::string& RateParameter() const { return settings.rateParameter; }
    const std::vector<AnimationEvent>& Events() const { return settings.events; }

    // The pose at `seconds` into the clip (the caller wraps looping time).
    void Sample(float seconds, Pose& pose) const;

private:
    Settings settings;
    Sampler sampler;
};

}  // namespace eng
