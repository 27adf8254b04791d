#pragma once
// The rectangle of a UI element. Its pivot sits at the object's position; the rectangle
// spans size x (0 - pivot .. 1 - pivot) around it in the object's own (scaled) units.
//
// Anchors (default: both at the parent's centre) say what the local position is measured
// from: the template's position is the anchored position, the offset of the pivot from the
// anchor reference point in the parent's rectangle. With the default anchors and centred
// parents that is the plain local position; other anchors keep an element at, say, the top
// edge when the parent's size changes with the screen. Anchors apart (anchorMin != anchorMax)
// stretch the element with its parent: size then adds to the stretched span.
// Rotation is not drawn: the screen rectangle is the box around the turned corners.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/ui/PixelRect.h"

#include <array>

namespace eng {

class UiRect : public Component {
public:
    // Size of the rectangle in local units (the stretched span plus SizeDelta()).
    Vec2 Size() const;
    // Sets the size; with stretching anchors the delta is chosen to give that size now.
    void SetSize(Vec2 size);
    Vec2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vec2 delta);
    Vec2 Pivot() const { return pivot; }
    void SetPivot(Vec2 value);
    Vec2 AnchorMin() const { return anchorMin; }
    Vec2 AnchorMax() const { return anchorMax; }
    void SetAnchors(Vec2 min, Vec2 max);

    // The offset of the pivot from the anchor reference point, in the parent's units.
    Vec2 AnchoredPosition();
    void SetAnchoredPosition(Vec2 value);

    // Rectangle around the pivot in local units: min = -pivot * size, max = (1 - pivot) * size.
    Vec2 LocalMin() const { return -pivot * Size(); }
    Vec2 LocalMax() const { return (Vec2(1) - pivot) * Size(); }
    // Corners in world space (bottom-left, top-left, top-right, bottom-right); under a
    // screen-space canvas world x, y are screen pixels.
    std::array<Vec3, 4> WorldCorners();
    // Bottom-left and top-right on screen, after bringing the layout up to date.
    PixelRect ScreenRect();

    // Moves the object when its anchor reference point has moved (the parent was resized),
    // so the anchored position stays. The UI system runs it whenever the layout may have
    // changed.
    void ApplyAnchors();
    // ApplyAnchors for every rectangle from the root canvas down to this one.
    void RefreshLayout();

    // Size and pivot of any object as a parent: its UiRect, a root canvas's screen-sized
    // rectangle, or an empty rectangle at its origin.
    static Vec2 SizeOf(const SceneObject& object);
    static Vec2 PivotOf(const SceneObject& object);

    void LoadFields(const Fields& fields) override;

protected:
    void OnEnable() override;

private:
    Vec2 AnchorOffset() const;

    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 appliedOffset{0};  // anchor offset already added to the local position
};

}  // namespace eng
