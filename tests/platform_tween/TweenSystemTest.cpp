/*
 * Exercises the tween system through real engine frames: a test starts tweens with the static
 * Tweens calls, advances whole frames through the fixture's Step, then compares transforms,
 * captured values and callback counts. Step counts are worked out from the frame length, so a 1 s
 * tween takes 20 frames of 0.05 s. The static calls take no engine argument and depend on the one
 * the fixture holds; the last test runs without it to pin that down. Values midway are compared
 * with a tolerance, while many end values are compared exactly because a tween must land on its
 * target, not near it.
 */
#include "platform/base/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using eng::Axis;
using eng::Ease;
using eng::TweenHandle;
using eng::TweenLoop;
using eng::Tweens;
using eng::Vec2;
using eng::Vec3;
using eng::Vec4;

// Frame length used when a test passes none. The step counts below follow from it: 10 frames are
// 0.5 s, 20 frames are 1 s, so changing it shifts the expected values throughout.
constexpr float DT = 0.05f;

// Compares per component, so a failure names the axis that is off. The tolerance covers rounding
// from summed frame times and from rotations; use EXPECT_EQ instead where a tween must land
// exactly.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Google Test builds a new fixture object for each test, so every test gets its own engine, and
// objects or tweens left running by one test are not seen by the next.
class TweenTest : public ::testing::Test {
protected:
    // The position is set in the parent's space, after the object has been attached. For an object
    // without a parent it is also the world position.
    eng::SceneObject* Make(const char* name, Vec3 position = Vec3(0.0f), eng::SceneObject* parent = nullptr) {
        eng::SceneObject* o = engine.GetScene().CreateObject(name, parent);
        o->SetLocalPosition(position);
        return o;
    }
    // Runs whole engine frames, so component updates happen as well as tweens. dt is the frame
    // time before the time scale is applied, which is why unscaled tweens still advance by it when
    // the scale is zero.
    void Step(int frames = 1, float dt = DT) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }

    eng::Engine engine;
};

// --- Timing and easing ---------------------------------------------------------------------

