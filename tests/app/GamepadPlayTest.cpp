// The gamepad in play, through SDL's virtual joystick and the same translator the game window
// uses: the stick walks as a drag does (with the joystick's 20-pixel dead zone), A taps the
// button on offer, Start pauses, B closes the window over play.
#include "tests/support/ShellCommand.h"
#include "../support/ShippedGame.h"
#include "app/FarmCommands.h"
#include "app/GamepadActions.h"
#include "app/PlayerWalkCommand.h"
#include "app/ScenarioDriver.h"
#include "platform/base/Log.h"
#include "platform/input/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/window/GamepadTranslator.h"
#include "player/PlayerMgr.h"
#include "player/PressProxy.h"
#include "ui/PauseWindow.h"
#include "ui/window/BaseWindow.h"
#include "ui/window/WindowMgr.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

class GamepadPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shippedgame::UseShippedContent());
        eng::Screen::SetSize(540, 960);  // the headless game's screen
        ASSERT_TRUE(pads.Open()) << SDL_GetError();
        ASSERT_TRUE(shippedgame::StartGame(engine));
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        Frames(1);
        pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        ASSERT_NE(pad, nullptr);
        AddFarmCommands(driver);
        AddPlayerWalkCommand(driver);
    }
    void TearDown() override {
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        pads.Close();
    }

    // Frames as the game window runs them: SDL's events first, then the step.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            SDL_PumpEvents();
            SDL_Event e;
            while (SDL_PollEvent(&e)) pads.Handle(e);
            pads.Flush();
            engine.Step(shippedgame::FRAME);
        }
    }
    // A push of the left stick, -1..1 each way with +y up (SDL's own axis grows downwards).
    void Stick(float x, float y) {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-y * 32767));
    }
    // Presses and releases a button over two frames.
    void Press(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(pad, button, 1);
        Frames(1);
        SDL_JoystickSetVirtualButton(pad, button, 0);
        Frames(1);
    }
    void Run(const std::string& script) {
        driver.LoadText(script);
        while (driver.BeforeFrame()) Frames(1);
        ASSERT_EQ(driver.ExitCode(), 0) << out.str();
    }
    nlohmann::json State() { return GameState(); }
    static eng::Vec3 Farmer() { return PlayerMgr::Instance().ItemView()->ItemGO.Get()->Position(); }

    eng::Engine engine;
    GamepadActions actions;
    eng::GamepadTranslator pads;
    SDL_Joystick* pad = nullptr;
    std::ostringstream out;
    ScenarioDriver driver{out};
};

// Where the farmer stands after a fresh start and 30 frames of a pointer pressed at `press` and
// dragged 120 pixels right, as the game binary plays it.
eng::Vec3 FarmerAfterADragRight(eng::Vec2 press) {
    const std::string script = std::string(testing::TempDir()) + "/drag-" + std::to_string(::getpid()) + ".txt";
    const std::string data = std::string(testing::TempDir()) + "/drag-data-" + std::to_string(::getpid());
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        const std::string x = std::to_string(press.x), y = std::to_string(press.y), right = std::to_string(press.x + 120);
        std::fputs(("frames 60\npointer down " + x + " " + y + "\npointer move " + right + " " + y + "\nframes 30\nstate\n").c_str(),
                   f);
        std::fclose(f);
    }
    const std::string command = std::string(FISHFARM_BINARY) + " --headless --script " + script + " --data-dir " + data +
                                " 2>/dev/null";
    const std::string output = test_support::RunCommand(command).out;
    std::remove(script.c_str());
    std::filesystem::remove_all(data);
    const auto line = output.substr(0, output.find('\n'));
    const auto position = nlohmann::json::parse(line)["state"]["player"]["position"];
    return {position[0].get<float>(), position[1].get<float>(), position[2].get<float>()};
}

}  // namespace

