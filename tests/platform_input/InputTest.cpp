/*
 * Feeds injected pointer and key events through the engine and reads back the resulting input
 * state. Injected events wait in a queue until engine.Step; during that step pointer listeners
 * hear the changes one by one, and afterwards the Input calls show how the frame ended. Press and
 * release edges last until the next step. The tests that step frames each build their own Engine,
 * so no held key or pointer carries over.
 */
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {
// The action's value indexes the names, so the enum must keep the order down, move, up.
// Coordinates are cut to whole numbers, which is exact for the values used here.
std::string Describe(const PointerChange& c) {
    const char* names[] = {"down", "move", "up"};
    return std::string(names[static_cast<int>(c.action)]) + "(" + std::to_string(static_cast<int>(c.position.x)) + "," +
           std::to_string(static_cast<int>(c.position.y)) + ")";
}
}  // namespace

TEST(Input, EventsWaitForTheNextInputPhaseAndArriveInOrder) {
    Engine engine;
    std::vector<std::string> seen;
    Engine::Get().Service<InputSystem>().AddPointerListener([&](const PointerChange& c) { seen.push_back(Describe(c)); });

    Input::InjectPointerDown({10, 20});
    Input::InjectPointerMove({15, 25});
    Input::InjectPointerUp();
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_TRUE(seen.empty());

    engine.Step(1.0f / 60);
    // The release is injected without a position and reports the last one, (15,25).
    EXPECT_EQ(seen, (std::vector<std::string>{"down(10,20)", "move(15,25)", "up(15,25)"}));
    // A down and an up in one frame: both edges are seen, the pointer ends up released.
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    EXPECT_FALSE(Input::PointerDown());
    // The press position outlives the release and the moves: it is still where the pointer went
    // down.
    EXPECT_EQ(Input::PressPosition(), Vec2(10, 20));

    engine.Step(1.0f / 60);
    EXPECT_FALSE(Input::PointerPressedThisFrame());
    EXPECT_FALSE(Input::PointerReleasedThisFrame());
}

// The state advances event by event, not all at once before the listeners run: the move still sees
// the pointer down, the release sees it up.
TEST(Input, ReadersSeeTheStateOfEachEventWhileItIsDispatched) {
    Engine engine;
    std::vector<bool> downDuring;
    std::vector<Vec2> positionDuring;
    Engine::Get().Service<InputSystem>().AddPointerListener([&](const PointerChange&) {
        downDuring.push_back(Input::PointerDown());
        positionDuring.push_back(Input::PointerPosition());
    });
    Input::InjectPointerDown({5, 5});
    Input::InjectPointerMove({50, 60});
    Input::InjectPointerUp();
    engine.Step(1.0f / 60);
    EXPECT_EQ(downDuring, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(positionDuring, (std::vector<Vec2>{{5, 5}, {50, 60}, {50, 60}}));
}

TEST(Input, PreviousPositionIsWhereTheLastFrameEnded) {
    Engine engine;
    Input::InjectPointerMove({100, 100});
    engine.Step(1.0f / 60);
    Input::InjectPointerMove({110, 90});
    Input::InjectPointerMove({130, 80});
    engine.Step(1.0f / 60);
    EXPECT_EQ(Input::PreviousPointerPosition(), Vec2(100, 100));
    EXPECT_EQ(Input::PointerPosition(), Vec2(130, 80));
    // Measured from the end of the last frame, not from the move before: 130 - 100 = 30 and 80 -
    // 100 = -20. The stop at (110, 90) does not count.
    EXPECT_EQ(Input::PointerDelta(), Vec2(30, -20));
    engine.Step(1.0f / 60);  // no movement
    EXPECT_EQ(Input::PointerDelta(), Vec2(0, 0));
}

TEST(Input, StrayPointerEventsKeepTheStateConsistent) {
    Engine engine;
    std::vector<std::string> seen;
    Engine::Get().Service<InputSystem>().AddPointerListener([&](const PointerChange& c) { seen.push_back(Describe(c)); });
    Input::InjectPointerUp();               // up with nothing pressed: dropped
    Input::InjectPointerDown({1, 1});
    Input::InjectPointerDown({4, 4});       // second down without an up: a move of the same press
    Input::InjectPointerMove({4, 4});       // no movement: dropped
    engine.Step(1.0f / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"down(1,1)", "move(4,4)"}));
    EXPECT_TRUE(Input::PointerDown());
    // The second down moved the pointer to (4, 4) but did not start a new press.
    EXPECT_EQ(Input::PressPosition(), Vec2(1, 1));
}

