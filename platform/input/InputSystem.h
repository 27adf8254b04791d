#pragma once
// The per-engine state behind Input: the queue of injected events and the current and
// previous pointer, key and gamepad state. Its input-phase hook applies the queue in order,
// telling each pointer listener (the UI event system) about every event as it is applied,
// and an observer (a recording) about every event of any kind.
#include "platform/scene/Engine.h"
#include "platform/scene/Math.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class PointerAction : std::int32_t { Down = 0, Move = 1, Up = 2 };

enum class InputEventKind : std::int32_t { Pointer = 0, Key = 1, PadStick = 2, PadButton = 3 };

// One injected event, as it waits in the queue.
struct InputEvent {
    InputEventKind kind = InputEventKind::Pointer;
    PointerAction action = PointerAction::Move;  // pointer events
    Vec2 value{0};                               // pointer position in pixels, or the stick's push
    std::string name;                            // key or gamepad button
    bool down = false;                           // key or gamepad button
};

struct PointerChange {
    PointerAction action = PointerAction::Move;
    Vec2 position{0};  // pointer position after the change
    Vec2 previous{0};  // pointer position before it
};

class InputSystem {
public:
    using ListenerId = std::uint64_t;
    // Runs before every other input-phase hook, so they see this frame's state.
    static constexpr int HOOK_ORDER = -1000;

    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // An Up comes up wherever the pointer is when it is applied; `position` is ignored.
    void QueuePointer(PointerAction action, Vec2 position);
    void QueueKey(std::string_view name, bool down);
    // The gamepad's left stick, each axis -1..1 with +y up (a push longer than 1 counts as 1),
    // and its buttons by name (see PAD_BUTTONS; other names are ignored with a warning).
    void QueuePadStick(Vec2 push);
    void QueuePadButton(std::string_view name, bool down);
    // Any of the above, as a recording holds it.
    void Queue(const InputEvent& event);
    // Drops the events still waiting (a replay feeds its own instead of the devices').
    void ClearQueue() { queue.clear(); }
    // Called with every event as it is applied, before it takes effect; one observer at a time,
    // empty to stop.
    void SetObserver(std::function<void(const InputEvent&)> watcher) { observer = std::move(watcher); }
    // Applies the queue now (the input-phase hook calls it; tests may too).
    void ApplyQueued();

    // Called for each applied pointer event, in order. Listeners may inject more events;
    // those wait for the next frame.
    ListenerId AddPointerListener(std::function<void(const PointerChange&)> listener);
    void RemovePointerListener(ListenerId id);

    bool PointerDown() const { return pointerDown; }
    bool PressedThisFrame() const { return pressedThisFrame; }
    bool ReleasedThisFrame() const { return releasedThisFrame; }
    Vec2 PointerPosition() const { return position; }
    Vec2 PreviousPointerPosition() const { return previousFramePosition; }
    Vec2 PressPosition() const { return pressPosition; }

    bool Key(std::string_view name) const;
    bool KeyDown(std::string_view name) const;
    bool KeyUp(std::string_view name) const;

    Vec2 PadStick() const { return padStick; }
    bool PadButton(std::string_view name) const;
    bool PadButtonDown(std::string_view name) const;
    bool PadButtonUp(std::string_view name) const;

    // "w" and "W" are one key; other names are kept as given.
    static std::string NormaliseKey(std::string_view name);

    // The gamepad's buttons, in the layout of a common game controller.
    static constexpr const char* PAD_BUTTONS[] = {
        "A",          "B",           "X",      "Y",        "Back",     "Guide",    "Start",    "LeftStick",
        "RightStick", "LeftShoulder", "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
    static bool IsPadButton(std::string_view name);

private:
    struct Listener {
        ListenerId id;
        std::function<void(const PointerChange&)> fn;
    };
    void BeginFrame();
    void ApplyPointer(PointerAction action, Vec2 at);
    void ApplyKey(const std::string& key, bool down);
    void ApplyPadButton(const std::string& name, bool down);

    Engine::HookId hook = 0;
    std::vector<InputEvent> queue;
    std::function<void(const InputEvent&)> observer;
    std::vector<Listener> listeners;
    ListenerId nextListener = 1;

    bool pointerDown = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    Vec2 position{0};
    Vec2 previousFramePosition{0};
    Vec2 pressPosition{0};

    std::set<std::string, std::less<>> keysHeld;
    std::set<std::string, std::less<>> keysDownThisFrame;
    std::set<std::string, std::less<>> keysUpThisFrame;

    Vec2 padStick{0};
    std::set<std::string, std::less<>> padHeld;
    std::set<std::string, std::less<>> padDownThisFrame;
    std::set<std::string, std::less<>> padUpThisFrame;
};

}  // namespace eng
