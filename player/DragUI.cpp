/*
 * Lets the pointer drag a UI object. Pressing stores the object's position relative to the point
 * pressed, and dragging adds that difference to the new point, so the object does not jump to
 * centre itself under the pointer.
 */
#include "player/DragUI.h"

#include "platform/base/Log.h"
#include "platform/content/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiSystem.h"

void DragUI::LoadFields(const eng::Fields& fields) { parentPath = fields.String("parentRTF", ""); }

void DragUI::Awake() {
    eng::SceneObject* parent = GameObject().Parent();
    // An empty path selects the parent itself. If nothing is found, parentRTF stays unset and a
    // press leaves vec unchanged.
    eng::SceneObject* found = parent && !parentPath.empty() ? parent->Find(parentPath) : parent;
    if (!found) {
        eng::Log::Error("DragUI " + GameObject().Path() + ": no rectangle \"" + parentPath + "\" under its parent");
        return;
    }
    parentRTF = found->Ref();
}

void DragUI::OnPointerDown(const eng::PointerEvent& event) {
    eng::SceneObject* plane = parentRTF.Get();
    if (!plane) return;
    if (const auto point = eng::UiSystem::ScreenToWorldInRect(*plane, event.position))
        vec = GameObject().Position() - *point;
}

void DragUI::OnDrag(const eng::PointerEvent& event) {
    eng::SceneObject* parent = GameObject().Parent();
    if (!parent) return;
    if (const auto point = eng::UiSystem::ScreenToWorldInRect(*parent, event.position))
        GameObject().SetPosition(*point + vec);
}
