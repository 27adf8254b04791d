/*
 * Checks when coroutine routines resume as the engine steps, and what ends them early. The
 * routines record progress in a vector or counter owned by the test, which then steps frames of
 * 0.05 s and looks at how far they got.
 */
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {
// The routine keeps a reference, so the vector must still exist whenever it resumes.
Routine Steps(std::vector<std::string>& out) {
    out.push_back("first");
    co_await NextFrame{};
    out.push_back("second");
    co_await WaitSeconds{0.1f};
    out.push_back("third");
}
Routine Fails(int& reached) {
    co_await NextFrame{};
    ++reached;
    throw std::runtime_error("routine broke");
}
Routine Unscaled(int& done) {
    // The second argument makes the wait count unscaled time.
    co_await WaitSeconds{0.05f, true};
    ++done;
}
}  // namespace

TEST(Routines, FirstStepRunsAtOnceTheRestOnLaterFrames) {
    Engine engine;
    std::vector<std::string> out;
    engine.Routines().Start(Steps(out));
    EXPECT_EQ(out, (std::vector<std::string>{"first"}));
    // This step passes NextFrame and begins the 0.1 s wait, which then takes two more steps of
    // 0.05 s.
    engine.Step(0.05f);
    EXPECT_EQ(out.size(), 2u);
    engine.Step(0.05f);
    EXPECT_EQ(out.size(), 2u);
    engine.Step(0.05f);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST(Routines, AFailureIsLoggedAndEndsOnlyThatRoutine) {
    Engine engine;
    LogCapture log;
    int reached = 0;
    std::vector<std::string> out;
    engine.Routines().Start(Fails(reached));
    engine.Routines().Start(Steps(out));
    for (int i = 0; i < 5; ++i) engine.Step(0.05f);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_NE(log.IndexOf("routine broke"), LogCapture::npos);
}

TEST(Routines, StopWithTheirOwner) {
    Engine engine;
    std::vector<std::string> out;
    SceneObject* owner = engine.GetScene().CreateObject("Owner");
    // The reference ties the routine to its owner; destroying the owner before any step leaves
    // only the first entry.
    engine.Routines().Start(Steps(out), owner->Ref());
    engine.GetScene().Destroy(owner);
    for (int i = 0; i < 5; ++i) engine.Step(0.05f);
    EXPECT_EQ(out, (std::vector<std::string>{"first"}));
}

TEST(Routines, UnscaledWaitsRunAtTimeScaleZero) {
    Engine engine;
    int done = 0;
    std::vector<std::string> out;
    Time::SetTimeScale(0);
    engine.Routines().Start(Unscaled(done));
    engine.Routines().Start(Steps(out));
    for (int i = 0; i < 5; ++i) engine.Step(0.05f);
    EXPECT_EQ(done, 1);
    // NextFrame still resumes at scale zero, hence two entries.
    EXPECT_EQ(out.size(), 2u);  // the scaled wait never ends
}
