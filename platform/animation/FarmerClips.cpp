#include "platform/animation/FarmerClips.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace eng {

namespace {

enum Bone : std::size_t { BODY, HEAD, ARM_L, ARM_R, LEG_L, LEG_R, HOLD };

constexpr float TWO_PI = 6.2831853f;

// A sine wave over the clip: `cycles` periods per clip, starting `shift` periods in.
float Wave(float phase, float cycles = 1, float shift = 0) { return std::sin(TWO_PI * (phase * cycles + shift)); }

// 0 before `from`, 1 after `to`, eased in between.
float Ease(float phase, float from, float to) {
    const float t = std::clamp((phase - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Arms and legs hang down from their pivots: a negative pitch swings them forward, a positive
// roll swings a limb towards +x (outwards for the right side, inwards for the left).

void Idle(float p, Pose& pose) {
    pose[BODY].position.y = 0.015f * Wave(p);
    pose[BODY].rotation.x = 1.0f * Wave(p);
    pose[HEAD].rotation.x = 2.5f * Wave(p, 1, 0.15f);
    pose[ARM_L].rotation.z = -4 - 1.5f * Wave(p);
    pose[ARM_R].rotation.z = 4 + 1.5f * Wave(p);
    pose[ARM_L].rotation.x = 2 * Wave(p, 1, 0.1f);
    pose[ARM_R].rotation.x = 2 * Wave(p, 1, 0.1f);
}

void Walk(float p, Pose& pose) {
    const float s = Wave(p);
    pose[LEG_L].rotation.x = -32 * s;
    pose[LEG_R].rotation.x = 32 * s;
    pose[ARM_L].rotation.x = 28 * s;
    pose[ARM_R].rotation.x = -28 * s;
    pose[ARM_L].rotation.z = -5;
    pose[ARM_R].rotation.z = 5;
    pose[BODY].position.y = 0.05f * std::abs(std::cos(TWO_PI * p));
    pose[BODY].rotation.x = 5;
    pose[BODY].rotation.y = 6 * s;
    pose[HEAD].rotation.x = -3;
    pose[HEAD].rotation.y = -4 * s;
}

// Both hands hold the bucket out in front and tip it, so the water pours forward.
void Scatter(float p, Pose& pose) {
    const float s = Wave(p);
    pose[HOLD].rotation.x = 48 + 14 * s;
    pose[HOLD].position = Vec3(0, 0.04f * s, 0.05f);
    pose[ARM_L].rotation = Vec3(-62 - 6 * s, 0, 12);
    pose[ARM_R].rotation = Vec3(-62 - 6 * s, 0, -12);
    pose[BODY].rotation.x = 9 + 3 * s;
    pose[HEAD].rotation.x = 14;
    pose[LEG_L].rotation.x = -4;
    pose[LEG_R].rotation.x = 5;
}

// The left arm carries the fodder bucket; the right winds back and throws a handful.
void Feed(float p, Pose& pose) {
    const float windup = Ease(p, 0.0f, 0.45f);
    const float fling = Ease(p, 0.45f, 0.6f);
    const float recover = Ease(p, 0.6f, 1.0f);
    const float armR = 40 * windup - 150 * fling + 110 * recover;
    pose[ARM_R].rotation = Vec3(armR, 0, 6 + 10 * fling * (1 - recover));
    pose[ARM_L].rotation = Vec3(-38, 0, 14);
    pose[HOLD].position = Vec3(-0.28f, -0.05f, -0.12f);
    pose[BODY].rotation.y = 14 * windup - 30 * fling + 16 * recover;
    pose[BODY].rotation.x = 3 + 7 * fling * (1 - recover);
    pose[HEAD].rotation.x = 8;
    pose[LEG_L].rotation.x = -6;
    pose[LEG_R].rotation.x = 6;
}

// Both hands on the pole, the net sweeps from side to side through the water.
void Catch(float p, Pose& pose) {
    const float s = Wave(p);
    pose[BODY].rotation.y = 18 * s;
    pose[BODY].rotation.x = 10;
    pose[HOLD].rotation.y = 32 * s;
    pose[HOLD].rotation.x = 22 - 10 * std::cos(TWO_PI * p * 2);
    pose[HOLD].position = Vec3(0.08f, 0, 0);
    pose[ARM_L].rotation = Vec3(-58, 10 * s, 16);
    pose[ARM_R].rotation = Vec3(-52, 10 * s, -14);
    pose[HEAD].rotation = Vec3(12, 10 * s, 0);
    pose[LEG_L].rotation.x = -8;
    pose[LEG_R].rotation.x = 8;
}

// Second layer: the legs step while the upper body keeps working.
void WorkWalk(float p, Pose& pose) {
    const float s = Wave(p);
    pose[LEG_L].rotation.x = -26 * s;
    pose[LEG_R].rotation.x = 26 * s;
}

AnimationClip::Settings Clip(const char* name, float length) {
    AnimationClip::Settings s;
    s.name = name;
    s.length = length;
    return s;
}

}  // namespace

ClipSet MakeFarmerClips() {
    ClipSet set("Farmer", std::vector<std::string>(std::begin(FARMER_BONES), std::end(FARMER_BONES)));

    set.AddClip(AnimationClip(Clip("Idle", 2.4f), Idle));
    AnimationClip::Settings walk = Clip("Walk", 0.6f);
    walk.rateParameter = "MoveSpeed";
    set.AddClip(AnimationClip(walk, Walk));
    set.AddClip(AnimationClip(Clip("Scatter", 1.2f), Scatter));
    AnimationClip::Settings feed = Clip("Feed", 1.0f);
    feed.events.push_back({0.55f, "ScatterFodder"});  // the hand opens at the top of the throw
    set.AddClip(AnimationClip(feed, Feed));
    AnimationClip::Settings sweep = Clip("Catch", 1.4f);
    sweep.loopParameter = "CatchLoop";
    set.AddClip(AnimationClip(sweep, Catch));
    AnimationClip::Settings workWalk = Clip("WorkWalk", 0.6f);
    workWalk.rateParameter = "MoveSpeed";
    set.AddClip(AnimationClip(workWalk, WorkWalk));

    // The actions outrank walking, walking outranks standing.
    set.AddRule("Catch", "Catch");
    set.AddRule("Feed", "Feed");
    set.AddRule("Scatter", "Scatter");
    set.AddRule("Move", "Walk");
    set.AddRule("Idle", "Idle");
    set.SetDefaultClip("Idle");
    set.SetLayerClip("WorkWalk", {"LegL", "LegR"});
    set.SetMirror("Mirror", {{"ArmL", "ArmR"}, {"LegL", "LegR"}});
    set.DeclareBool("CatchLoop");
    set.DeclareFloat("MoveSpeed");
    return set;
}

}  // namespace eng
