#include "app/BotHands.h"

#include "app/PlayerWalkCommand.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "player/PressProxy.h"
#include "ui/BattleWindow.h"

#include <optional>

namespace {

eng::Button* ActionButton(std::string_view action) {
    BattleWindow* hud = BattleWindow::Instance();
    if (!hud) return nullptr;
    if (action == BattleWindow::SCATTER) return hud->btnScatter.Get();
    if (action == BattleWindow::FEED) return hud->btnFeed.Get();
    if (action == BattleWindow::CATCH) return hud->btnCatch.Get();
    return nullptr;
}

}  // namespace

bool BotHands::Steer(eng::Vec2 direction) {
    if (pressed && moved && !PressProxy::Pressing) {
        // A press the joystick did not take (the HUD still opening): lift and press again.
        Release();
        return true;
    }
    if (!pressed) {
        const std::optional<eng::Vec2> at = JoystickPressPoint();
        if (!at) return false;
        press = *at;
        eng::Input::InjectPointerDown(press);
        pressed = true;
        ++events;
    }
    // The drag goes out with the press, as a quick finger's would: the joystick takes both in
    // the same frame. Screen right is world +x and screen up is world +z.
    const float length = glm::length(direction);
    const eng::Vec2 d = length > 0 ? direction / length : eng::Vec2(0);
    eng::Input::InjectPointerMove(press + d * JOYSTICK_DRAG_PIXELS);
    moved = true;
    ++events;
    return true;
}

void BotHands::Release() {
    if (!pressed) return;
    eng::Input::InjectPointerUp();
    pressed = false;
    moved = false;
    ++events;
}

bool BotHands::Tap(std::string_view action) {
    eng::Button* button = ActionButton(action);
    eng::UiRect* rect = button ? button->GameObject().GetComponent<eng::UiRect>() : nullptr;
    if (!rect) return false;
    Release();  // off the joystick first, in the same frame
    const eng::Vec2 centre = rect->ScreenRect().Centre();
    eng::Input::InjectPointerDown(centre);
    eng::Input::InjectPointerUp();
    events += 2;
    return true;
}
