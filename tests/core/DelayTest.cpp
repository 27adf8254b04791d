/*
 * Checks delayed actions, which run as coroutines hosted by the CoDelegator object and advance
 * only when the engine is stepped. ToolMgr::DelayCallBack starts its routine itself, while
 * DelayProxy::CoDelay only builds one that must be handed to CoDelegator::Coroutine. The tests
 * therefore create an engine first, ask for a delay, and then step by hand.
 */
#include "core/delay/CoDelegator.h"
#include "core/delay/DelayProxy.h"
#include "core/delay/ToolMgr.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"

#include <gtest/gtest.h>

namespace {
constexpr float DT = 0.1f;
}

TEST(Delay, ZeroDelayRunsOnTheNextFrameNeverInsideTheCall) {
    eng::Engine engine;
    int runs = 0;
    ToolMgr::Instance().DelayCallBack([&] { ++runs; }, 0.0f);
    EXPECT_EQ(runs, 0);
    engine.Step(DT);
    EXPECT_EQ(runs, 1);
    engine.Step(DT);
    EXPECT_EQ(runs, 1);
}

TEST(Delay, RunsOnTheFirstFrameAtOrAfterItsDelay) {
    struct Case {
        float delay;
        std::uint64_t expectedFrame;  // frames of 0.1 s
    };
    // 0.45 s falls between frames 4 and 5 and runs on 5, 0.31 s likewise on 4, while 0.5 s and 0.1
    // s land on frames 5 and 1. The expected numbers count from a new engine for each case.
    for (const Case c : {Case{0.5f, 5}, Case{0.45f, 5}, Case{0.1f, 1}, Case{0.31f, 4}}) {
        eng::Engine engine;
        std::uint64_t ranAt = 0;
        ToolMgr::Instance().DelayCallBack([&] { ranAt = eng::Time::FrameCount(); }, c.delay);
        for (int i = 0; i < 10; ++i) engine.Step(DT);
        EXPECT_EQ(ranAt, c.expectedFrame) << "delay " << c.delay;
    }
}

TEST(Delay, EmptyActionRunsNothingAndReportsNothing) {
    eng::Engine engine;
    eng::LogCapture log;
    ToolMgr::Instance().DelayCallBack(nullptr, 0.1f);
    for (int i = 0; i < 3; ++i) engine.Step(DT);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST(Delay, FailingActionEndsOnlyItsOwnRoutine) {
    eng::Engine engine;
    eng::LogCapture log;
    int later = 0;
    ToolMgr::Instance().DelayCallBack([] { throw std::runtime_error("boom"); }, 0.1f);
    CoDelegator::Coroutine(DelayProxy::Instance().CoDelay(nullptr, 0.1f));  // absent action: fails
    ToolMgr::Instance().DelayCallBack([&] { ++later; }, 0.2f);
    for (int i = 0; i < 4; ++i) engine.Step(DT);
    EXPECT_EQ(later, 1);
    EXPECT_NE(log.IndexOf("boom"), eng::LogCapture::npos);
    int failures = 0;
    for (const auto& line : log.Lines())
        if (line.level == eng::LogLevel::Error) ++failures;
    // One error comes from the thrown exception and one from the empty action given to CoDelay;
    // DelayCallBack accepts an empty action silently.
    EXPECT_EQ(failures, 2);
}

TEST(Delay, CoDelayOutlivesTheObjectOfItsCaller) {
    eng::Engine engine;
    eng::SceneObject* caller = engine.GetScene().CreateObject("Caller");
    int runs = 0;
    CoDelegator::Coroutine(DelayProxy::Instance().CoDelay([&] { ++runs; }, 0.3f));
    // The routine is hosted by CoDelegator, so destroying this object does not stop it.
    engine.GetScene().Destroy(caller);
    for (int i = 0; i < 5; ++i) engine.Step(DT);
    EXPECT_EQ(runs, 1);
}

TEST(Delay, RoutinesStopWithTheirHost) {
    eng::Engine engine;
    int runs = 0;
    ToolMgr::Instance().DelayCallBack([&] { ++runs; }, 0.3f);
    // Destroys the host before 0.3 s have passed, so five frames later the action still has not
    // run.
    engine.GetScene().Destroy(&CoDelegator::Instance().GameObject());
    for (int i = 0; i < 5; ++i) engine.Step(DT);
    EXPECT_EQ(runs, 0);
}
