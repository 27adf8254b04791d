#pragma once
// The autoplayer's finger: the one injected pointer a player's finger would be, on the HUD's
// joystick (a drag from the joystick's press point towards where the farmer should go, as the
// scenario driver's `walk` does) or on an action button (a press and release at its centre).
// Events go out once a frame, from the bot's step, and reach the game in the next frame.
#include "platform/scene/Math.h"

#include <string_view>

class BotHands {
public:
    // Pushes the joystick towards the world direction (x, z), pressing first if the finger is
    // up; false while the HUD has no joystick to press.
    bool Steer(eng::Vec2 direction);
    // Lifts the finger off the joystick (nothing when it is up).
    void Release();
    // Presses and releases at the centre of the HUD's button for the action ("Scatter",
    // "Feed", "Catch"); lifts the finger off the joystick first and taps in the next frame.
    // True once the tap has gone out.
    bool Tap(std::string_view action);
    bool Down() const { return pressed; }

private:
    bool pressed = false;
    bool moved = false;  // a drag has gone out since the press
    eng::Vec2 press{0};
};
