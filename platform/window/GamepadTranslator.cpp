/*
 * Keeps at most one SDL controller open and passes its left stick and buttons on to Input. Handle
 * sorts the events: device events open, close or replace the pad, axis events only update
 * pendingStick, and button changes go out at once, after any waiting stick move. stick and
 * buttonsHeld remember what Input was last told, so repeats are dropped. Open starts the SDL
 * subsystem these events come from, and Flush has to follow the last event of a frame, or the
 * final stick move stays behind.
 */
#include "platform/window/GamepadTranslator.h"

#include "platform/base/Log.h"
#include "platform/input/Input.h"

#include <algorithm>

namespace eng {

namespace {

std::string PadName(SDL_GameController* pad) {
    const char* name = pad ? SDL_GameControllerName(pad) : nullptr;
    return name && *name ? name : "unnamed gamepad";
}

}  // namespace

GamepadTranslator::~GamepadTranslator() { Close(); }

bool GamepadTranslator::Open() {
    // SDL counts the starts of a subsystem and Close gives back just one, so a second call must
    // not start it again.
    if (opened) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("No gamepad support (") + SDL_GetError() + "): the game plays without one");
        return false;
    }
    opened = true;
    return true;
}

void GamepadTranslator::Close() {
    if (!opened) return;
    // The pad has to be closed while the controller subsystem is still running.
    if (active) SDL_GameControllerClose(active);
    active = nullptr;
    activeId = -1;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    opened = false;
}

std::optional<SDL_JoystickID> GamepadTranslator::ActivePad() const {
    if (!active) return std::nullopt;
    return activeId;
}

std::string GamepadTranslator::ButtonName(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "A";
        case SDL_CONTROLLER_BUTTON_B: return "B";
        case SDL_CONTROLLER_BUTTON_X: return "X";
        case SDL_CONTROLLER_BUTTON_Y: return "Y";
        case SDL_CONTROLLER_BUTTON_BACK: return "Back";
        case SDL_CONTROLLER_BUTTON_GUIDE: return "Guide";
        case SDL_CONTROLLER_BUTTON_START: return "Start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "LeftStick";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "RightStick";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "LeftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "RightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "DpadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "DpadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "DpadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "DpadRight";
        default: return "";
    }
}

// -32768 / 32767 is about -1.00003, which max raises to -1; 16384 gives about 0.5.
float GamepadTranslator::AxisValue(Sint16 value) {
    // -32768 reaches one step further than +32767; both ends count as full travel.
    return std::max(-1.0f, static_cast<float>(value) / 32767.0f);
}

void GamepadTranslator::Added(int deviceIndex) {
    // The new pad is not opened or remembered here; TakeWaitingPad finds it later in SDL's device
    // list.
    if (active) {
        const char* name = SDL_GameControllerNameForIndex(deviceIndex);
        Log::Info(std::string("Gamepad connected: ") + (name && *name ? name : "unnamed gamepad") +
                  " (waiting: another gamepad plays)");
        return;
    }
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warning(std::string("Gamepad connected but cannot be opened: ") + SDL_GetError());
        return;
    }
    active = pad;
    // Device indexes shift as pads come and go, so the instance id is kept: later events name the
    // pad by it.
    activeId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    Log::Info("Gamepad connected: " + PadName(pad));
}

void GamepadTranslator::Removed(SDL_JoystickID id) {
    if (!active || id != activeId) return;  // a waiting pad went: nothing played with it
    // SDL has centred the pad's stick and let go of its buttons just before, in events of their own.
    Log::Info("Gamepad disconnected: " + PadName(active));
    SDL_GameControllerClose(active);
    active = nullptr;
    activeId = -1;
    TakeWaitingPad();
}

void GamepadTranslator::TakeWaitingPad() {
    // The first controller that opens wins. When none does, active stays null and the next pad
    // added plays at once.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (!pad) continue;
        active = pad;
        activeId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        Log::Info("Gamepad takes over: " + PadName(pad));
        return;
    }
}

void GamepadTranslator::Flush() {
    // Only a net change is sent: a stick that goes from 0 to 0.5 and back to 0 between two flushes
    // sends nothing.
    if (pendingStick && *pendingStick != stick) {
        stick = *pendingStick;
        Input::InjectPadStick(stick);
    }
    pendingStick.reset();
}

void GamepadTranslator::ReleaseAll() {
    // Overwrites a move still waiting, so an old push cannot arrive after the release.
    pendingStick = Vec2(0);
    Flush();
    for (const std::string& name : std::set<std::string>(buttonsHeld)) Input::InjectPadButton(name, false);
    buttonsHeld.clear();
}

void GamepadTranslator::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is an index into the device list; for a removed one it is
            // an instance id.
            Added(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            Removed(e.cdevice.which);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            if (!active || e.caxis.which != activeId) return;
            // Each event carries one axis, so it builds on the waiting move: x at 16384, then y at
            // -32767, folds into about (0.5, 1).
            Vec2 next = pendingStick.value_or(stick);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) next.x = AxisValue(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) next.y = -AxisValue(e.caxis.value);  // SDL's y is down
            else return;
            pendingStick = next;
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!active || e.cbutton.which != activeId) return;
            const std::string name = ButtonName(e.cbutton.button);
            if (name.empty()) return;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            // Drops repeats, and also the real release of a button that ReleaseAll has already let
            // go.
            if (down == buttonsHeld.contains(name)) return;
            Flush();  // the stick's move before the press arrives first, as it happened
            if (down) buttonsHeld.insert(name);
            else buttonsHeld.erase(name);
            Input::InjectPadButton(name, down);
            return;
        }
        default:
            return;
    }
}

}  // namespace eng
