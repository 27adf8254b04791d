#pragma once
// What the gamepad's buttons do in play (its stick and d-pad walk through the joystick): A taps
// the action button the HUD offers (on the pause card, Resume), B closes the window open over
// play, Start or Back closes it too, or pauses when none is open, as Escape does. Reads the
// buttons pressed this frame in the input phase, after the joystick has had its turn.
#include "platform/scene/Engine.h"

class GamepadActions {
public:
    GamepadActions();
    ~GamepadActions();
    GamepadActions(const GamepadActions&) = delete;
    GamepadActions& operator=(const GamepadActions&) = delete;

private:
    void Step();
    eng::Engine::HookId hook = 0;
};
