#pragma once
// Lets a UI element be dragged with the finger without jumping to it: the press keeps the
// offset from the finger to the element, and every drag places the element at the finger
// plus that offset.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/ui/PointerHandlers.h"

#include <string>

class DragUI : public eng::Component, public eng::PointerDownHandler, public eng::DragHandler {
public:
    eng::Vec3 vec{0};           // element position minus the projected press point
    eng::ObjectRef parentRTF;   // the rectangle in whose plane the press point is taken

    void OnPointerDown(const eng::PointerEvent& event) override;
    void OnDrag(const eng::PointerEvent& event) override;

    // "parentRTF": path of that rectangle from the element's parent (default: the parent).
    void LoadFields(const eng::Fields& fields) override;

protected:
    void Awake() override;

private:
    std::string parentPath;
};
