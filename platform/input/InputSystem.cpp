/*
 * Collects injected events in a queue and turns them into per-frame input state. Once a frame the
 * hook first clears the one-frame flags and key sets, then applies the queued events in order;
 * pointer changes also go to the listeners, while keys only update the sets. Key names are
 * normalised both when queued and when read, so the two sides match.
 */
#include "platform/input/InputSystem.h"

#include "platform/base/Log.h"

#include <cctype>
#include <exception>

namespace eng {

InputSystem::InputSystem() {
    // The hook captures `this`, so it must be removed before the object dies. BeginFrame has to
    // run first: after ApplyQueued it would wipe the presses just recorded.
    hook = Engine::Get().AddHook(
        FramePhase::Input,
        [this] {
            BeginFrame();
            ApplyQueued();
        },
        HOOK_ORDER);
}

InputSystem::~InputSystem() {
    if (Engine::Exists()) Engine::Get().RemoveHook(hook);
}

std::string InputSystem::NormaliseKey(std::string_view name) {
    std::string key(name);
    // toupper is undefined for negative values, hence the cast through unsigned char.
    if (key.size() == 1) key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    return key;
}

void InputSystem::QueuePointer(PointerAction action, Vec2 at) {
    Queued q;
    q.action = action;
    q.position = at;
    queue.push_back(std::move(q));
}

void InputSystem::QueueKey(std::string_view name, bool down) {
    if (name.empty()) {
        Log::Warning("Input: key event without a key name, ignored");
        return;
    }
    Queued q;
    q.isKey = true;
    q.key = NormaliseKey(name);
    q.down = down;
    queue.push_back(std::move(q));
}

void InputSystem::BeginFrame() {
    // Events are only applied here, so the position now is where the last frame ended.
    previousFramePosition = position;
    pressedThisFrame = false;
    releasedThisFrame = false;
    keysDownThisFrame.clear();
    keysUpThisFrame.clear();
}

void InputSystem::ApplyQueued() {
    // Swap out first: listeners that inject more events queue them for the next frame.
    std::vector<Queued> due;
    due.swap(queue);
    for (const Queued& q : due) {
        if (q.isKey)
            ApplyKey(q.key, q.down);
        else
            ApplyPointer(q.action, q.position);
    }
}

void InputSystem::ApplyPointer(PointerAction action, Vec2 at) {
    PointerChange change;
    // Taken before the switch moves the pointer, so listeners get both ends of the step.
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
            // A move to the same spot is dropped and no listener hears of it.
            if (at == position) return;
            position = at;
            break;
        case PointerAction::Up:
            // An up without a press is ignored, so a release always pairs with an earlier down.
            if (!pointerDown) return;
            pointerDown = false;
            releasedThisFrame = true;
            break;
    }
    change.action = action;
    change.position = position;
    // Listeners may add or remove listeners while being called, so the loop runs over a copy. One
    // removed during this event can still be called for it; one added starts with the next event.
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
        // Repeated downs of a held key do not count as new presses. A down and up in one frame
        // leave KeyDown and KeyUp true but Key false.
        if (keysHeld.insert(key).second) keysDownThisFrame.insert(key);
    } else if (keysHeld.erase(key) > 0) {
        keysUpThisFrame.insert(key);
    }
}

InputSystem::ListenerId InputSystem::AddPointerListener(std::function<void(const PointerChange&)> listener) {
    const ListenerId id = nextListener++;
    listeners.push_back({id, std::move(listener)});
    return id;
}

void InputSystem::RemovePointerListener(ListenerId id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
}

bool InputSystem::Key(std::string_view name) const { return keysHeld.contains(NormaliseKey(name)); }
bool InputSystem::KeyDown(std::string_view name) const { return keysDownThisFrame.contains(NormaliseKey(name)); }
bool InputSystem::KeyUp(std::string_view name) const { return keysUpThisFrame.contains(NormaliseKey(name)); }

}  // namespace eng
