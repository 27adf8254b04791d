#pragma once
// Turns SDL's game controller events into eng::Input's gamepad: the left stick and the named
// buttons of one pad. The first pad plugged in plays; another one waits until it is pulled out,
// then takes over. Plugging and pulling are logged. The stick's moves of one frame are folded
// into the last one, since the game reads the stick once per frame.
#include "platform/scene/Math.h"

#include <SDL.h>

#include <optional>
#include <set>
#include <string>

namespace eng {

class GamepadTranslator {
public:
    GamepadTranslator() = default;
    ~GamepadTranslator();
    GamepadTranslator(const GamepadTranslator&) = delete;
    GamepadTranslator& operator=(const GamepadTranslator&) = delete;

    // Starts SDL's game controller support; pads already plugged in arrive as device events.
    // False (with a warning) when SDL has none: the game plays without a pad.
    bool Open();
    void Close();
    void Handle(const SDL_Event& event);
    // Sends a folded stick move that is still waiting; call after the last event of a frame.
    void Flush();
    // Centres the stick and lets go of every held button (the window lost focus, or the pad
    // went away, so their events would never come).
    void ReleaseAll();

    // The pad that plays now, none when none does.
    std::optional<SDL_JoystickID> ActivePad() const;
    // The engine's name of an SDL controller button, empty for buttons the game has no name for.
    static std::string ButtonName(Uint8 button);
    // An SDL axis value as the engine's push: -1..1, +y up.
    static float AxisValue(Sint16 value);

private:
    void Added(int deviceIndex);
    void Removed(SDL_JoystickID id);
    void TakeWaitingPad();

    bool opened = false;
    SDL_GameController* active = nullptr;
    SDL_JoystickID activeId = -1;
    Vec2 stick{0};
    std::optional<Vec2> pendingStick;
    std::set<std::string> buttonsHeld;
};

}  // namespace eng
