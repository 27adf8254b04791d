#pragma once
// Offsets from the rest placement of each bone of a clip set, in the clip set's bone order.
// Clips write them; the animator blends them and adds them to each bone's rest placement.
#include "platform/scene/Math.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

struct BoneOffset {
    Vec3 position{0};  // added to the rest local position
    Vec3 rotation{0};  // Euler degrees turned after the rest local rotation
};

class Pose {
public:
    Pose() = default;
    explicit Pose(std::size_t boneCount) : bones(boneCount) {}

    std::size_t Size() const { return bones.size(); }
    // As many bones, at rest, keeping the room already taken (no allocation once grown).
    void ResetTo(std::size_t boneCount) {
        bones.resize(boneCount);
        Reset();
    }
    BoneOffset& operator[](std::size_t bone) { return bones[bone]; }
    const BoneOffset& operator[](std::size_t bone) const { return bones[bone]; }
    void Reset();

    // this + (other - this) * t, bone by bone; only bones whose mask entry is true when a
    // mask is given (a mask shorter than the pose leaves the rest untouched).
    void BlendTowards(const Pose& other, float t, const std::vector<bool>* mask = nullptr);
    // Left and right swapped: paired bones exchange offsets, and every offset is reflected
    // across the body's mid-plane (x moves and turns about y and z change sign). Bones whose
    // rest placements mirror each other then play the mirrored motion.
    Pose Mirrored(const std::vector<std::pair<std::size_t, std::size_t>>& pairs) const;
    // The same into `out`, reusing its room.
    void MirrorInto(const std::vector<std::pair<std::size_t, std::size_t>>& pairs, Pose& out) const;

private:
    std::vector<BoneOffset> bones;
};

}  // namespace eng
