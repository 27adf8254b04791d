#pragma once
// The autoplayer's finger: the one injected pointer a player's finger would be, on the HUD's
// joystick (a drag from the joystick's press point towards where the farmer should go, as the
// scenario driver's `walk` does) or on an action button (a press and release at its centre).
// Events go out from the bot's step and reach the game in the next frame, in the order sent
// (a press with its drag, a lift with a tap, both in one frame).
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
    // "Feed", "Catch"), lifting the finger off the joystick first; false when the HUD has no
    // such button.
    bool Tap(std::string_view action);
    bool Down() const { return pressed; }
    // How many pointer events have gone out so far.
    int Events() const { return events; }

private:
    bool pressed = false;
    bool moved = false;  // a drag has gone out since the press
    int events = 0;
    eng::Vec2 press{0};
};
