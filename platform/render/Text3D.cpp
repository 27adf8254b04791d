/*
 * Turns a label's text into positioned glyph quads and builds the matrix that carries them into
 * the world. LocalGlyphs splits the text into lines, shifts each one by the two alignments in
 * atlas units and scales the result by the font size. PlaneToWorld then supplies the object's
 * scale and placement, so the quads themselves stay independent of object and camera. LoadFields
 * fills the settings that both of them read.
 */
#include "platform/render/Text3D.h"

#include "platform/content/Fields.h"
#include "platform/media/Font.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <string_view>

namespace eng {

std::vector<GlyphQuad> Text3D::LocalGlyphs() const {
    std::vector<GlyphQuad> out;
    if (text.empty()) return out;
    const Font& font = Font::Default();
    // Laid out at the atlas's own size, then scaled down to world units.
    const float px = Font::BAKE_SIZE;
    const float k = size / px;
    const float lineHeight = font.LineHeight(px);

    std::vector<std::string_view> lines;
    // Empty lines are kept, so "a\n" gives "a" and "" and the trailing one still counts towards
    // the block's height.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(std::string_view(text).substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const float top = font.Ascent(px);
    // Measured from the first baseline at y = 0. With ascent 30, descent -10, line height 40 and
    // three lines, top is 30 and bottom is -80 - 10 = -90, so Middle shifts by 30 and the block
    // spans 60 to -60.
    const float bottom = -lineHeight * static_cast<float>(lines.size() - 1) + font.Descent(px);
    float dy = 0;
    switch (verticalAlignment) {
        case TextVerticalAlign::Top: dy = -top; break;
        case TextVerticalAlign::Middle: dy = -(top + bottom) * 0.5f; break;
        case TextVerticalAlign::Bottom: dy = -bottom; break;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float width = font.Measure(lines[i], px).x;
        float dx = 0;
        if (alignment == TextAlign::Center) dx = -width * 0.5f;
        else if (alignment == TextAlign::Right) dx = -width;
        const Vec2 shift(dx, dy - lineHeight * static_cast<float>(i));
        for (GlyphQuad q : font.Layout(lines[i], px)) {
            q.min = (q.min + shift) * k;
            q.max = (q.max + shift) * k;
            out.push_back(q);
        }
    }
    return out;
}

Mat4 Text3D::PlaneToWorld(const Camera* camera) const {
    const SceneObject& o = GameObject();
    if (!faceCamera || !camera) return o.LocalToWorld();
    const Quat facing = camera->GameObject().Rotation();
    // Points are scaled first, then turned, then moved. The object's own rotation is left out
    // here.
    return glm::translate(Mat4(1.0f), o.Position()) * glm::mat4_cast(facing) * glm::scale(Mat4(1.0f), o.LossyScale());
}

void Text3D::LoadFields(const Fields& fields) {
    const std::string t = fields.String("text", text);
    const float s = fields.Float("size", size);
    // Written as a negation so that NaN is caught along with zero and negative sizes.
    if (!(s > 0)) fields.Fail("size", "must be above 0");
    const Vec4 c = fields.Color("color", color);

    TextAlign a = alignment;
    const std::string align = fields.String("alignment", "center");
    if (align == "left") a = TextAlign::Left;
    else if (align == "center") a = TextAlign::Center;
    else if (align == "right") a = TextAlign::Right;
    else fields.Fail("alignment", "expected \"left\", \"center\" or \"right\", found \"" + align + "\"");

    TextVerticalAlign v = verticalAlignment;
    const std::string vertical = fields.String("verticalAlignment", "middle");
    if (vertical == "top") v = TextVerticalAlign::Top;
    else if (vertical == "middle") v = TextVerticalAlign::Middle;
    else if (vertical == "bottom") v = TextVerticalAlign::Bottom;
    else fields.Fail("verticalAlignment", "expected \"top\", \"middle\" or \"bottom\", found \"" + vertical + "\"");

    const bool face = fields.Bool("faceCamera", faceCamera);
    // Members change only after every field has been read, so an exception on the way leaves the
    // label as it was.
    text = t;
    size = s;
    color = c;
    alignment = a;
    verticalAlignment = v;
    faceCamera = face;
}

}  // namespace eng
