#pragma once
// A text label in the world, drawn with the bundled font. It lies in its object's local x-y
// plane, reading along +x, seen from the -z side (a camera looking along +z reads it), or
// turns to face the camera. Template fields: "text", "size" (the font size in world units,
// about the height of a line; default 1), "color", "alignment" ("left", "center", "right"),
// "verticalAlignment" ("top", "middle", "bottom"), "faceCamera" (default false).
// Alignment uses the UI text's enumerations, so labels and UI text read the same.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/ui/UiText.h"

#include <string>
#include <vector>

namespace eng {

class Camera;

class Text3D : public Component {
public:
    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    float Size() const { return size; }
    void SetSize(float value) { size = value; }
    Vec4 Color() const { return color; }
    void SetColor(Vec4 value) { color = value; }
    TextAlign Alignment() const { return alignment; }
    void SetAlignment(TextAlign value) { alignment = value; }
    TextVerticalAlign VerticalAlignment() const { return verticalAlignment; }
    void SetVerticalAlignment(TextVerticalAlign value) { verticalAlignment = value; }
    bool FaceCamera() const { return faceCamera; }
    void SetFaceCamera(bool on) { faceCamera = on; }

    // The glyphs in the label's own plane, in world units before its object's scale, placed
    // by the alignment around the object's origin (x right, y up).
    std::vector<GlyphQuad> LocalGlyphs() const;
    // From the label's plane to the world: the object's placement, or, facing the camera,
    // the object's position and scale turned like the camera.
    Mat4 PlaneToWorld(const Camera* camera) const;

    void LoadFields(const Fields& fields) override;

private:
    std::string text;
    float size = 1;
    Vec4 color{1};
    TextAlign alignment = TextAlign::Center;
    TextVerticalAlign verticalAlignment = TextVerticalAlign::Middle;
    bool faceCamera = false;
};

}  // namespace eng
