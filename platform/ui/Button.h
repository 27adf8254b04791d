#pragma once
// A tappable element: a click (press and release over it) calls its listeners in the order
// they were added. A listener removed during a click is not called later in that click;
// one added during a click waits for the next. Listeners that capture scene objects should
// capture weak references (eng::Ref) and check them.
// While pressed or not interactable the element's own graphic is tinted darker.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/ui/PointerHandlers.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerExitHandler {
public:
    using ListenerId = std::uint64_t;
    using Listener = std::function<void()>;

    ListenerId AddListener(Listener listener);
    // False when no listener has that id.
    bool RemoveListener(ListenerId id);
    void RemoveAllListeners();
    std::size_t ListenerCount() const { return listeners.size(); }

    // Own flag; IsInteractable() also asks the canvas groups above and the active state.
    bool Interactable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }

    // Calls the listeners as a click would (when the button is active and interactable).
    // Returns whether it did.
    bool Click();

    // Colour factor for the element's own graphic: pressed, disabled or none.
    Vec4 Tint() const;
    bool TintEnabled() const { return tint; }
    void SetTintEnabled(bool on) { tint = on; }

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;

    // "interactable", "transition" ("colorTint" or "none").
    void LoadFields(const Fields& fields) override;

protected:
    void OnDisable() override;

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> listeners;
    ListenerId nextId = 1;
    bool interactable = true;
    bool pressed = false;
    bool tint = true;
};

}  // namespace eng
