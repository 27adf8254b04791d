/*
 * Forwards static calls to the running engine's InputSystem, so callers need no reference to it,
 * and holds no input state of its own. Injection goes through System, which warns and drops the
 * event when no engine exists. Otherwise the event joins a queue, and reads don't show it until
 * that queue is applied. Reads go through Reader, which stays silent without an engine and lets
 * them fall back to false or a zero vector.
 */
#include "platform/input/Input.h"

#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"

namespace eng {

namespace {
// Injection before any engine exists has nowhere to go; say so instead of crashing.
InputSystem* System(const char* what) {
    // The caller must test the result for null. `what` only names the dropped event in the
    // warning.
    if (!Engine::Exists()) {
        Log::Warning(std::string("Input: ") + what + " with no engine running, ignored");
        return nullptr;
    }
    return &Engine::Get().Service<InputSystem>();
}
const InputSystem* Reader() { return Engine::Exists() ? &Engine::Get().Service<InputSystem>() : nullptr; }
}  // namespace

void Input::InjectPointerDown(Vec2 at) {
    if (auto* s = System("pointer down")) s->QueuePointer(PointerAction::Down, at);
}
void Input::InjectPointerMove(Vec2 at) {
    if (auto* s = System("pointer move")) s->QueuePointer(PointerAction::Move, at);
}
void Input::InjectPointerUp() {
    if (auto* s = System("pointer up")) s->QueuePointer(PointerAction::Up, Vec2(0));  // comes up where it is then
}
void Input::InjectKey(std::string_view name, bool down) {
    if (auto* s = System("key")) s->QueueKey(name, down);
}
void Input::InjectPadStick(Vec2 push) {
    if (auto* s = System("gamepad stick")) s->QueuePadStick(push);
}
void Input::InjectPadButton(std::string_view name, bool down) {
    if (auto* s = System("gamepad button")) s->QueuePadButton(name, down);
}

// Each read tests Reader for null before using it, so game code may poll before an engine exists.
bool Input::PointerDown() { return Reader() && Reader()->PointerDown(); }
bool Input::PointerPressedThisFrame() { return Reader() && Reader()->PressedThisFrame(); }
bool Input::PointerReleasedThisFrame() { return Reader() && Reader()->ReleasedThisFrame(); }
Vec2 Input::PointerPosition() { return Reader() ? Reader()->PointerPosition() : Vec2(0); }
Vec2 Input::PreviousPointerPosition() { return Reader() ? Reader()->PreviousPointerPosition() : Vec2(0); }
// Both positions are frame state, so the result stays the same until the queue is next applied:
// from (100, 50) to (110, 50) gives (10, 0).
Vec2 Input::PointerDelta() { return PointerPosition() - PreviousPointerPosition(); }
Vec2 Input::PressPosition() { return Reader() ? Reader()->PressPosition() : Vec2(0); }

bool Input::GetKey(std::string_view name) { return Reader() && Reader()->Key(name); }
bool Input::GetKeyDown(std::string_view name) { return Reader() && Reader()->KeyDown(name); }
bool Input::GetKeyUp(std::string_view name) { return Reader() && Reader()->KeyUp(name); }

Vec2 Input::PadStick() { return Reader() ? Reader()->PadStick() : Vec2(0); }
bool Input::GetPadButton(std::string_view name) { return Reader() && Reader()->PadButton(name); }
bool Input::GetPadButtonDown(std::string_view name) { return Reader() && Reader()->PadButtonDown(name); }
bool Input::GetPadButtonUp(std::string_view name) { return Reader() && Reader()->PadButtonUp(name); }

}  // namespace eng