TEST_F(GamepadPlay, AFullPushOfTheStickWalksTheFarmerExactlyAsA120PixelDragDoes) {
    const auto press = JoystickPressPoint();  // where the walk command presses: low on the joystick area
    ASSERT_TRUE(press);
    const eng::Vec3 dragged = FarmerAfterADragRight(*press);
    ASSERT_GT(dragged.x, 2.5f + 4.0f) << "the drag itself did not walk";
    // The same frames as the binary: 60 after the start, then 30 pushed.
    Frames(58);
    Stick(1, 0);
    Frames(30);
    EXPECT_EQ(Farmer(), dragged);
    EXPECT_TRUE(PressProxy::Pressing);
    EXPECT_FLOAT_EQ(PressProxy::targetAngle, 90.0f);
}

TEST_F(GamepadPlay, APushInsideTheTwentyPixelDeadZoneStandsStillAndOneJustPastItWalks) {
    Frames(60);
    const eng::Vec3 start = Farmer();
    // Full travel is the keys' 120-pixel drag, so the dead zone ends a sixth of the way out.
    Stick(0.16f, 0);  // 19.2 pixels
    Frames(30);
    EXPECT_EQ(Farmer(), start);
    EXPECT_FALSE(PressProxy::Pressing);
    EXPECT_EQ(State()["player"]["state"], "Idle");

    Stick(0.17f, 0);  // 20.4 pixels
    Frames(30);
    EXPECT_GT(Farmer().x, start.x + 1.0f);
    EXPECT_EQ(State()["player"]["state"], "Move");

    // Back to rest: the farmer stops where he is.
    Stick(0, 0);
    Frames(2);
    const eng::Vec3 stopped = Farmer();
    Frames(30);
    EXPECT_EQ(Farmer(), stopped);
    EXPECT_EQ(State()["player"]["state"], "Idle");
}

TEST_F(GamepadPlay, TheStickPushedUpWalksTheFarmerAwayFromTheCamera) {
    Frames(60);
    const eng::Vec3 start = Farmer();
    Stick(0, 1);
    Frames(30);
    EXPECT_GT(Farmer().z, start.z + 4.0f);
    EXPECT_NEAR(Farmer().x, start.x, 0.01f);
}

TEST_F(GamepadPlay, AScattersAtPondTwoNoughtOnlyWithNoWindowOverItAndStartPausesUntilBClosesThePauseCard) {
    Run("frames 2\nwalk -6 -20\n");
    ASSERT_EQ(State()["player"]["offer"], "Scatter");
    ASSERT_EQ(State()["player"]["fishpond"], "2-0-1-1");
    // With the settings open over play, A taps nothing under them; B closes them.
    WindowMgr::Instance().OpenWindow("SettingWindow");
    Frames(2);
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(State()["player"]["state"], "Idle");
    Press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(WindowMgr::Instance().GetWindow("SettingWindow")->hasOpen);
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(State()["player"]["state"], "Scatter");

    Press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(PauseWindow::IsPaused());
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
    const double pausedAt = eng::Time::TimeSinceStart();
    Frames(30);
    EXPECT_EQ(eng::Time::TimeSinceStart(), pausedAt);  // nothing on the farm moves
    Press(SDL_CONTROLLER_BUTTON_A);  // on the pause card A presses Resume
    EXPECT_FALSE(PauseWindow::IsPaused());

    Press(SDL_CONTROLLER_BUTTON_BACK);
    ASSERT_TRUE(PauseWindow::IsPaused());
    Press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(PauseWindow::IsPaused());
    Frames(5);
    EXPECT_GT(eng::Time::TimeSinceStart(), pausedAt);
    EXPECT_EQ(State()["player"]["state"], "Scatter");  // the pause took nothing from the work in hand
}

TEST_F(GamepadPlay, BWithNoWindowOverPlayAndAWithNothingOnOfferDoNothing) {
    Frames(60);
    ASSERT_TRUE(State()["player"]["offer"].is_null());
    Press(SDL_CONTROLLER_BUTTON_B);
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(PauseWindow::IsPaused());
    EXPECT_EQ(State()["player"]["state"], "Idle");
}
