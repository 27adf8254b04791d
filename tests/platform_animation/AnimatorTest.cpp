// The animator on a small rig of named children: flags pick clips and a change crossfades,
// clip events fire once per pass at any speed and frame length, layer 1 blends over its
// bones only, "Mirror" swaps the sides, and receivers that die are skipped.
#include "platform/animation/AnimationComponents.h"
#include "platform/animation/AnimationEventReceiver.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipLibrary.h"
#include "platform/base/Log.h"
#include "platform/content/ContentError.h"
#include "platform/content/Template.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using eng::Animator;
using eng::SceneObject;
using eng::Vec3;

// Sixty steps make a second, and each one is well under the quarter second at which the engine
// caps a frame, so a step passes its whole length on to the animator.
constexpr float FRAME = 1.0f / 60;
// Bone order of the farmer's clip set.
enum Bone : std::size_t { BODY, HEAD, ARM_L, ARM_R, LEG_L, LEG_R, HOLD };

// `fields`: the animator's template fields after its type.
std::string RigJson(const std::string& fields) {
    // The fields land right after the type and its comma, so they must be JSON members without a
    // leading comma. What MakeRig appends comes after its own "clips" entry and does need one, as
    // in `, "flags": ["Idle"]`. The rest positions written here are repeated as numbers in the
    // crossfade test, so change both together.
    return R"({"name": "Rig", "components": [{"type": "Animator", )" + fields + R"(}],
      "children": [
        {"name": "Body", "position": [0, 0.9, 0], "children": [
          {"name": "Head", "position": [0, 0.7, 0]},
          {"name": "ArmL", "position": [-0.36, 0.55, 0]},
          {"name": "ArmR", "position": [0.36, 0.55, 0]},
          {"name": "Hold", "position": [0, 0.3, 0.5], "rotation": [0, 10, 0]}]},
        {"name": "LegL", "position": [-0.15, 0.85, 0]},
        {"name": "LegR", "position": [0.15, 0.85, 0]}]})";
}

// gtest builds a new fixture for each test, so each test has its own engine and scene. Rigs made
// within one test share that scene, and one engine step moves them all by the same time.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override { eng::RegisterAnimationComponents(); }

    // The rig stays in the engine's scene after the local template handle is gone. The returned
    // pointer is borrowed and lasts until the rig's object is destroyed.
    Animator* MakeRig(const std::string& animatorExtra = "") {
        auto tpl = eng::Template::Parse("Rig", "rig.json", RigJson(R"("clips": "Farmer")" + animatorExtra));
        SceneObject* rig = tpl->Instantiate();
        return rig->GetComponent<Animator>();
    }

    // Steps whole frames until the time is covered, so a length that is no multiple of the frame
    // is rounded up. The small slack absorbs float error: Run(0.1f) takes six frames of 1/60 s,
    // and a sum a hair below 0.1 must not add a seventh.
    void Run(float seconds, float frame = FRAME) {
        for (float t = 0; t < seconds - 1e-6f; t += frame) engine.Step(frame);
    }

    eng::Engine engine;
};

