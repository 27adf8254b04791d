/*
 * Resets a pose, blends it in place towards another and reflects it left to right, where Mirrored
 * is MirrorInto run on a fresh pose.
 */
#include "platform/animation/Pose.h"

namespace eng {

void Pose::Reset() {
    for (BoneOffset& b : bones) b = BoneOffset{};
}

void Pose::BlendTowards(const Pose& other, float t, const std::vector<bool>* mask) {
    const std::size_t n = std::min(bones.size(), other.bones.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (mask && (i >= mask->size() || !(*mask)[i])) continue;
        // Euler degrees are blended component by component: 10 towards 30 at t 0.25 gives 15. t is
        // not clamped, so above 1 it overshoots.
        bones[i].position += (other.bones[i].position - bones[i].position) * t;
        bones[i].rotation += (other.bones[i].rotation - bones[i].rotation) * t;
    }
}

Pose Pose::Mirrored(const std::vector<std::pair<std::size_t, std::size_t>>& pairs) const {
    Pose result;
    MirrorInto(pairs, result);
    return result;
}

void Pose::MirrorInto(const std::vector<std::pair<std::size_t, std::size_t>>& pairs, Pose& out) const {
    out.bones = bones;
    for (const auto& [a, b] : pairs) {
        if (a >= bones.size() || b >= bones.size()) continue;
        std::swap(out.bones[a], out.bones[b]);
    }
    // Unpaired bones are reflected too: a yaw of 6 becomes -6.
    for (BoneOffset& o : out.bones) {
        o.position.x = -o.position.x;
        o.rotation.y = -o.rotation.y;
        o.rotation.z = -o.rotation.z;
    }
}

}  // namespace eng
