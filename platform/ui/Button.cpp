/*
 * Holds a button's click listeners and decides when a click may run them. Pointer events maintain
 * the pressed flag, and OnPointerClick goes through the same Click that code can call directly.
 * Tint and IsInteractable are worked out from the current flags and canvas groups on each call, so
 * no cached state needs refreshing.
 */
#include "platform/ui/Button.h"

#include "platform/base/Log.h"
#include "platform/content/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <exception>

namespace eng {

namespace {
const Vec4 PRESSED_TINT{0.78f, 0.78f, 0.78f, 1.0f};
const Vec4 DISABLED_TINT{0.78f, 0.78f, 0.78f, 0.5f};
}  // namespace

// Ids count up from 1 and are not reused after a removal, so an old id cannot remove a later
// listener.
Button::ListenerId Button::AddListener(Listener listener) {
    const ListenerId id = nextId++;
    listeners.push_back({id, std::move(listener)});
    return id;
}

bool Button::RemoveListener(ListenerId id) {
    return std::erase_if(listeners, [id](const Entry& e) { return e.id == id; }) > 0;
}

void Button::RemoveAllListeners() { listeners.clear(); }

bool Button::IsInteractable() const {
    if (!interactable) return false;
    for (const SceneObject* o = &GameObject(); o; o = o->Parent()) {
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        // A blocking group is tested before its ignore flag: it disables the button even if it
        // ignores its parents. The flag only stops the walk from reaching groups further up.
        if (!group->Interactable()) return false;
        if (group->IgnoreParentGroups()) break;
    }
    return true;
}

bool Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return false;
    // Walk by id: a listener may add or remove listeners (even itself) while we run.
    std::vector<ListenerId> due;
    due.reserve(listeners.size());
    for (const Entry& e : listeners) due.push_back(e.id);
    // Taken before any listener runs, because the object may be gone by the time an exception is
    // logged.
    const std::string where = GameObject().Path();
    auto self = RefAs<Button>();
    for (ListenerId id : due) {
        if (!self) break;  // a listener destroyed the button
        // Looked up afresh each round, since a listener may have changed the vector and
        // invalidated iterators.
        auto it = std::find_if(listeners.begin(), listeners.end(), [id](const Entry& e) { return e.id == id; });
        if (it == listeners.end()) continue;
        const Listener fn = it->fn;  // copy: the entry may go away while it runs
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error("Exception in a click listener of " + where + ": " + e.what());
        }
    }
    return true;
}

Vec4 Button::Tint() const {
    if (!tint) return Vec4(1);
    // Not interactable wins over pressed, for instance when a group is blocked mid-press.
    if (!IsInteractable()) return DISABLED_TINT;
    return pressed ? PRESSED_TINT : Vec4(1);
}

void Button::OnPointerDown(const PointerEvent&) { pressed = IsInteractable(); }
void Button::OnPointerUp(const PointerEvent&) { pressed = false; }
void Button::OnPointerClick(const PointerEvent&) { Click(); }
// Moving back over the button does not restore the pressed look; only a new press does.
void Button::OnPointerExit(const PointerEvent&) { pressed = false; }
void Button::OnDisable() { pressed = false; }

void Button::LoadFields(const Fields& fields) {
    interactable = fields.Bool("interactable", true);
    const std::string transition = fields.String("transition", "colorTint");
    if (transition == "colorTint")
        tint = true;
    else if (transition == "none")
        tint = false;
    else
        fields.Fail("transition", "expected \"colorTint\" or \"none\", found \"" + transition + "\"");
}

}  // namespace eng
