/*
 * Runs as an input-phase engine hook for as long as the object lives: the constructor adds Step
 * and the destructor takes it out. Step turns the presses of one frame into at most one action.
 * Which one depends on the window, if there is one, that lies over the play HUD.
 */
#include "app/GamepadActions.h"

#include "app/FarmCommands.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "ui/BattleWindow.h"
#include "ui/PauseWindow.h"
#include "ui/window/WindowMgr.h"

#include <optional>
#include <string>

namespace {

// After the joystick's step (which follows the input system's).
constexpr int HOOK_ORDER = eng::InputSystem::HOOK_ORDER + 200;

// The window opened last over the play HUD, none while play shows alone (or the HUD is not open).
std::optional<std::string> WindowOverPlay() {
    const BattleWindow* hud = BattleWindow::Instance();
    if (!hud || !hud->hasOpen) return std::nullopt;
    const auto& open = WindowMgr::Instance().openList;
    // Walks from the back, where the newest window stands, and skips the HUD's own entry.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (*it != "BattleWindow") return *it;
    return std::nullopt;
}

}  // namespace

GamepadActions::GamepadActions() {
    hook = eng::Engine::Get().AddHook(eng::FramePhase::Input, [this] { Step(); }, HOOK_ORDER);
}

GamepadActions::~GamepadActions() {
    if (eng::Engine::Exists()) eng::Engine::Get().RemoveHook(hook);
}

void GamepadActions::Step() {
    using eng::Input;
    const bool a = Input::GetPadButtonDown("A");
    const bool b = Input::GetPadButtonDown("B");
    const bool menu = Input::GetPadButtonDown("Start") || Input::GetPadButtonDown("Back");
    if (!a && !b && !menu) return;
    const std::optional<std::string> over = WindowOverPlay();
    // A wins over the other buttons pressed in the same frame: with a window other than the pause
    // card open, A does nothing and a B pressed with it is dropped.
    if (a) {
        if (over == "PauseWindow") {
            PauseWindow::ResumeGame();
        } else if (!over) {
            if (eng::Button* button = OfferedButton()) button->Click();
        }
    } else if (over) {
        WindowMgr::Instance().CloseWindow(*over);
    } else if (menu) {
        PauseWindow::PauseGame();
    }
}
