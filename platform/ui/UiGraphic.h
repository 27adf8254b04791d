#pragma once
// Something drawn in a UI element's rectangle (an image or a text) with a colour; by default
// it also catches pointer hits over its rectangle.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/ui/PixelRect.h"
#include "platform/ui/UiDrawList.h"

#include <vector>

namespace eng {

class UiGraphic : public Component {
public:
    Vec4 Color() const { return color; }
    void SetColor(Vec4 value) { color = value; }
    float Alpha() const { return color.a; }
    void SetAlpha(float alpha) { color.a = alpha; }
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool on) { raycastTarget = on; }

    // Appends this graphic's quads for its rectangle on screen. `pixelsPerUnit` is the
    // element's scale on screen (pixels per local unit, x and y); `multiply` is the colour
    // factor of canvas groups and button tints.
    virtual void AppendQuads(const PixelRect& screenRect, Vec2 pixelsPerUnit, Vec4 multiply,
                             std::vector<UiQuad>& out) const = 0;

protected:
    // "color" ([r, g, b(, a)] or "#rrggbb(aa)"), "alpha" (overrides the colour's alpha),
    // "raycastTarget".
    void LoadGraphicFields(const Fields& fields);

    Vec4 color{1};
    bool raycastTarget = true;
};

}  // namespace eng
