#pragma once
// The UI event system and draw-list builder (one service per engine, made by the first
// canvas that becomes active). In the input phase it fits the canvases to the screen and
// turns each pointer event from eng::InputSystem into UI pointer events on the topmost
// element hit: canvases by sort order, inside a canvas later children over earlier ones.
// Graphics with raycastTarget false, inactive or disabled ones, and subtrees under a canvas
// group that blocks no raycasts are transparent to hits.
#include "platform/scene/Engine.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PixelRect.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiTree.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace eng {

struct PointerChange;
class UiGraphic;

class UiSystem {
public:
    // A press must move this far (pixels) before it becomes a drag.
    static constexpr float DEFAULT_DRAG_THRESHOLD = 10.0f;

    UiSystem();
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // --- Drawing -----------------------------------------------------------------------
    // Images and text glyphs of every active canvas, back to front, with canvas-group alpha
    // multiplied in. Graphics whose combined alpha is 0 are left out.
    UiDrawList BuildDrawList() const;

    // --- Hit testing ----------------------------------------------------------------------
    // The topmost element that catches hits at a screen point, or nullptr.
    SceneObject* Raycast(Vec2 screen) const;
    // Every element catching hits there, topmost first.
    std::vector<SceneObject*> RaycastAll(Vec2 screen) const;
    // Objects hit outside the UI (for example 3D objects through the main camera), asked
    // when no UI element is hit; their events bubble the same way.
    void SetWorldRaycaster(std::function<SceneObject*(Vec2 screen)> raycaster);
    // True when the pointer is over an element that catches hits.
    bool IsPointerOverUi() const;

    // --- Coordinates ----------------------------------------------------------------------
    // Canvas units from the centre of the canvas's rectangle, and back.
    static Vec2 ScreenToCanvas(Canvas& canvas, Vec2 screen);
    static Vec2 CanvasToScreen(Canvas& canvas, Vec2 canvasPoint);
    // A screen point in an element's own plane: local units from its pivot, or the world
    // point. None when the element's plane is edge-on to the screen.
    static std::optional<Vec2> ScreenToLocalInRect(SceneObject& element, Vec2 screen);
    static std::optional<Vec3> ScreenToWorldInRect(SceneObject& element, Vec2 screen);

    // --- Events ---------------------------------------------------------------------------
    // Feeds one pointer event through hit testing and handlers (InputSystem calls it in the
    // input phase; a test may call it directly).
    void HandlePointer(const PointerChange& change);
    float DragThreshold() const { return dragThreshold; }
    void SetDragThreshold(float pixels) { dragThreshold = pixels; }
    SceneObject* PressedObject() const { return press.Get(); }
    SceneObject* HoveredObject() const { return hovered.Get(); }

    // Fits every root canvas to the screen and applies anchors (the input phase runs it).
    // Only the canvases whose part of the scene changed shape or moved are laid out again;
    // the screen's size or a rectangle's or canvas's settings lay out all (see UiTree).
    void Layout();
    // Rectangles and canvases call it when a setting the layout reads changes.
    static void LayoutSettingsChanged();
    // Sets one such setting, telling the layout when the value is new.
    template <class T>
    static void SetLayoutSetting(T& setting, const T& value) {
        if (setting == value) return;
        setting = value;
        LayoutSettingsChanged();
    }
    // How many times the UI has been laid out.
    std::uint64_t LayoutPasses() const { return tree.Builds(); }

    // Canvases announce themselves while enabled.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    // The sorting roots (root canvases and overriding nested ones), back to front.
    std::vector<Canvas*> SortedCanvases() const;

    // One drawable or hittable element, in draw order (see Collect).
    using Element = UiTree::Element;
    // Every element of every active canvas, back to front, with the layout brought up to date.
    std::vector<Element> Collect() const;

private:
    // The tree of the last layout, built again when it no longer holds.
    UiTree& Tree() const;
    SceneObject* HitAt(Vec2 screen) const;
    void UpdateHover(Vec2 screen, SceneObject* hit);
    PointerEvent MakeEvent(Vec2 screen, SceneObject* hit) const;

    Engine::HookId layoutHook = 0;
    mutable UiTree tree;  // a cache of what the scene holds: reading the UI may bring it up to date
    std::shared_ptr<int> aliveToken;  // the input listener checks it, so teardown order cannot matter
    std::vector<Ref<Canvas>> canvases;
    std::function<SceneObject*(Vec2)> worldRaycaster;
    float dragThreshold = DEFAULT_DRAG_THRESHOLD;

    // The gesture in progress.
    ObjectRef press;    // press target (down / click handler)
    ObjectRef drag;     // drag handler object
    ObjectRef hovered;  // topmost hit at the last event
    Vec2 pressPosition{0};
    Vec2 lastPosition{0};
    bool pointerDown = false;
    bool eligibleForClick = false;
    bool dragging = false;
};

}  // namespace eng
