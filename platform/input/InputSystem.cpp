/*
 * Queues injected input and turns it once per frame into state that can be polled and events that
 * listeners receive. The Queue functions check and normalise an event when it is injected, and the
 * constructor's hook later runs BeginFrame and then ApplyQueued. Held keys, held buttons and the
 * pointer position carry over between frames, while the pressed and released records last for one
 * frame. Changes are recorded on real transitions only, so a repeated down or a stray up leaves no
 * trace in them.
 */
#include "platform/input/InputSystem.h"

#include "platform/base/Log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

namespace eng {

InputSystem::InputSystem() {
    // The hook captures `this`, so the object must stay at one address and take the hook out
    // before it goes away.
    hook = Engine::Get().AddHook(
        FramePhase::Input,
        [this] {
            // Clearing has to come first: after ApplyQueued it would wipe the presses and releases
            // that were just recorded.
            BeginFrame();
            ApplyQueued();
        },
        HOOK_ORDER);
}

InputSystem::~InputSystem() {
    // The engine may already be gone at this point, and then there is nothing to unhook from.
    if (Engine::Exists()) Engine::Get().RemoveHook(hook);
}

std::string InputSystem::NormaliseKey(std::string_view name) {
    std::string key(name);
    // The cast matters because toupper is undefined for negative char values. "w" becomes "W",
    // while "Left" and an empty name pass unchanged.
    if (key.size() == 1) key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    return key;
}

bool InputSystem::IsPadButton(std::string_view name) {
    // Comparing with a string_view compares characters, not pointers. Case counts: "A" is a
    // button, "a" is not.
    return std::find(std::begin(PAD_BUTTONS), std::end(PAD_BUTTONS), name) != std::end(PAD_BUTTONS);
}

void InputSystem::QueuePointer(PointerAction action, Vec2 at) {
    InputEvent e;
    e.kind = InputEventKind::Pointer;
    e.action = action;
    e.value = at;
    queue.push_back(std::move(e));
}

void InputSystem::QueueKey(std::string_view name, bool down) {
    if (name.empty()) {
        Log::Warning("Input: key event without a key name, ignored");
        return;
    }
    InputEvent e;
    e.kind = InputEventKind::Key;
    e.name = NormaliseKey(name);
    e.down = down;
    queue.push_back(std::move(e));
}

void InputSystem::QueuePadStick(Vec2 push) {
    // A NaN would pass the length test in ApplyQueued and stay in padStick until the next push,
    // and an infinite push divided by its length would become NaN.
    if (!std::isfinite(push.x) || !std::isfinite(push.y)) {
        Log::Warning("Input: gamepad stick push that is not a number, ignored");
        return;
    }
    InputEvent e;
    e.kind = InputEventKind::PadStick;
    e.value = push;
    queue.push_back(std::move(e));
}

void InputSystem::QueuePadButton(std::string_view name, bool down) {
    if (!IsPadButton(name)) {
        Log::Warning("Input: unknown gamepad button \"" + std::string(name) + "\", ignored");
        return;
    }
    InputEvent e;
    e.kind = InputEventKind::PadButton;
    e.name = std::string(name);
    e.down = down;
    queue.push_back(std::move(e));
}

void InputSystem::Queue(const InputEvent& event) {
    // Recorded events pass the same checks as live ones. Names survive a second pass, since
    // normalising "W" gives "W" again.
    switch (event.kind) {
        case InputEventKind::Pointer: QueuePointer(event.action, event.value); break;
        case InputEventKind::Key: QueueKey(event.name, event.down); break;
        case InputEventKind::PadStick: QueuePadStick(event.value); break;
        case InputEventKind::PadButton: QueuePadButton(event.name, event.down); break;
    }
}

void InputSystem::BeginFrame() {
    // Events are only applied here, so the position now is where the last frame ended.
    previousFramePosition = position;
    // Only the one-frame records are reset here. Whatever is still held stays held until its up
    // event arrives.
    pressedThisFrame = false;
    releasedThisFrame = false;
    keysDownThisFrame.clear();
    keysUpThisFrame.clear();
    padDownThisFrame.clear();
    padUpThisFrame.clear();
}

void InputSystem::ApplyQueued() {
    // Swap out first: listeners that inject more events queue them for the next frame.
    std::vector<InputEvent> due;
    // The swap also keeps the loop below valid, because a push_back into the vector being walked
    // could move its storage.
    due.swap(queue);
    for (const InputEvent& e : due) {
        // The observer gets the event as queued, with the stick push not yet shortened, and also
        // hears events that then change nothing.
        if (observer) observer(e);
        switch (e.kind) {
            case InputEventKind::Pointer: ApplyPointer(e.action, e.value); break;
            case InputEventKind::Key: ApplyKey(e.name, e.down); break;
            case InputEventKind::PadStick: {
                // A square-gated stick reaches past 1 in its corners; full travel is 1 every way.
                const float length = glm::length(e.value);
                // A push of (1, 1) is about 1.414 long and becomes about (0.707, 0.707). Shorter
                // pushes, zero included, are kept without dividing.
                padStick = length > 1.0f ? e.value / length : e.value;
                break;
            }
            case InputEventKind::PadButton: ApplyPadButton(e.name, e.down); break;
        }
    }
}

void InputSystem::ApplyPointer(PointerAction action, Vec2 at) {
    PointerChange change;
    // This is the position before this one event, so several moves in a frame form a chain, unlike
    // previousFramePosition.
    change.previous = position;
    switch (action) {
        case PointerAction::Down:
            if (pointerDown) {
                // A second down without an up in between (two devices, a lost event):
                // keep the press going and treat it as a move.
                action = PointerAction::Move;
            } else {
                pointerDown = true;
                pressedThisFrame = true;
                pressPosition = at;
            }
            position = at;
            break;
        case PointerAction::Move:
            // A move to the same spot is dropped before any listener hears of it.
            if (at == position) return;
            position = at;
            break;
        case PointerAction::Up:
            // An up without a press is ignored. After a down and an up in one frame both flags are
            // set and pointerDown is false.
            if (!pointerDown) return;
            pointerDown = false;
            releasedThisFrame = true;
            break;
    }
    change.action = action;
    change.position = position;
    // Listeners may add or remove listeners while being called, so the loop walks a copy. One
    // removed during this event is still called for it.
    const auto snapshot = listeners;
    for (const Listener& l : snapshot) {
        try {
            l.fn(change);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a pointer listener: ") + e.what());
        }
    }
}

void InputSystem::ApplyKey(const std::string& key, bool down) {
    if (down) {
        // insert reports true only for a key that was not held, so auto-repeat does not count as a
        // new press.
        if (keysHeld.insert(key).second) keysDownThisFrame.insert(key);
    } else if (keysHeld.erase(key) > 0) {
        keysUpThisFrame.insert(key);
    }
}

void InputSystem::ApplyPadButton(const std::string& name, bool down) {
    // Works as ApplyKey does: a tap within one frame appears in both the down and the up set.
    if (down) {
        if (padHeld.insert(name).second) padDownThisFrame.insert(name);
    } else if (padHeld.erase(name) > 0) {
        padUpThisFrame.insert(name);
    }
}

InputSystem::ListenerId InputSystem::AddPointerListener(std::function<void(const PointerChange&)> listener) {
    // Ids count up from 1 and are not reused, so removing an id twice does nothing.
    const ListenerId id = nextListener++;
    listeners.push_back({id, std::move(listener)});
    return id;
}

void InputSystem::RemovePointerListener(ListenerId id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
}

// Key names are normalised on reading as well as on queueing, so both sides agree. Pad button
// names below must match exactly.
bool InputSystem::Key(std::string_view name) const { return keysHeld.contains(NormaliseKey(name)); }
bool InputSystem::KeyDown(std::string_view name) const { return keysDownThisFrame.contains(NormaliseKey(name)); }
bool InputSystem::KeyUp(std::string_view name) const { return keysUpThisFrame.contains(NormaliseKey(name)); }
bool InputSystem::PadButton(std::string_view name) const { return padHeld.contains(name); }
bool InputSystem::PadButtonDown(std::string_view name) const { return padDownThisFrame.contains(name); }
bool InputSystem::PadButtonUp(std::string_view name) const { return padUpThisFrame.contains(name); }

}  // namespace eng
