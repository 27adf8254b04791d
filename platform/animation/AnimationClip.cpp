#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <stdexcept>

namespace eng {

AnimationClip::AnimationClip(Settings s, Sampler fn) : settings(std::move(s)), sampler(std::move(fn)) {
    if (!(settings.length > 0)) throw std::invalid_argument("clip " + settings.name + ": length must be positive");
    // Events at the very end would coincide with the next loop's start; keep each inside.
    for (AnimationEvent& e : settings.events) e.time = std::clamp(e.time, 0.0f, settings.length * 0.999f);
    std::sort(settings.events.begin(), settings.events.end(),
              [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void AnimationClip::Sample(float seconds, Pose& pose) const {
    pose.Reset();
    if (sampler) sampler(std::clamp(seconds / settings.length, 0.0f, 1.0f), pose);
}

}  // namespace eng
