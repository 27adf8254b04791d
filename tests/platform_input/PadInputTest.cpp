// The gamepad as the input system holds it, and the observer a recording listens with.
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

TEST(PadInput, ButtonsAndTheStickWaitForTheNextInputPhaseAndButtonEdgesLastOneFrame) {
    Engine engine;
    Input::InjectPadStick({0.5f, -0.25f});
    Input::InjectPadButton("A", true);
    EXPECT_EQ(Input::PadStick(), Vec2(0, 0));
    EXPECT_FALSE(Input::GetPadButton("A"));

    engine.Step(1.0f / 60);
    EXPECT_EQ(Input::PadStick(), Vec2(0.5f, -0.25f));
    EXPECT_TRUE(Input::GetPadButton("A"));
    EXPECT_TRUE(Input::GetPadButtonDown("A"));

    Input::InjectPadButton("A", true);  // held: no second edge
    engine.Step(1.0f / 60);
    EXPECT_TRUE(Input::GetPadButton("A"));
    EXPECT_FALSE(Input::GetPadButtonDown("A"));

    Input::InjectPadButton("A", false);
    Input::InjectPadButton("Start", false);  // released without a press: nothing
    engine.Step(1.0f / 60);
    EXPECT_FALSE(Input::GetPadButton("A"));
    EXPECT_TRUE(Input::GetPadButtonUp("A"));
    EXPECT_FALSE(Input::GetPadButtonUp("Start"));
    engine.Step(1.0f / 60);
    EXPECT_FALSE(Input::GetPadButtonUp("A"));
    EXPECT_EQ(Input::PadStick(), Vec2(0.5f, -0.25f));  // the stick stays where it was left
}

TEST(PadInput, AStickPushReachesNoFurtherThanFullTravelAndUnknownButtonsAreIgnored) {
    Engine engine;
    LogCapture log;
    Input::InjectPadStick({1.0f, 1.0f});  // the corner of a square gate
    Input::InjectPadButton("Turbo", true);
    engine.Step(1.0f / 60);
    EXPECT_NEAR(glm::length(Input::PadStick()), 1.0f, 1e-6f);
    EXPECT_NEAR(Input::PadStick().x, Input::PadStick().y, 1e-6f);
    EXPECT_FALSE(Input::GetPadButton("Turbo"));
    EXPECT_TRUE(log.Contains("unknown gamepad button \"Turbo\""));

    Input::InjectPadStick({0.6f, 0.0f});  // inside full travel: as it is
    engine.Step(1.0f / 60);
    EXPECT_EQ(Input::PadStick(), Vec2(0.6f, 0.0f));
}

TEST(PadInput, TheObserverSeesEveryEventAsItIsAppliedAndAClearedQueueNone) {
    Engine engine;
    InputSystem& input = Engine::Get().Service<InputSystem>();
    std::vector<std::string> seen;
    std::vector<bool> pressedWhenSeen;
    input.SetObserver([&](const InputEvent& e) {
        pressedWhenSeen.push_back(Input::PointerDown());
        switch (e.kind) {
            case InputEventKind::Pointer: seen.push_back("pointer" + std::to_string(static_cast<int>(e.action))); break;
            case InputEventKind::Key: seen.push_back("key " + e.name + (e.down ? " down" : " up")); break;
            case InputEventKind::PadStick: seen.push_back("stick"); break;
            case InputEventKind::PadButton: seen.push_back("button " + e.name + (e.down ? " down" : " up")); break;
        }
    });
    Input::InjectPointerDown({1, 2});
    Input::InjectKey("w", true);
    Input::InjectPadStick({0, 1});
    Input::InjectPadButton("B", true);
    Input::InjectPointerUp();
    EXPECT_TRUE(seen.empty());
    engine.Step(1.0f / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"pointer0", "key W down", "stick", "button B down", "pointer2"}));
    // Seen before each takes effect: the down is not yet pressed, the up still is.
    EXPECT_EQ(pressedWhenSeen, (std::vector<bool>{false, true, true, true, true}));

    seen.clear();
    Input::InjectPadButton("B", false);
    input.ClearQueue();
    engine.Step(1.0f / 60);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(Input::GetPadButton("B"));

    // A recorded event queued as it is held is the same as the device's.
    InputEvent release;
    release.kind = InputEventKind::PadButton;
    release.name = "B";
    input.Queue(release);
    engine.Step(1.0f / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"button B up"}));
    EXPECT_TRUE(Input::GetPadButtonUp("B"));
}