// An event injected by a listener waits for the next step, so a listener cannot prolong the
// dispatch it is called from. The down is heard in the first frame, its answering up in the
// second.
TEST(Input, ListenersThatInjectQueueForTheNextFrame) {
    Engine engine;
    int calls = 0;
    Engine::Get().Service<InputSystem>().AddPointerListener([&](const PointerChange& c) {
        ++calls;
        if (c.action == PointerAction::Down) Input::InjectPointerUp();
    });
    Input::InjectPointerDown({3, 3});
    engine.Step(1.0f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Input::PointerDown());
    engine.Step(1.0f / 60);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(Input::PointerDown());
}

TEST(Input, KeyEdgesLastOneFrameAndLettersIgnoreCase) {
    Engine engine;
    Input::InjectKey("w", true);
    Input::InjectKey("Space", true);
    engine.Step(1.0f / 60);
    EXPECT_TRUE(Input::GetKey("W"));
    EXPECT_TRUE(Input::GetKeyDown("w"));
    EXPECT_TRUE(Input::GetKeyDown("Space"));
    EXPECT_FALSE(Input::GetKey("space"));  // only single letters fold case

    Input::InjectKey("W", true);  // auto-repeat: still held, no second edge
    engine.Step(1.0f / 60);
    EXPECT_TRUE(Input::GetKey("W"));
    EXPECT_FALSE(Input::GetKeyDown("W"));

    Input::InjectKey("W", false);
    Input::InjectKey("Escape", false);  // released without a press: nothing
    engine.Step(1.0f / 60);
    EXPECT_FALSE(Input::GetKey("W"));
    EXPECT_TRUE(Input::GetKeyUp("W"));
    EXPECT_FALSE(Input::GetKeyUp("Escape"));
    engine.Step(1.0f / 60);
    EXPECT_FALSE(Input::GetKeyUp("W"));
    // Never released, so it is still held after four frames.
    EXPECT_TRUE(Input::GetKey("Space"));
}

TEST(Input, KeyPressedAndReleasedInOneFrameShowsBothEdges) {
    Engine engine;
    Input::InjectKey("Return", true);
    Input::InjectKey("Return", false);
    engine.Step(1.0f / 60);
    EXPECT_TRUE(Input::GetKeyDown("Return"));
    EXPECT_TRUE(Input::GetKeyUp("Return"));
    EXPECT_FALSE(Input::GetKey("Return"));
}

// No Engine exists in this test, so reads give the defaults, and the injected position must not
// show up in them.
TEST(Input, ReadingWithoutAnEngineIsHarmless) {
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_FALSE(Input::GetKey("A"));
    Input::InjectPointerDown({1, 2});  // warns, nothing else
    EXPECT_EQ(Input::PointerPosition(), Vec2(0, 0));
}

TEST(Screen, DefaultsToTheHeadlessSizeAndNeverGoesBelowOnePixel) {
    Engine engine;  // the display is the engine's: a fresh one starts at the defaults
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    // Both sizes are raised to 1, so neither zero nor a negative number is ever read back.
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::Width(), 1);
    EXPECT_EQ(Screen::Height(), 1);
    Screen::SetVSyncCount(-3);
    EXPECT_EQ(Screen::VSyncCount(), 0);
    Screen::SetSleepTimeout(-1);
    // Unlike the vsync count, a negative timeout is kept as given.
    EXPECT_EQ(Screen::SleepTimeout(), -1);
}
