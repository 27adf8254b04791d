// SDL's game controllers as the game takes them, through SDL's virtual joystick: no device and
// no display needed.
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/window/GamepadTranslator.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace eng;

namespace {

class Gamepad : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pads.Open()) << SDL_GetError(); }
    void TearDown() override {
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        pads.Close();
    }

    // A virtual pad laid out as a game controller; its device index.
    int Plug() {
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        Frame();
        return index;
    }
    // The joystick SDL opened for the pad (the translator opens it as a controller).
    static SDL_Joystick* Stick(int index) { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index)); }

    // One frame: SDL's events to the translator, then the engine's step applies them.
    void Frame() {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads.Handle(e);
        pads.Flush();
        engine.Step(1.0f / 60);
    }

    Engine engine;
    GamepadTranslator pads;
};

}  // namespace

TEST_F(Gamepad, APluggedPadsStickAndButtonsReachTheInputWithUpMeaningUp) {
    LogCapture log;
    const int index = Plug();
    EXPECT_TRUE(log.Contains("Gamepad connected: Virtual Controller"));
    ASSERT_TRUE(pads.ActivePad());
    SDL_Joystick* stick = Stick(index);
    ASSERT_NE(stick, nullptr);

    // SDL's y grows downwards; the game's stick, like the screen, has +y up.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -16384);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
    Frame();
    EXPECT_NEAR(Input::PadStick().x, 1.0f / std::sqrt(1.0f + 0.25f), 1e-3f);  // (1, 0.5) brought back to full travel
    EXPECT_GT(Input::PadStick().y, 0.0f);
    EXPECT_TRUE(Input::GetPadButtonDown("A"));
    EXPECT_TRUE(Input::GetPadButton("Start"));

    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    Frame();
    EXPECT_EQ(Input::PadStick(), Vec2(-1.0f, 0.0f));  // SDL's extra step below -32767 is full travel too
    EXPECT_TRUE(Input::GetPadButtonUp("A"));
}

TEST_F(Gamepad, APadPulledOutMidPushLetsGoAndAWaitingPadTakesOver) {
    LogCapture log;
    const int first = Plug();
    SDL_Joystick* stick = Stick(first);
    ASSERT_NE(stick, nullptr);
    const SDL_JoystickID firstId = SDL_JoystickInstanceID(stick);
    Plug();  // a second pad waits while the first plays
    EXPECT_TRUE(log.Contains("(waiting: another gamepad plays)"));
    ASSERT_EQ(pads.ActivePad(), firstId);

    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
    Frame();
    ASSERT_GT(Input::PadStick().x, 0.9f);
    ASSERT_TRUE(Input::GetPadButton("B"));

    SDL_JoystickDetachVirtual(first);
    Frame();
    EXPECT_TRUE(log.Contains("Gamepad disconnected: Virtual Controller"));
    EXPECT_TRUE(log.Contains("Gamepad takes over: Virtual Controller"));
    EXPECT_EQ(Input::PadStick(), Vec2(0, 0));  // the farmer does not walk on with nobody pushing
    EXPECT_FALSE(Input::GetPadButton("B"));
    ASSERT_TRUE(pads.ActivePad());
    EXPECT_NE(*pads.ActivePad(), firstId);

    // The pad that took over plays.
    SDL_Joystick* second = SDL_JoystickFromInstanceID(*pads.ActivePad());
    ASSERT_NE(second, nullptr);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_Y, 1);
    Frame();
    EXPECT_TRUE(Input::GetPadButtonDown("Y"));
}

TEST_F(Gamepad, AWindowThatLosesTheFocusLetsGoOfTheStickAndTheButtons) {
    const int index = Plug();
    SDL_Joystick* stick = Stick(index);
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    Frame();
    ASSERT_TRUE(Input::GetPadButton("DpadUp"));
    pads.ReleaseAll();
    engine.Step(1.0f / 60);
    EXPECT_EQ(Input::PadStick(), Vec2(0, 0));
    EXPECT_FALSE(Input::GetPadButton("DpadUp"));
}