::testing::AssertionResult Near(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    // One tolerance covers the whole difference vector. Rotations are compared as plain Euler
    // numbers without wrap-around, so two spellings of the same angle a full turn apart count as
    // different.
    if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// The clip's own pose at a time, as the animator would play it unblended.
eng::Pose Sampled(const std::string& clip, float seconds) {
    // Needs the "Farmer" set and the named clip to exist, as neither lookup is checked. The pose
    // is sized from the set's bones before sampling, so its indices match those of CurrentPose and
    // of the Bone enum.
    const eng::ClipSet* set = eng::ClipLibrary::Find("Farmer");
    eng::Pose pose(set->Bones().size());
    set->Clip(clip)->Sample(seconds, pose);
    return pose;
}

// Counts the events of one name heard on the animator's object.
class EventCounter : public eng::Component, public eng::AnimationEventReceiver {
public:
    // The name is copied into a string because a string_view does not own its characters. It is
    // recorded before the callback runs, so an event still counts when the callback destroys
    // something.
    void OnAnimationEvent(std::string_view name) override {
        heard.emplace_back(name);
        if (onEvent) onEvent();
    }
    // Each comparison adds 0 or 1, so repeated events of one name are all counted.
    int Count(std::string_view name) const {
        int n = 0;
        for (const std::string& h : heard) n += h == name;
        return n;
    }
    std::vector<std::string> heard;
    // Optional: calling an empty std::function throws, which is why the handler tests it first.
    std::function<void()> onEvent;
};

// With no flag raised the choice falls to "Idle", and "Mirror" alone picks no clip of its own.
// When two flags are up the action wins: "Move" with "Catch" plays "Catch".
TEST_F(AnimatorTest, FlagsChooseTheClipAndActionsOutrankWalking) {
    struct Case {
        std::vector<std::string> flags;
        std::string clip;
    };
    const std::vector<Case> cases = {
        {{}, "Idle"},
        {{"Idle"}, "Idle"},
        {{"Move"}, "Walk"},
        {{"Scatter"}, "Scatter"},
        {{"Feed"}, "Feed"},
        {{"Catch"}, "Catch"},
        {{"Move", "Catch"}, "Catch"},
        {{"Idle", "Scatter"}, "Scatter"},
        {{"Mirror"}, "Idle"},
    };
    // Rigs of earlier cases stay in the scene and keep stepping, but flags belong to one animator,
    // so the cases do not disturb each other.
    for (const Case& c : cases) {
        Animator* animator = MakeRig();
        for (const std::string& f : c.flags) animator->SetBool(f, true);
        Run(0.1f);
        EXPECT_EQ(animator->CurrentClip(), c.clip) << "flags " << ::testing::PrintToString(c.flags);
    }
}

TEST_F(AnimatorTest, ChangingTheFlagCrossfadesFromThePoseOnScreen) {
    Animator* animator = MakeRig();
    animator->SetBool("Idle", true);
    Run(0.5f);
    ASSERT_FALSE(animator->InTransition());
    // A copy, because the steps below move the animator's own pose on.
    const eng::Pose before = animator->CurrentPose();

    // The state machine lowers the old flag and raises the new one.
    animator->SetBool("Idle", false);
    // No step runs between the two flag changes, so the moment with neither flag raised is never
    // played.
    animator->SetBool("Move", true);
    Run(0.05f);
    EXPECT_EQ(animator->CurrentClip(), "Walk");
    EXPECT_TRUE(animator->InTransition());
    // The target of the fade keeps moving: the walk already runs while it fades in, so it is
    // sampled at the animator's present clip time and not at zero.
    const eng::Pose walk = Sampled("Walk", animator->ClipTime());
    const float mid = animator->CurrentPose()[LEG_L].rotation.x;
    const float from = before[LEG_L].rotation.x;
    const float to = walk[LEG_L].rotation.x;
    // With from at 0 and to at 20, mid must be more than 1 away from 20 and less than 20 away from
    // 0. The leg must differ between the two poses, or both checks fail with zero on each side.
    EXPECT_GT(std::abs(mid - to), 0.05f * std::abs(to - from)) << "jumped straight to the walk";
    EXPECT_LT(std::abs(mid - from), std::abs(to - from)) << "left the range between the two poses";

    // The fade has already run for 0.05 s, so another full fade length takes it past its end.
    Run(Animator::CROSSFADE_SECONDS);
    EXPECT_FALSE(animator->InTransition());
    const eng::Pose settled = Sampled("Walk", animator->ClipTime());
    for (std::size_t b = 0; b < settled.Size(); ++b) {
        EXPECT_TRUE(Near(animator->CurrentPose()[b].rotation, settled[b].rotation)) << "bone " << b;
        EXPECT_TRUE(Near(animator->CurrentPose()[b].position, settled[b].position)) << "bone " << b;
    }

    // The bones wear the pose on top of their rest placement.
    SceneObject* hold = animator->Bone("Hold");
    ASSERT_NE(hold, nullptr);
    // The rest rotation stands on the left, so the clip's rotation is applied within the bone's
    // rest frame. The 10 is the rest angle that RigJson gives "Hold".
    const eng::Quat expected =
        eng::QuatFromEuler(Vec3(0, 10, 0)) * eng::QuatFromEuler(animator->CurrentPose()[HOLD].rotation);
    // A quaternion and its negative are the same rotation, hence the absolute value: a dot product
    // of 1 or -1 both mean equal.
    EXPECT_NEAR(std::abs(glm::dot(hold->LocalRotation(), expected)), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(animator->Bone("LegL")->LocalPosition(), Vec3(-0.15f, 0.85f, 0) + animator->CurrentPose()[LEG_L].position));
}

// The second fade has to start from the blended pose, which is neither the idle nor the catch
// pose.
TEST_F(AnimatorTest, AChangeInTheMiddleOfAFadeStartsFromWhereItIs) {
    Animator* animator = MakeRig(R"(, "flags": ["Idle"])");
    Run(0.5f);
    animator->SetBool("Idle", false);
    animator->SetBool("Catch", true);
    Run(0.05f);
    const eng::Pose midway = animator->CurrentPose();
    animator->SetBool("Catch", false);
    animator->SetBool("Feed", true);
    // The fade outlasts 0.05 s, as the crossfade test shows, so this step is under 1/500 of it.
    // The new clip is chosen but has hardly any weight yet, and the pose should still be close to
    // the one saved midway.
    engine.Step(1e-4f);
    EXPECT_EQ(animator->CurrentClip(), "Feed");
    for (std::size_t b = 0; b < midway.Size(); ++b)
        EXPECT_TRUE(Near(animator->CurrentPose()[b].rotation, midway[b].rotation, 0.5f)) << "bone " << b << " jumped";
}

TEST_F(AnimatorTest, FeedEventFiresOncePerLoopAtItsTime) {
    struct Case {
        float speed;
        float frame;
        float seconds;
        int expected;  // passes over 0.55 s of a 1 s clip
    };
    // Three frames of 3.3 s cover 9.9 s, with throws at 0.55, 1.55 and so on to 9.55, which makes
    // ten; one frame therefore has to raise several events. With frames of 0.55 s the first ends
    // right on the throw, which must count once and not again in the next frame: 2.2 s hold the
    // throws at 0.55 and 1.55.
    const std::vector<Case> cases = {
        {1, FRAME, 10, 10}, {2, FRAME, 10, 20}, {1, 0.25f, 10, 10},  {2, 0.25f, 5, 10},
        {1, 0.7f, 7, 7},    {1, 1.0f, 10, 10},  {1, 3.3f, 9.9f, 10}, {0.5f, 0.1f, 10, 5},
        {3, 0.9f, 9, 27},   {1, 0.55f, 2.2f, 2},
    };
    for (const Case& c : cases) {
        Animator* animator = MakeRig(R"(, "flags": ["Feed"], "speed": )" + std::to_string(c.speed));
        // The counter goes on the animator's own object, where receivers hear events without
        // registering.
        auto* counter = animator->GameObject().AddComponent<EventCounter>();
        // Rounded, since 10 s divided by a float 1/60 can come out just below 600 and a plain cast
        // would drop a frame.
        const int steps = static_cast<int>(std::lround(c.seconds / c.frame));
        // Long frames go to the animator directly: the engine caps a frame at a quarter second.
        for (int i = 0; i < steps; ++i) animator->Advance(c.frame);
        EXPECT_EQ(counter->Count("ScatterFodder"), c.expected)
            << "speed " << c.speed << ", frames of " << c.frame << " s for " << c.seconds << " s";
        animator->GameObject().GetScene().Destroy(&animator->GameObject());
    }
}

TEST_F(AnimatorTest, FeedEventComesAtTheThrowAndStartsWithTheClip) {
    Animator* animator = MakeRig(R"(, "flags": ["Idle"])");
    auto* counter = animator->GameObject().AddComponent<EventCounter>();
    Run(0.8f);
    EXPECT_EQ(counter->Count("ScatterFodder"), 0) << "idle raised a feed event";
    animator->SetBool("Idle", false);
    animator->SetBool("Feed", true);
    // The feed clip starts at zero whatever time idle had reached. The advances bring it to 0.54,
    // 0.56, 1.54 and 1.56 s, just before and just after the throw at 0.55 s in each of the first
    // two passes.
    animator->Advance(0.54f);
    EXPECT_EQ(counter->Count("ScatterFodder"), 0);
    animator->Advance(0.02f);
    EXPECT_EQ(counter->Count("ScatterFodder"), 1);
    animator->Advance(0.98f);
    EXPECT_EQ(counter->Count("ScatterFodder"), 1);
    animator->Advance(0.02f);
    EXPECT_EQ(counter->Count("ScatterFodder"), 2);
    // Paused: nothing more.
    animator->SetSpeed(0);
    // At speed 0 these five seconds move the clip by nothing, where at speed 1 they would hold
    // five throws.
    animator->Advance(5);
    EXPECT_EQ(counter->Count("ScatterFodder"), 2);
}

TEST_F(AnimatorTest, ListenersByNameHearEventsWhileTheirOwnerLives) {
    Animator* animator = MakeRig(R"(, "flags": ["Feed"])");
    // The owner sits on another object, so its counter should stay at zero while the callbacks
    // registered in its name still run.
    SceneObject* other = engine.GetScene().CreateObject("Other");
    auto* owner = other->AddComponent<EventCounter>();
    int heard = 0;
    int otherName = 0;
    animator->AddEventListener("ScatterFodder", owner->RefAs<eng::Component>(), [&] { ++heard; });
    animator->AddEventListener("Elsewhere", owner->RefAs<eng::Component>(), [&] { ++otherName; });
    // Two seconds hold the throws at 0.55 and 1.55 s. The second run below passes two more, which
    // nobody may hear.
    Run(2.0f);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(otherName, 0);
    EXPECT_EQ(owner->Count("ScatterFodder"), 0) << "a receiver on another object heard the event";

    // Destroys only the component, while its object "Other" stays: the listener is tied to the
    // owner component it was given.
    engine.GetScene().Destroy(owner);
    Run(2.0f);
    EXPECT_EQ(heard, 2) << "a destroyed owner's callback ran";
}

TEST_F(AnimatorTest, ReceiversDestroyedDuringAnEventAreSkipped) {
    Animator* animator = MakeRig(R"(, "flags": ["Feed"])");
    auto* first = animator->GameObject().AddComponent<EventCounter>();
    auto* second = animator->GameObject().AddComponent<EventCounter>();
    bool secondHeard = false;
    // Both orders: whichever is first destroys the other.
    first->onEvent = [&] {
        // The lambda holds the variable by reference, so on the second pass this call is made with
        // a null pointer.
        engine.GetScene().Destroy(second);
        second = nullptr;  // freed at the end of the frame; the next event must not reach it
    };
    second->onEvent = [&] { secondHeard = true; };
    // The clip reaches 1.2 s here, 2.2 s after the next run and would reach 3.2 s after the last,
    // so each run holds exactly one throw.
    Run(1.2f);
    EXPECT_EQ(first->Count("ScatterFodder"), 1);
    EXPECT_FALSE(secondHeard) << "a receiver destroyed earlier in the same event still heard it";
    // `second` is freed at the end of the frame; only the first one heard anything.
    Run(1.0f);
    EXPECT_EQ(first->Count("ScatterFodder"), 2);

    // A listener that destroys the animator's whole object ends the dispatch safely.
    int later = 0;
    // Both listeners are owned by the first counter, which sits on the object being destroyed. The
    // later one must therefore be skipped within the same event. The animator pointer must not be
    // used after the run below.
    animator->AddEventListener("ScatterFodder", first->RefAs<eng::Component>(),
                               [&] { engine.GetScene().Destroy(&animator->GameObject()); });
    animator->AddEventListener("ScatterFodder", first->RefAs<eng::Component>(), [&] { ++later; });
    Run(1.0f);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(engine.GetScene().Find("Rig"), nullptr);
}

// The three rigs differ only in the weight of layer 1 and step together, so their poses can be
// compared at the same clip time without sampling a clip.
TEST_F(AnimatorTest, LayerOneBlendsTheSteppingLegsByItsWeight) {
    Animator* none = MakeRig(R"(, "flags": ["Scatter"])");
    Animator* half = MakeRig(R"(, "flags": ["Scatter"])");
    Animator* full = MakeRig(R"(, "flags": ["Scatter"])");
    half->SetLayerWeight(1, 0.5f);
    full->SetLayerWeight(1, 1.0f);
    bool legsDiffer = false;
    // Forty runs of 0.05 s cover two seconds, so the blend is checked along the whole movement and
    // not at one lucky moment.
    for (int i = 0; i < 40; ++i) {
        Run(0.05f);
        const auto& p0 = none->CurrentPose();
        const auto& p5 = half->CurrentPose();
        const auto& p1 = full->CurrentPose();
        for (Bone leg : {LEG_L, LEG_R}) {
            // Half weight lies midway between none and full: legs at 0 and 20 must give 10.
            EXPECT_NEAR(p5[leg].rotation.x, 0.5f * (p0[leg].rotation.x + p1[leg].rotation.x), 1e-3f);
            // One clear difference is enough, as the legs may cross at some moments. Without it, a
            // layer that did nothing would pass the midpoint check.
            legsDiffer |= std::abs(p1[leg].rotation.x - p0[leg].rotation.x) > 5;
        }
        for (Bone upper : {BODY, HEAD, ARM_L, ARM_R, HOLD}) {
            EXPECT_TRUE(Near(p1[upper].rotation, p0[upper].rotation)) << "layer 1 moved bone " << upper;
            EXPECT_TRUE(Near(p5[upper].position, p0[upper].position)) << "layer 1 moved bone " << upper;
        }
    }
    EXPECT_TRUE(legsDiffer) << "full weight did not step";

    // Weights are clamped to 0 to 1, so 3 reads back as 1 and -1 as 0. Layer 0 reads 1 although it
    // was never set.
    full->SetLayerWeight(1, 3);
    EXPECT_EQ(full->GetLayerWeight(1), 1);
    full->SetLayerWeight(1, -1);
    EXPECT_EQ(full->GetLayerWeight(1), 0);
    EXPECT_EQ(full->GetLayerWeight(0), 1);
}

TEST_F(AnimatorTest, MirrorSwapsLeftAndRight) {
    // Both layers play mirrored: with layer 1 at full weight the stepping legs swap too.
    for (const char* weight : {"0", "1"})
    for (const char* state : {"Feed", "Scatter", "Catch", "Move"}) {
        // The messages below name the state and the bone but not the weight, so the trace adds it.
        SCOPED_TRACE(std::string("layer weight ") + weight);
        const std::string layer = std::string(R"(, "layerWeight": )") + weight;
        Animator* plain = MakeRig(std::string(R"(, "flags": [")") + state + R"("])" + layer);
        Animator* mirrored = MakeRig(std::string(R"(, "flags": [")") + state + R"(", "Mirror"])" + layer);
        Run(0.4f);
        EXPECT_TRUE(mirrored->IsMirrored());
        const auto& a = plain->CurrentPose();
        const auto& m = mirrored->CurrentPose();
        // Reflects across the plane x = 0: the position changes sign in x, the rotation in y and
        // z. An offset of (0.1, 0.2, 0) becomes (-0.1, 0.2, 0), and a rotation of (30, 10, 5)
        // becomes (30, -10, -5).
        auto reflect = [](eng::BoneOffset o) {
            return eng::BoneOffset{Vec3(-o.position.x, o.position.y, o.position.z),
                                   Vec3(o.rotation.x, -o.rotation.y, -o.rotation.z)};
        };
        // Each pair is a bone of the mirrored rig and the plain rig's bone it copies. The middle
        // bones pair with themselves but are still reflected, so a lean to one side must turn to
        // the other.
        const std::vector<std::pair<Bone, Bone>> sides = {
            {ARM_L, ARM_R}, {ARM_R, ARM_L}, {LEG_L, LEG_R}, {LEG_R, LEG_L}, {BODY, BODY}, {HOLD, HOLD}, {HEAD, HEAD}};
        for (auto [bone, from] : sides) {
            EXPECT_TRUE(Near(m[bone].rotation, reflect(a[from]).rotation)) << state << " bone " << bone;
            EXPECT_TRUE(Near(m[bone].position, reflect(a[from]).position)) << state << " bone " << bone;
        }
    }
    // The feed throw really is one-sided, so the swap shows.
    Animator* plain = MakeRig(R"(, "flags": ["Feed"])");
    Run(0.5f);
    // If both arms moved alike, an animator that never swapped them could pass the comparison
    // above.
    EXPECT_GT(std::abs(plain->CurrentPose()[ARM_R].rotation.x - plain->CurrentPose()[ARM_L].rotation.x), 20);
}

TEST_F(AnimatorTest, FlippingMirrorFadesAndKeepsTheClipGoing) {
    Animator* animator = MakeRig(R"(, "flags": ["Catch", "CatchLoop"])");
    Run(0.5f);
    const float time = animator->ClipTime();
    animator->SetBool("Mirror", true);
    // One frame is enough to tell the outcomes apart: a clip that goes on reads about 0.517 s, a
    // restarted one about 0.017 s.
    engine.Step(FRAME);
    EXPECT_TRUE(animator->InTransition());
    EXPECT_NEAR(animator->ClipTime(), time + FRAME, 1e-4f);
}

TEST_F(AnimatorTest, SpeedAndMoveSpeedScaleClipTime) {
    struct Case {
        float speed;
        float moveSpeed;  // < 0: not set
        float expected;   // walk clip seconds after 0.2 s
    };
    // The two factors multiply: 0.2 s at speed 2 and MoveSpeed 0.5 gives 0.2 s of clip. MoveSpeed
    // 0 still yields 0.05 s, a quarter of the normal pace, while speed 0 stops the clip
    // altogether.
    const std::vector<Case> cases = {
        {1, -1, 0.2f}, {2, -1, 0.4f}, {1, 0.5f, 0.1f}, {2, 0.5f, 0.2f}, {1, 0.0f, 0.05f}, {0, 1, 0},
    };
    for (const Case& c : cases) {
        Animator* animator = MakeRig(R"(, "flags": ["Move"])");
        animator->SetSpeed(c.speed);
        if (c.moveSpeed >= 0) animator->SetFloat("MoveSpeed", c.moveSpeed);
        for (int i = 0; i < 4; ++i) animator->Advance(0.05f);
        EXPECT_NEAR(animator->ClipTime(), c.expected, 1e-4f) << "speed " << c.speed << ", MoveSpeed " << c.moveSpeed;
    }
}

TEST_F(AnimatorTest, CatchLoopsOnlyWhileCatchLoopIsRaised) {
    Animator* once = MakeRig(R"(, "flags": ["Catch"])");
    Animator* looping = MakeRig(R"(, "flags": ["Catch", "CatchLoop"])");
    // Read from the library, so retiming the clip does not break the test as long as it stays
    // shorter than the two seconds played below.
    const float length = eng::ClipLibrary::Find("Farmer")->Clip("Catch")->Length();
    for (int i = 0; i < 10; ++i) {
        once->Advance(0.2f);
        looping->Advance(0.2f);
    }
    EXPECT_FLOAT_EQ(once->ClipTime(), length) << "the sweep should end and hold";
    EXPECT_NEAR(looping->ClipTime(), std::fmod(2.0f, length), 1e-3f);
    // Raising the flag later starts the sweep again.
    once->SetBool("CatchLoop", true);
    // The change of flag puts the clip back to zero, so it reads 0.1 s and does not go on from the
    // held end.
    once->Advance(0.1f);
    EXPECT_NEAR(once->ClipTime(), 0.1f, 1e-4f);
}

TEST_F(AnimatorTest, BadTemplateFieldsNameTheProblem) {
    struct Case {
        std::string fields;
        std::string fragment;
    };
    const std::vector<Case> cases = {
        {R"("clips": "Dragon")", "Dragon"},
        {R"("speed": 1)", "clips"},
        {R"("clips": "Farmer", "bones": ["ArmL", "Tentacle"])", "Tentacle"},
        {R"("clips": "Farmer", "speed": -1)", "speed"},
        {R"("clips": "Farmer", "speed": "fast")", "speed"},
        {R"("clips": "Farmer", "flags": ["Dance"])", "Dance"},
        {R"("clips": "Farmer", "layerWeight": 2)", "layerWeight"},
    };
    for (const Case& c : cases) {
        const std::string json = RigJson(c.fields);
        // The fields are rejected while parsing, before any rig is instantiated. The message must
        // name both the offending field or value and the source file.
        try {
            eng::Template::Parse("Rig", "rig.json", json);
            // Does not end the test, so the remaining cases are still tried.
            ADD_FAILURE() << "accepted " << c.fields;
        } catch (const eng::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("rig.json"), std::string::npos) << e.what();
        }
    }
}

TEST_F(AnimatorTest, MissingBonesAndUnknownParametersAreReported) {
    // Set up before the template is parsed and instantiated, so warnings from building the rig are
    // captured too.
    eng::LogCapture log;
    auto tpl = eng::Template::Parse("Rig", "rig.json",
                                    R"({"name": "Rig", "components": [{"type": "Animator", "clips": "Farmer"}],
                                        "children": [{"name": "ArmL"}]})");
    Animator* animator = tpl->Instantiate()->GetComponent<Animator>();
    EXPECT_TRUE(log.Contains("no child \"ArmR\""));
    EXPECT_NE(animator->Bone("ArmL"), nullptr);
    animator->SetBool("Feed", true);
    Run(0.6f);
    EXPECT_NE(animator->Bone("ArmL")->LocalRotation(), eng::IDENTITY_ROTATION) << "the bone that exists is driven";

    // The unknown name is used twice but may be reported only once, or a flag set every frame
    // would flood the log.
    animator->SetBool("Jump", true);
    animator->SetBool("Jump", false);
    animator->SetFloat("Speed", 2);
    std::size_t warnings = 0;
    for (const eng::LogLine& line : log.Lines()) warnings += line.text.find("\"Jump\"") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
    EXPECT_TRUE(log.Contains("float parameter \"Speed\""));
    // A failed change returns false and leaves the old set in place, as the last check confirms.
    EXPECT_FALSE(animator->SetClips("Dragon"));
    EXPECT_TRUE(log.Contains("no clip set \"Dragon\""));
    EXPECT_EQ(animator->Clips()->Name(), "Farmer");
}

TEST_F(AnimatorTest, FishSwimAtTheSpeedTheirViewSets) {
    auto tpl = eng::Template::Parse("Fish", "fish.json",
                                    R"({"name": "fish1", "components": [{"type": "Animator", "clips": "Fish"}],
                                        "children": [{"name": "Body", "children": [{"name": "Tail", "position": [0, 0, -0.5]}]}]})");
    Animator* animator = tpl->Instantiate()->GetComponent<Animator>();
    // No flag is raised: the fish set falls back to "Swim". At speed 2.5, 0.2 s of frames give 0.5
    // s of clip.
    animator->SetSpeed(2.5f);
    Run(0.2f);
    EXPECT_EQ(animator->CurrentClip(), "Swim");
    EXPECT_NEAR(animator->ClipTime(), 0.5f, 1e-3f);
    // Index 1 is the tail in the fish set's own bone order; the Bone enum above applies only to
    // the farmer.
    EXPECT_GT(std::abs(animator->CurrentPose()[1].rotation.y), 5) << "the tail does not beat";
}

}  // namespace
