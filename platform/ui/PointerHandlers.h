#pragma once
// Interfaces a component implements (alongside eng::Component) to receive UI pointer events.
// An event goes to the hit element or, when it handles no such event, to its nearest
// ancestor that does; every active component of that object implementing the interface
// receives it.
//   down:  on the press target (nearest down handler; if none, nearest click handler)
//   up:    on the press target, wherever the pointer is now
//   click: on the press target, when the pointer comes up over the same click handler
//   begin drag / drag / end drag: on the nearest drag handler once the press has moved
//          past the drag threshold (a press target that is not the drag handler gets its
//          up then, and no click)
//   enter / exit: on the objects the pointer starts or stops being over
#include "platform/ui/PointerEvent.h"

namespace eng {

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEvent& event) = 0;
};

class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEvent& event) = 0;
};

class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& event) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEvent& event) = 0;
};

class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEvent& event) = 0;
};

}  // namespace eng
