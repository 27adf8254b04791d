#pragma once
// The per-engine state behind Input: the queue of injected events and the current and
// previous pointer and key state. Its input-phase hook applies the queue in order, telling
// each pointer listener (the UI event system) about every event as it is applied.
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

    // "w" and "W" are one key; other names are kept as given.
    static std::string NormaliseKey(std::string_view name);

private:
    struct Queued {
        bool isKey = false;
        PointerAction action = PointerAction::Move;
        Vec2 position{0};
        std::string key;
        bool down = false;
    };
    struct Listener {
        ListenerId id;
        std::function<void(const PointerChange&)> fn;
    };
    void BeginFrame();
    void ApplyPointer(PointerAction action, Vec2 at);
    void ApplyKey(const std::string& key, bool down);

    Engine::HookId hook = 0;
    std::vector<Queued> queue;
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
};

}  // namespace eng