TEST_F(TweenTest, MoveEasesOutQuadByDefaultAndLandsExactlyWithOneCompletion) {
    eng::SceneObject* fish = Make("fish");
    int completions = 0;
    const Vec3 target(10, 0, -4);
    TweenHandle h = Tweens::Move(fish, target, 1.0f).OnComplete([&] { ++completions; });
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_EQ(Tweens::RunningCount(), 1u);

    Step(10);  // half the time: out-quad is three quarters of the way
    ExpectNear(fish->Position(), target * 0.75f);
    // 19 frames make 0.95 s, one short of the end, so neither the completion nor the end of the
    // handle may show yet.
    Step(9);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(h.IsActive());
    // The twentieth frame completes the second. The comparison is exact here, unlike the midway
    // one, since leftover rounding would leave objects slightly off their targets.
    Step(1);
    EXPECT_EQ(fish->Position(), target);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Tweens::RunningCount(), 0u);
    // Frames after the end show that the finished tween does not call its completion again.
    Step(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, CustomCurveShapesTheProgress) {
    // A curve that rushes to 90 % by half time and then settles.
    const eng::Curve curve({{0.0f, 0.0f}, {0.5f, 0.9f}, {1.0f, 1.0f}});
    float value = 0;
    Tweens::Float(2.0f, 12.0f, 1.0f, [&](float v) { value = v; }).SetEase(curve);
    // 0.5 s of 1 s puts the curve at 0.9, so the value is 2 + 10 * 0.9 = 11.
    Step(10);
    EXPECT_NEAR(value, 2.0f + 10.0f * 0.9f, 1e-4f);
    Step(10);
    EXPECT_NEAR(value, 12.0f, 1e-5f);
    // A named easing set afterwards replaces the curve.
    Tweens::Float(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(curve).SetEase(Ease::InQuad);
    // In-quad gives 0.5 * 0.5 = 0.25 at half time; had the curve still been in force, the value
    // would be 0.9.
    Step(10);
    EXPECT_NEAR(value, 0.25f, 1e-4f);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndInTheFrameItStarts) {
    eng::SceneObject* player = Make("player");
    int completions = 0;
    // A single frame must both apply the end rotation and report completion. Yaw 90 turns the
    // forward direction from +z to +x.
    Tweens::Rotate(player, Vec3(0, 90, 0), 0.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Step(1);
    ExpectNear(player->Forward(), Vec3(1, 0, 0));
    EXPECT_EQ(completions, 1);
    // A negative duration is read as zero.
    Tweens::Move(player, Vec3(1, 2, 3), -5.0f);
    Step(1);
    EXPECT_EQ(player->Position(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, DelayWaitsThenTakesTheStartValueWhenItEnds) {
    eng::SceneObject* boat = Make("boat");
    TweenHandle h = Tweens::Move(boat, Vec3(10, 0, 0), 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    // 0.25 s of the 0.5 s wait. A waiting tween counts as active but not as playing, and it must
    // not write to the object.
    Step(5);
    EXPECT_EQ(boat->Position(), Vec3(0.0f));
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    boat->SetPosition(Vec3(4, 0, 0));  // moved by someone else during the wait
    Step(5);                            // the wait is over
    Step(10);                           // half of the run, from where the boat was
    // The start is read when the wait ends, so it is x = 4, not 0: 4 + (10 - 4) * 0.5 = 7. A start
    // taken at creation would give 5.
    ExpectNear(boat->Position(), Vec3(7, 0, 0));
    EXPECT_TRUE(h.IsPlaying());
    Step(10);
    EXPECT_EQ(boat->Position(), Vec3(10, 0, 0));

    // The frame time left over after the wait already counts.
    float value = -1;
    Tweens::Float(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear).SetDelay(0.3f);
    // 0.1 s of the wait remains after this frame. The setter has not been called, so the value is
    // still the -1 it was given above.
    Step(1, 0.2f);
    EXPECT_EQ(value, -1.0f);
    // The second frame uses 0.1 s to finish the wait and passes the other 0.1 s to the run, giving
    // a progress of 0.1. Dropping that remainder would leave the value at the start.
    Step(1, 0.2f);
    EXPECT_NEAR(value, 0.1f, 1e-4f);
}

TEST_F(TweenTest, DelayCanOnlyBeSetBeforeTheTweenAdvances) {
    // A free value, and a move (which the frame pass steps on its shortest way).
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "free value");
        eng::LogCapture log;
        float value = 0;
        eng::SceneObject* boat = Make("Boat");
        // Both branches are linear over one second, so the same expected numbers serve for the
        // object's x and for the free value.
        TweenHandle h = move ? Tweens::Move(boat, Vec3(1, 0, 0), 1.0f).SetEase(Ease::Linear)
                             : Tweens::Float(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear);
        Step(2);
        // The tween has already advanced 0.1 s, so this call must be refused with a log line. Two
        // more frames then bring the value to 0.2; an accepted delay would have held it at 0.1.
        h.SetDelay(5.0f);
        EXPECT_TRUE(log.Contains("SetDelay"));
        Step(2);
        EXPECT_NEAR(move ? boat->Position().x : value, 0.2f, 1e-4f);
    }
}

// One row of the loop test. The length of values sets how many frames are run, so it must be four
// per round: 2 loops need 8 entries. The completion is expected on the last entry, so a row of the
// wrong length fails there.
struct LoopCase {
    const char* name;
    int loops;
    TweenLoop type;
    std::vector<float> values;  // after each frame of 0.25 s, 1 s per round, linear
};

TEST_F(TweenTest, LoopsRestartOrYoyoAndCompleteAfterTheLastRound) {
    // The rows differ at the round boundaries. With Restart, the frame that ends a round already
    // shows the start of the next one, hence 0 after 0.75, and only the last round shows 1. With
    // Yoyo the boundary shows the turning point, and an even number of rounds ends back at 0.
    const LoopCase cases[] = {
        {"once", 1, TweenLoop::Restart, {0.25f, 0.5f, 0.75f, 1.0f}},
        {"restart twice", 2, TweenLoop::Restart, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {"yoyo twice", 2, TweenLoop::Yoyo, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f}},
        {"yoyo three times", 3, TweenLoop::Yoyo, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        float value = -1;
        int completions = 0;
        TweenHandle h = Tweens::Float(0.0f, 1.0f, 1.0f, [&](float v) { value = v; })
                            .SetEase(Ease::Linear)
                            .SetLoops(c.loops, c.type)
                            .OnComplete([&] { ++completions; });
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            Step(1, 0.25f);
            EXPECT_NEAR(value, c.values[i], 1e-5f) << "frame " << i;
            // Inner round ends must not report completion; only the frame that finishes the last
            // round does.
            EXPECT_EQ(completions, i + 1 == c.values.size() ? 1 : 0) << "frame " << i;
        }
        EXPECT_FALSE(h.IsActive());
    }
}

TEST_F(TweenTest, YoyoComesBackAlongTheSameEasing) {
    float value = -1;
    Tweens::Float(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::OutQuad).SetLoops(2, TweenLoop::Yoyo);
    // The way back replays the easing from its end: out-quad at 0.75 is 1 - 0.25 * 0.25 = 0.9375.
    // Easing the return as a fresh run would give 1 - 0.4375 = 0.5625 instead.
    Step(5, 0.25f);  // a quarter into the way back: the curve's value at 0.75
    EXPECT_NEAR(value, eng::EaseValue(Ease::OutQuad, 0.75f), 1e-5f);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
    float value = -1;
    int completions = 0;
    TweenHandle h = Tweens::Float(0.0f, 1.0f, 0.3f, [&](float v) { value = v; })
                        .SetLoops(-1, TweenLoop::Yoyo)
                        .OnComplete([&] { ++completions; });
    // Both start outside the range 0 to 1, so the first sampled value replaces them.
    float low = 2;
    float high = -1;
    // 2000 frames of 1/60 s are about 33 s, or some 111 rounds of 0.3 s, enough to show that the
    // tween neither stops nor completes by itself and still swings over nearly the full range.
    for (int i = 0; i < 2000; ++i) {
        Step(1, 1.0f / 60);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_LT(low, 0.05f);
    EXPECT_GT(high, 0.95f);
    h.Kill(true);  // an endless tween completes at the end of a forwards round
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
}

// --- Time scale ----------------------------------------------------------------------------

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroAndScaledOnesWait) {
    eng::SceneObject* window = Make("window");
    eng::SceneObject* fish = Make("fish");
    int windowDone = 0;
    eng::Time::SetTimeScale(0.0f);
    // Both tweens last the same 0.5 s, so after the 10 frames below the only thing that can
    // separate them is which clock they follow.
    TweenHandle open = Tweens::Scale(window, Vec3(2.0f), 0.5f).SetUnscaled().OnComplete([&] { ++windowDone; });
    TweenHandle swim = Tweens::Move(fish, Vec3(5, 0, 0), 0.5f);
    Step(10);
    EXPECT_EQ(window->LocalScale(), Vec3(2.0f));
    EXPECT_EQ(windowDone, 1);
    EXPECT_FALSE(open.IsActive());
    EXPECT_EQ(fish->Position(), Vec3(0.0f));
    EXPECT_TRUE(swim.IsActive());

    eng::Time::SetTimeScale(0.5f);  // half speed: 0.25 s of game time in 10 frames of 0.05 s
    float value = 0;
    Tweens::Float(0.0f, 1.0f, 0.5f, [&](float v) { value = v; }).SetEase(Ease::Linear);
    // Five frames at half speed give 5 * 0.05 * 0.5 = 0.125 s of game time, a quarter of the 0.5 s
    // duration.
    Step(5);
    EXPECT_NEAR(value, 0.25f, 1e-4f);
}

// --- Kill ----------------------------------------------------------------------------------

TEST_F(TweenTest, KillLeavesTheValueAndSkipsTheCompletion) {
    eng::SceneObject* coin = Make("coin");
    int completions = 0;
    TweenHandle h = Tweens::Move(coin, Vec3(4, 0, 0), 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    // 0.25 s of a linear second covers a quarter of the way, x = 1, and the kill must leave the
    // coin right there.
    Step(5);
    h.Kill();
    ExpectNear(coin->Position(), Vec3(1, 0, 0));
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Tweens::RunningCount(), 0u);
    // Longer than the 15 frames the tween still had, so one that had survived the kill would have
    // reached x = 4 by now.
    Step(30);
    ExpectNear(coin->Position(), Vec3(1, 0, 0));
    EXPECT_EQ(completions, 0);
    h.Kill(true);  // already over: nothing happens
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
    eng::SceneObject* coin = Make("coin");
    int completions = 0;
    TweenHandle h = Tweens::Move(coin, Vec3(4, 0, 0), 1.0f).OnComplete([&] { ++completions; });
    Step(5);
    // Completion runs inside this call, before any further frame: the position and the count are
    // checked straight away, and the frames afterwards must not add a second completion.
    h.Kill(true);
    EXPECT_EQ(coin->Position(), Vec3(4, 0, 0));
    EXPECT_EQ(completions, 1);
    Step(30);
    EXPECT_EQ(completions, 1);

    // Still waiting out its delay: the start is taken now, the end reached at once.
    eng::SceneObject* box = Make("box", Vec3(1, 1, 1));
    int boxDone = 0;
    TweenHandle late = Tweens::Move(box, Vec3(2, 0, 0), 1.0f).SetRelative().SetDelay(3.0f).OnComplete([&] { ++boxDone; });
    Step(2);
    late.Kill(true);
    // The offset is applied to the start taken at the kill: (1, 1, 1) + (2, 0, 0). The wait had
    // 2.9 s left, which the kill skips.
    EXPECT_EQ(box->Position(), Vec3(3, 1, 1));
    EXPECT_EQ(boxDone, 1);
}

TEST_F(TweenTest, KillingAnObjectEndsItsTweensOnly) {
    eng::SceneObject* a = Make("a");
    eng::SceneObject* b = Make("b");
    int completions = 0;
    float alpha = 0;
    Tweens::Move(a, Vec3(1, 0, 0), 1.0f).OnComplete([&] { ++completions; });
    Tweens::Scale(a, Vec3(3.0f), 1.0f).OnComplete([&] { ++completions; });
    // A free value has no object of its own. LinkTo ties it to a, so that killing a ends it too;
    // that makes it the third in the count returned below.
    Tweens::Float(0.0f, 1.0f, 1.0f, [&](float v) { alpha = v; }).LinkTo(a);
    TweenHandle other = Tweens::Move(b, Vec3(0, 0, 1), 1.0f);
    Step(2);
    EXPECT_EQ(Tweens::Kill(a), 3);
    // The killed value is compared with what it held at the kill, so the check does not depend on
    // the easing.
    const float alphaAtKill = alpha;
    Step(30);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(alpha, alphaAtKill);
    EXPECT_LT(a->Position().x, 1.0f);
    EXPECT_EQ(b->Position(), Vec3(0, 0, 1));
    EXPECT_FALSE(other.IsActive());

    // With complete: every tween of the object lands; one started by a completion stays.
    Tweens::Move(a, Vec3(5, 0, 0), 1.0f).OnComplete([&] { Tweens::Scale(a, Vec3(9.0f), 1.0f); });
    Tweens::Scale(a, Vec3(6.0f), 1.0f);
    Step(1);
    // The move's completion starts the scale to 9 while this call is at work. The call returns 2
    // for the move and the scale to 6; the new tween is neither counted nor ended, and is the one
    // still running afterwards.
    EXPECT_EQ(Tweens::Kill(a, true), 2);
    EXPECT_EQ(a->Position(), Vec3(5, 0, 0));
    EXPECT_EQ(Tweens::RunningCount(), 1u);
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
}

// --- Object lifetime -----------------------------------------------------------------------

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    eng::SceneObject* fish = Make("fish");
    eng::SceneObject* child = Make("fin", Vec3(0.0f), fish);
    int completions = 0;
    int updates = 0;
    float linked = 0;
    // Covers four situations on one object tree: a running tween, one on a child, one still in its
    // delay and a free value linked to the object. All must end when fish is destroyed, without a
    // completion.
    TweenHandle h = Tweens::Move(fish, Vec3(5, 0, 0), 1.0f).OnComplete([&] { ++completions; }).OnUpdate([&] { ++updates; });
    TweenHandle fin = Tweens::Scale(child, Vec3(2.0f), 1.0f).OnComplete([&] { ++completions; });
    TweenHandle waiting = Tweens::Move(fish, Vec3(1, 1, 1), 1.0f).SetDelay(0.5f).OnComplete([&] { ++completions; });
    Tweens::Float(0.0f, 1.0f, 1.0f, [&](float v) { linked = v; }).LinkTo(fish).OnComplete([&] { ++completions; });
    Step(3);
    EXPECT_EQ(updates, 3);
    const float linkedAtDestroy = linked;

    engine.GetScene().Destroy(fish);  // the child goes with it
    // The handles report the end right after Destroy, with no frame in between, so code holding
    // one can rely on it at once.
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(fin.IsActive());
    EXPECT_FALSE(waiting.IsActive());
    EXPECT_EQ(Tweens::RunningCount(), 0u);
    h.Kill(true);  // nothing to complete on a destroyed object
    // This must stay before the next Step: the pointer may still be passed here because the object
    // is freed only at the end of the coming frame.
    EXPECT_EQ(Tweens::Kill(fish, true), 0);

    // 40 frames outlast even the delayed tween, which would have needed 0.5 s + 1 s = 30 frames,
    // so a leftover callback would show up here.
    Step(40);  // the object is freed at the end of the first of these frames
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(linked, linkedAtDestroy);
    EXPECT_EQ(Tweens::RunningCount(), 0u);
}

TEST_F(TweenTest, StartingOnADestroyedOrMissingObjectStartsNothing) {
    eng::LogCapture log;
    EXPECT_FALSE(Tweens::Move(nullptr, Vec3(1.0f), 1.0f).IsActive());
    EXPECT_TRUE(log.Contains("Tweens::Move: no object"));
    eng::SceneObject* gone = Make("gone");
    engine.GetScene().Destroy(gone);
    // No frame has run since Destroy, so the object still exists and the log line can give its
    // name. The handle returned is inactive, as it is for a null object.
    EXPECT_FALSE(Tweens::Scale(gone, Vec3(1.0f), 1.0f).IsActive());
    EXPECT_TRUE(log.Contains("gone is destroyed"));
    EXPECT_EQ(Tweens::RunningCount(), 0u);
}

TEST_F(TweenTest, InactiveTargetKeepsRunning) {
    eng::SceneObject* tile = Make("tile");
    int completions = 0;
    Tweens::Scale(tile, Vec3(2.0f), 0.5f).OnComplete([&] { ++completions; });
    // Deactivating differs from destroying: the tween goes on writing to the object and completes
    // on time after 10 * 0.05 = 0.5 s.
    tile->SetActive(false);
    Step(10);
    EXPECT_EQ(tile->LocalScale(), Vec3(2.0f));
    EXPECT_EQ(completions, 1);
}

// --- Transform kinds -----------------------------------------------------------------------

TEST_F(TweenTest, RotationTakesTheShortestTurn) {
    struct Turn {
        float fromYaw;
        float toYaw;
        float through;  // the yaw halfway
    };
    // The first two cases cross 0 degrees in opposite directions and the third crosses 180. In
    // each the short way is 20 degrees and the long way 340, so blending the raw yaw numbers would
    // fail.
    for (const Turn t : {Turn{350, 10, 0}, Turn{10, 350, 0}, Turn{170, -170, 180}}) {
        SCOPED_TRACE(t.fromYaw);
        eng::SceneObject* cam = Make("camera");
        cam->SetEulerAngles(Vec3(0, t.fromYaw, 0));
        Tweens::Rotate(cam, Vec3(0, t.toYaw, 0), 1.0f).SetEase(Ease::Linear);
        float widest = 0;
        for (int i = 0; i < 20; ++i) {
            Step(1);
            // The yaw read back may be written as 350 or as -10. DeltaAngle compares directions
            // instead of numbers, so either form passes.
            widest = std::max(widest, std::abs(eng::DeltaAngle(t.fromYaw, cam->EulerAngles().y)));
            // Index 9 is the tenth of 20 frames, half of the linear second.
            if (i == 9) {
                EXPECT_NEAR(eng::DeltaAngle(t.through, cam->EulerAngles().y), 0.0f, 0.01f);
            }
        }
        EXPECT_LE(widest, 20.01f);  // never the long way round
        EXPECT_NEAR(eng::DeltaAngle(t.toYaw, cam->EulerAngles().y), 0.0f, 0.01f);
    }
}

TEST_F(TweenTest, LocalRotationIsInTheParentsSpace) {
    eng::SceneObject* boat = Make("boat");
    boat->SetEulerAngles(Vec3(0, 90, 0));
    eng::SceneObject* flag = Make("flag", Vec3(0.0f), boat);
    Tweens::RotateLocal(flag, Vec3(0, 10, 0), 0.5f);
    Step(10);
    // A local yaw of 10 under a parent turned by 90 is 100 in the world, so the two checks
    // together tell local from world rotation.
    EXPECT_NEAR(eng::DeltaAngle(10, flag->LocalEulerAngles().y), 0.0f, 0.01f);
    EXPECT_NEAR(eng::DeltaAngle(100, flag->EulerAngles().y), 0.0f, 0.01f);
    // The world form sets the world rotation whatever the parent's.
    Tweens::Rotate(flag, Vec3(0, 30, 0), 0.5f);
    // To face 30 in the world, the flag has to end at 30 - 90 = -60 in the boat's space.
    Step(10);
    EXPECT_NEAR(eng::DeltaAngle(30, flag->EulerAngles().y), 0.0f, 0.01f);
}

TEST_F(TweenTest, LookAtTurnsTowardsThePointFixedWhenItStarts) {
    eng::SceneObject* player = Make("player");
    Tweens::LookAt(player, Vec3(10, 0, 0), 1.0f).SetEase(Ease::Linear);
    Step(10);
    // The turn is from +z to +x, 90 degrees; half of it points midway between the two axes.
    ExpectNear(player->Forward(), glm::normalize(Vec3(1, 0, 1)));
    // From here the point lies towards -x. A tween that worked out its target anew each frame
    // would end facing (-1, 0, 0) instead of +x.
    player->SetPosition(Vec3(20, 0, 0));  // walking on does not change the facing it turns to
    Step(10);
    ExpectNear(player->Forward(), Vec3(1, 0, 0));

    // Standing on the point: nothing to face, the rotation stays.
    player->SetEulerAngles(Vec3(0, 45, 0));
    const eng::Quat before = player->Rotation();
    Tweens::LookAt(player, player->Position(), 0.2f);
    Step(5);
    // A quaternion and its negative are the same rotation, so the absolute dot product is what
    // must be 1.
    EXPECT_NEAR(std::abs(glm::dot(before, player->Rotation())), 1.0f, 1e-5f);
}

TEST_F(TweenTest, ScaleAxisTweensRunSideBySide) {
    // The fish growth: each axis towards 5 with its own duration and curve.
    eng::SceneObject* fish = Make("fish2");
    const eng::Curve slow({{0.0f, 0.0f}, {0.5f, 0.3f}, {1.0f, 1.0f}});
    // Three tweens write to the same scale in each frame. That works only if each changes its own
    // axis and keeps the others; writing a whole vector from its own start would undo the progress
    // of the rest.
    Tweens::ScaleAxis(fish, Axis::X, 5.0f, 0.3f).SetEase(slow);
    Tweens::ScaleAxis(fish, Axis::Y, 5.0f, 0.2f).SetEase(Ease::Linear);
    Tweens::ScaleAxis(fish, Axis::Z, 5.0f, 0.2f).SetEase(Ease::Linear);
    Step(3);  // 0.15 s: x is at its curve's halfway mark, y and z three quarters
    // x is 1 + 4 * 0.3 = 2.2 by the curve. y and z are at 0.15 / 0.2 = 0.75, so 1 + 4 * 0.75 = 4.
    EXPECT_NEAR(fish->LocalScale().x, 1.0f + 4.0f * 0.3f, 1e-4f);
    EXPECT_NEAR(fish->LocalScale().y, 4.0f, 1e-4f);
    EXPECT_NEAR(fish->LocalScale().z, 4.0f, 1e-4f);
    // The fourth frame reaches 0.2 s, the end for y and z; x needs two more frames to reach 0.3 s.
    Step(1);
    EXPECT_EQ(fish->LocalScale().y, 5.0f);
    EXPECT_EQ(fish->LocalScale().z, 5.0f);
    EXPECT_LT(fish->LocalScale().x, 5.0f);
    Step(2);
    EXPECT_EQ(fish->LocalScale(), Vec3(5.0f));
}

TEST_F(TweenTest, OneCoordinateOfThePositionLeavesTheOthersAlone) {
    eng::SceneObject* parent = Make("pond", Vec3(0, 10, 0));
    eng::SceneObject* fish = Make("fish", Vec3(1, 2, 3), parent);  // world (1, 12, 3)
    Tweens::MoveAxis(fish, Axis::Y, 14.0f, 0.5f);                   // the rise: world height + 2
    Tweens::MoveLocalAxis(fish, Axis::X, 4.0f, 0.5f).SetEase(Ease::InSine);
    // One tween works in world space and the other in the parent's, on the same object. World
    // height 14 is local height 4 because the pond sits at 10, and z stays at 3 in both.
    Step(10);
    ExpectNear(fish->Position(), Vec3(4, 14, 3));
    ExpectNear(fish->LocalPosition(), Vec3(4, 4, 3));
}

TEST_F(TweenTest, RelativeTargetsAreOffsetsFromTheStart) {
    eng::SceneObject* fish = Make("fish", Vec3(1, 1, 1));
    Tweens::Move(fish, Vec3(0, 2, 0), 0.5f).SetRelative();
    eng::SceneObject* box = Make("box");
    box->SetLocalScale(Vec3(2.0f));
    Tweens::ScaleAxis(box, Axis::Z, -0.5f, 0.5f).SetRelative();
    float gold = 10;
    // In this form the start comes from the getter, here 10, and the relative target of 5 is added
    // to it: 15. The scale axis above goes from 2 by -0.5 to 1.5.
    Tweens::Float([&] { return gold; }, [&](float v) { gold = v; }, 5.0f, 0.5f).SetRelative();
    Step(10);
    ExpectNear(fish->Position(), Vec3(1, 3, 1));
    ExpectNear(box->LocalScale(), Vec3(2, 2, 1.5f));
    EXPECT_NEAR(gold, 15.0f, 1e-5f);
}

TEST_F(TweenTest, MoveLocalFollowsTheParent) {
    eng::SceneObject* root = Make("GoldFlyRoot", Vec3(100, 0, 0));
    eng::SceneObject* coin = Make("coin", Vec3(0.0f), root);
    Tweens::MoveLocal(coin, Vec3(0, 5, 0), 0.5f);
    Step(5);
    // The parent jumps while the coin is on its way. Since the tween works in local space, the
    // coin is carried along and still ends 5 above the parent, at world (200, 5, 0).
    root->SetPosition(Vec3(200, 0, 0));
    Step(5);
    EXPECT_EQ(coin->LocalPosition(), Vec3(0, 5, 0));
    ExpectNear(coin->Position(), Vec3(200, 5, 0));
}

// --- Paths ---------------------------------------------------------------------------------

TEST_F(TweenTest, PathRunsFromTheObjectThroughEveryPointToTheLast) {
    const std::vector<Vec3> points = {{0, 0, 0}, {3, 4, 1}, {6, 0, 5}};
    eng::SceneObject* pellet = Make("pellet", points[0]);
    std::vector<Vec3> trail;
    int completions = 0;
    Tweens::Path(pellet, points, 0.5f, 10)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { trail.push_back(pellet->Position()); })
        .OnComplete([&] { ++completions; });
    // 200 frames of 0.0025 s fill the 0.5 s. The update callback runs once per frame, including
    // the final one, so the trail has 200 entries and its last is the end point.
    Step(200, 0.5f / 200);
    ASSERT_EQ(trail.size(), 200u);
    EXPECT_EQ(trail.back(), points.back());
    EXPECT_EQ(completions, 1);
    EXPECT_LT(glm::distance(trail.front(), points.front()), 0.1f);
    // Frames sample the path at fixed moments and will seldom hit the middle point exactly. If the
    // path does pass through it, the nearest sample lies within one step, so the longest step
    // serves as the limit.
    float nearest = 1e9f;
    float longestStep = 0;
    for (std::size_t i = 0; i < trail.size(); ++i) {
        nearest = std::min(nearest, glm::distance(trail[i], points[1]));
        if (i > 0) longestStep = std::max(longestStep, glm::distance(trail[i], trail[i - 1]));
    }
    EXPECT_LT(nearest, longestStep);  // within a frame's step of the middle point
    EXPECT_GT(longestStep, 0.0f);

    // An object somewhere else first travels to the first point.
    eng::SceneObject* fish = Make("fish", Vec3(-5, 0, 0));
    float nearStart = 1e9f;
    Tweens::Path(fish, points, 0.5f).OnUpdate([&] { nearStart = std::min(nearStart, glm::distance(fish->Position(), points[0])); });
    Step(200, 0.5f / 200);
    EXPECT_LT(nearStart, 0.2f);
    EXPECT_EQ(fish->Position(), points.back());
}

TEST_F(TweenTest, LocalPathRunsInTheParentsSpace) {
    eng::SceneObject* pond = Make("pond", Vec3(100, 0, 0));
    eng::SceneObject* fish = Make("fish", Vec3(0.0f), pond);
    eng::PathSettings settings;
    settings.local = true;
    // The points are read in the pond's space, so the fish ends at local (0, 0, 6), which is world
    // x = 100. Read as world points, they would leave it at world x = 0.
    Tweens::Path(fish, {{0, 0, 0}, {0, -2, 3}, {0, 0, 6}}, 0.5f, settings);
    Step(10);
    EXPECT_EQ(fish->LocalPosition(), Vec3(0, 0, 6));
    ExpectNear(fish->Position(), Vec3(100, 0, 6));
}

TEST_F(TweenTest, PathCanTurnTheObjectAlongItsWay) {
    eng::SceneObject* box = Make("box");
    eng::PathSettings settings;
    settings.orientToPath = true;
    Tweens::Path(box, {{0, 0, 0}, {10, 0, 0}}, 1.0f, settings).SetEase(Ease::Linear);
    // Checked a quarter of the way along, so the turning must happen during the run and not just
    // at its end.
    Step(5);
    ExpectNear(box->Forward(), Vec3(1, 0, 0));
    // Without the option the rotation is left alone.
    eng::SceneObject* other = Make("other");
    Tweens::Path(other, {{0, 0, 0}, {10, 0, 0}}, 1.0f);
    Step(5);
    ExpectNear(other->Forward(), Vec3(0, 0, 1));
}

TEST_F(TweenTest, PathInputIsChecked) {
    eng::LogCapture log;
    eng::SceneObject* pellet = Make("pellet");
    // An empty list has nowhere to go: the call logs the object's name and returns an inactive
    // handle.
    EXPECT_FALSE(Tweens::Path(pellet, {}, 1.0f).IsActive());
    EXPECT_TRUE(log.Contains("no points for pellet"));
    // Unlike an empty list, a resolution that is too low is reported but the tween still starts,
    // and it must reach the last point.
    EXPECT_TRUE(Tweens::Path(pellet, {{0, 0, 0}, {1, 0, 0}}, 0.2f, 0).IsActive());
    EXPECT_TRUE(log.Contains("resolution 0 is below 1"));
    Step(5);
    EXPECT_EQ(pellet->Position(), Vec3(1, 0, 0));
}

// --- Free values ---------------------------------------------------------------------------

TEST_F(TweenTest, FreeValuesStartFromTheGetterOrTheGivenStart) {
    float weight = 0.4f;
    Tweens::Float([&] { return weight; }, [&](float v) { weight = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
    weight = 0.9f;  // read when the tween started, not later
    // Halfway from the start of 0.4 to 1.0 is 0.7. Had the start been read after the change to
    // 0.9, it would be 0.95.
    Step(5);
    EXPECT_NEAR(weight, 0.7f, 1e-5f);

    Vec2 uv(0.0f);
    Vec3 color(0.0f);
    Vec4 tint(0.0f);
    // Two argument orders are in use: with a given start, the setter comes last; with a getter,
    // getter and setter come first, followed by the target and the duration. Five frames are half
    // of 0.5 s, so each value below is the midpoint.
    Tweens::Vector2(Vec2(1, 2), Vec2(3, 6), 0.5f, [&](Vec2 v) { uv = v; }).SetEase(Ease::Linear);
    Tweens::Vector3([] { return Vec3(1.0f); }, [&](Vec3 v) { color = v; }, Vec3(0, 1, 2), 0.5f).SetEase(Ease::Linear);
    Tweens::Vector4(Vec4(0.0f), Vec4(4.0f), 0.5f, [&](Vec4 v) { tint = v; }).SetEase(Ease::Linear);
    Step(5);
    EXPECT_NEAR(uv.x, 2.0f, 1e-5f);
    EXPECT_NEAR(uv.y, 4.0f, 1e-5f);
    ExpectNear(color, Vec3(0.5f, 1.0f, 1.5f));
    EXPECT_NEAR(tint.w, 2.0f, 1e-5f);
}

// --- The frame order -----------------------------------------------------------------------

// The shop sign: every frame it kills its tween and starts a new one towards full size.
class SignShow : public eng::Component {
public:
    eng::TweenHandle tween;
    // Counts the frames that started a new tween. The test compares it with its own frame count to
    // notice the first frame in which nothing was started.
    int restarts = 0;

protected:
    void Update() override {
        // The kill comes before the check, so no tween is left running once the sign has arrived.
        // In the first frame the handle is still empty, and killing through an empty handle does
        // nothing.
        tween.Kill();
        const Vec3 left = GameObject().LocalScale() - Vec3(1.0f);
        // The limit is on the squared length, so it stops within 1e-5 of full size. It is needed
        // because each restart covers only a share of what is left and would otherwise go on
        // shrinking the gap.
        if (glm::dot(left, left) < 1e-10f) return;
        tween = Tweens::Scale(&GameObject(), Vec3(1.0f), 0.3f);
        ++restarts;
    }
};

TEST_F(TweenTest, KilledAndRestartedEveryFrameItMovesAFractionOfTheRemainingWay) {
    eng::SceneObject* sign = Make("sign");
    sign->SetLocalScale(Vec3(0.0f));
    auto* show = sign->AddComponent<SignShow>();
    const float dt = 1.0f / 60;
    // One frame is 1/18 of the 0.3 s, and out-quad there gives 1 - (17/18) * (17/18), about 0.108.
    const float share = eng::EaseValue(Ease::OutQuad, dt / 0.3f);

    Step(1, dt);  // started in Update, advanced in the same frame's tweens phase
    EXPECT_NEAR(sign->LocalScale().x, share, 1e-6f);

    float previous = sign->LocalScale().x;
    int frames = 1;
    // The two counts stay equal as long as every frame restarts the tween. The cap of 1000 only
    // keeps a sign that never arrives from hanging the test; closing about 10.8 % of the gap per
    // frame takes a little over a hundred frames.
    while (show->restarts == frames && frames < 1000) {
        Step(1, dt);
        ++frames;
        const float now = sign->LocalScale().x;
        EXPECT_LE(now, 1.0f);
        if (show->restarts == frames) {
            EXPECT_GT(now, previous) << "frame " << frames;
            // The new tween starts from the current scale, so the gap shrinks by the same factor
            // in each frame: what is left is the previous gap times (1 - share), about 0.892.
            EXPECT_NEAR(1.0f - now, (1.0f - previous) * (1.0f - share), 1e-5f) << "frame " << frames;
        }
        previous = now;
        EXPECT_LE(Tweens::RunningCount(), 1u);
    }
    EXPECT_LT(frames, 1000);  // it arrives and stops restarting
    const Vec3 left = sign->LocalScale() - Vec3(1.0f);
    EXPECT_LT(glm::dot(left, left), 1e-10f);
}

// --- Callbacks that start and kill tweens --------------------------------------------------

TEST_F(TweenTest, CompletionsChainTweensOneFrameApart) {
    // The shop shake: each 0.1 s step starts when the one before it completes.
    eng::SceneObject* house = Make("Henhouse");
    // Frame numbers rather than times are recorded, because the check is about the frame in which
    // a newly started tween first advances.
    std::vector<std::uint64_t> ends;
    Tweens::ScaleAxis(house, Axis::X, 1.2f, 0.1f).SetEase(Ease::OutSine).OnComplete([&] {
        ends.push_back(eng::Time::FrameCount());
        Tweens::ScaleAxis(house, Axis::X, 0.8f, 0.1f).SetEase(Ease::InSine).OnComplete([&] {
            ends.push_back(eng::Time::FrameCount());
            Tweens::ScaleAxis(house, Axis::X, 1.0f, 0.1f).SetEase(Ease::OutSine).OnComplete([&] {
                ends.push_back(eng::Time::FrameCount());
            });
        });
    });
    // Two freed slots after the first step's: the later steps are placed there, behind the
    // running one in the pass, and must still wait for the next frame.
    const TweenHandle spareA = Tweens::Float(0.0f, 1.0f, 1.0f, [](float) {});
    const TweenHandle spareB = Tweens::Float(0.0f, 1.0f, 1.0f, [](float) {});
    spareA.Kill();
    spareB.Kill();
    Step(2);
    EXPECT_FLOAT_EQ(house->LocalScale().x, 1.2f);
    Step(10);
    // A tween started inside the pass waits for the next frame, so each step takes two frames.
    ASSERT_EQ(ends.size(), 3u);
    // A step that ends in frame n starts the next one, which advances in n + 1 and n + 2 and so
    // ends two frames later. Advancing it already in frame n would make the gap 1. A tween started
    // in a component's Update does advance in that same frame.
    EXPECT_EQ(ends[1] - ends[0], 2u);
    EXPECT_EQ(ends[2] - ends[1], 2u);
    EXPECT_FLOAT_EQ(house->LocalScale().x, 1.0f);
    EXPECT_EQ(Tweens::RunningCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnAndOtherTweens) {
    eng::SceneObject* a = Make("a");
    eng::SceneObject* b = Make("b");
    int completions = 0;

    // Kills itself from its update: stays where its first step put it.
    TweenHandle self;
    // The callback captures the handle variable by reference because the handle is assigned only
    // after the whole chain has been built. By the time a frame runs the callback, it refers to
    // this tween.
    self = Tweens::Move(a, Vec3(10, 0, 0), 1.0f).SetEase(Ease::Linear).OnUpdate([&] { self.Kill(); }).OnComplete([&] {
        ++completions;
    });
    // Kills a tween that comes later in the same pass: that one does not move this frame.
    TweenHandle victim;
    Tweens::Float(0.0f, 1.0f, 1.0f, [&](float) { victim.Kill(); });
    victim = Tweens::Move(b, Vec3(10, 0, 0), 1.0f).OnComplete([&] { ++completions; });
    // Replaces its own update callback from inside it.
    int firstCalls = 0;
    int secondCalls = 0;
    TweenHandle swap;
    swap = Tweens::Float(0.0f, 1.0f, 1.0f, [](float) {}).OnUpdate([&] {
        ++firstCalls;
        swap.OnUpdate([&] { ++secondCalls; });
    });

    // Completes itself from its own setter: one completion, no endless recursion.
    int setterCalls = 0;
    TweenHandle done;
    // Completing would normally write the end value through this same setter, which would call
    // Kill again. The setter must run once in total, and the 100 sets this completion apart from
    // the others, which add 1.
    done = Tweens::Float(0.0f, 1.0f, 1.0f, [&](float) {
               ++setterCalls;
               done.Kill(true);
           }).OnComplete([&] { completions += 100; });

    Step(1);
    EXPECT_EQ(setterCalls, 1);
    EXPECT_EQ(completions, 100);
    // Cleared so that the zero checked at the end speaks for the self-killed and the victim tween
    // alone.
    completions = 0;
    ExpectNear(a->Position(), Vec3(0.5f, 0, 0));
    EXPECT_EQ(b->Position(), Vec3(0.0f));
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(victim.IsActive());
    Step(40);
    ExpectNear(a->Position(), Vec3(0.5f, 0, 0));
    EXPECT_EQ(b->Position(), Vec3(0.0f));
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(firstCalls, 1);
    // The tween has 20 frames. The first calls the old callback, which replaces itself, and the
    // other 19 call the new one.
    EXPECT_EQ(secondCalls, 19);
}

TEST_F(TweenTest, HandlesAreWeakAndNeverReachAReusedSlot) {
    TweenHandle none;
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none);
    // Calls on a handle that refers to no tween do nothing, and the chained setters still return a
    // handle, so callers need no check first.
    none.Kill(true);
    none.SetEase(Ease::Linear).SetDelay(1.0f).OnComplete([] {});

    eng::SceneObject* coin = Make("coin");
    TweenHandle first = Tweens::Move(coin, Vec3(1, 0, 0), 0.1f);
    const TweenHandle copy = first;
    EXPECT_EQ(copy, first);
    Step(2);
    EXPECT_FALSE(copy.IsActive());
    // The next tween takes the freed slot; the old handle must not reach it.
    int secondDone = 0;
    int staleDone = 0;
    TweenHandle second = Tweens::Move(coin, Vec3(2, 0, 0), 0.1f).OnComplete([&] { ++secondDone; });
    EXPECT_FALSE(second == first);
    // The old handle is used to set a completion, change the easing and kill. If any of this
    // reached the new tween in the same slot, staleDone would rise or the second completion would
    // be lost.
    first.OnComplete([&] { ++staleDone; }).SetEase(Ease::InBounce);
    first.Kill();
    EXPECT_TRUE(second.IsActive());
    Step(2);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(staleDone, 0);
    EXPECT_EQ(coin->Position(), Vec3(2, 0, 0));
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndEndsOnlyItsTween) {
    eng::LogCapture log;
    eng::SceneObject* a = Make("a");
    eng::SceneObject* b = Make("b");
    int completions = 0;
    // The exception is thrown in the first frame. It must not escape from Step or stop the pass;
    // it ends this tween without a completion, and the single completion counted below belongs to
    // b.
    TweenHandle bad = Tweens::Move(a, Vec3(1, 0, 0), 0.5f).OnUpdate([] { throw std::runtime_error("bad view"); }).OnComplete([&] {
        ++completions;
    });
    Tweens::Move(b, Vec3(1, 0, 0), 0.5f).OnComplete([&] { ++completions; });
    Step(10);
    EXPECT_TRUE(log.Contains("Tween callback failed: bad view"));
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(b->Position(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, KillAllEndsEverything) {
    int completions = 0;
    for (int i = 0; i < 5; ++i) Tweens::Float(0.0f, 1.0f, 1.0f, [](float) {}).OnComplete([&] { ++completions; });
    // No frame has run, so these tweens are completed without ever having advanced.
    Tweens::KillAll(true);
    EXPECT_EQ(completions, 5);
    EXPECT_EQ(Tweens::RunningCount(), 0u);
}

// Uses TEST instead of the fixture, because the fixture would create an engine.
TEST(TweenWithoutEngine, StartsNothingAndSaysWhy) {
    eng::LogCapture log;
    float value = 0;
    EXPECT_FALSE(Tweens::Float(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).IsActive());
    EXPECT_TRUE(log.Contains("Tweens::Float: no engine is running"));
    // Counting and killing are harmless without an engine too, and both report 0.
    EXPECT_EQ(Tweens::RunningCount(), 0u);
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
}

}  // namespace
