#pragma once
// The one pointer (the mouse or the first finger), the keyboard and the gamepad, as the game
// reads them.
// Devices and the scenario driver inject events; they are queued and applied in order at the
// start of the next frame's input phase, so several events may arrive in one frame
// (a down and an up in the same frame still make a click).
// Screen pixels, (0, 0) at the bottom-left.
// Key names: "Left" "Right" "Up" "Down" "Space" "Escape" "Return" "F11" "F12", and letters and
// digits as single upper-case characters ("W", "7"); single letters are matched in either case.
// Gamepad buttons: "A" "B" "X" "Y" "Back" "Guide" "Start" "LeftStick" "RightStick"
// "LeftShoulder" "RightShoulder" "DpadUp" "DpadDown" "DpadLeft" "DpadRight"; the left stick's
// push is -1..1 on each axis, +x right and +y up, at most 1 long.
#include "platform/scene/Math.h"

#include <string_view>

namespace eng {

class Input {
public:
    // --- Injection (the window's event pump, the scenario driver) ------------------------
    static void InjectPointerDown(Vec2 screenPixels);
    static void InjectPointerMove(Vec2 screenPixels);
    static void InjectPointerUp();
    static void InjectKey(std::string_view name, bool down);
    static void InjectPadStick(Vec2 push);
    static void InjectPadButton(std::string_view name, bool down);

    // --- Reading -----------------------------------------------------------------------
    static bool PointerDown();
    // Pressed / released at some point of this frame (both can hold at once).
    static bool PointerPressedThisFrame();
    static bool PointerReleasedThisFrame();
    static Vec2 PointerPosition();
    // Where the pointer was at the end of the previous frame, and the move since then.
    static Vec2 PreviousPointerPosition();
    static Vec2 PointerDelta();
    // Where the current (or last) press started.
    static Vec2 PressPosition();

    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);

    static Vec2 PadStick();
    static bool GetPadButton(std::string_view name);
    static bool GetPadButtonDown(std::string_view name);
    static bool GetPadButtonUp(std::string_view name);
};

}  // namespace eng
