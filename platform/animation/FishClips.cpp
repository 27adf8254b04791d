/*
 * Builds a set with a single clip, whose motion depends only on the phase p.
 */
#include "platform/animation/FishClips.h"

#include <cmath>
#include <iterator>

namespace eng {

namespace {

// These index the Pose, so their order must match FISH_BONES.
enum Bone : std::size_t { BODY, TAIL, FIN_L, FIN_R };

void Swim(float p, Pose& pose) {
    // One full period as p goes from 0 to 1, so both ends give the same pose and the loop has no
    // jump.
    const float s = std::sin(6.2831853f * p);
    const float c = std::cos(6.2831853f * p);
    pose[TAIL].rotation.y = 28 * s;
    pose[BODY].rotation.y = -5 * s;
    pose[BODY].position.y = 0.02f * c;
    pose[FIN_L].rotation.z = -18 * c;
    pose[FIN_R].rotation.z = 18 * c;
}

}  // namespace

ClipSet MakeFishClips() {
    ClipSet set("Fish", std::vector<std::string>(std::begin(FISH_BONES), std::end(FISH_BONES)));
    AnimationClip::Settings swim;
    swim.name = "Swim";
    swim.length = 0.8f;
    set.AddClip(AnimationClip(swim, Swim));
    set.SetDefaultClip("Swim");
    set.SetMirror("Mirror", {{"FinL", "FinR"}});
    return set;
}

}  // namespace eng
