/*
 * Turns a label's text into textured glyph quads in screen pixels, and reads the label's settings
 * from scene fields. AppendQuads splits the text into lines, measures each at its on-screen size,
 * places it by the two alignments and appends the quads to the caller's list. Nothing measured is
 * kept between calls, so a setter needs no refresh after it. Y grows upwards, so the first line
 * has the highest baseline.
 */
#include "platform/ui/UiText.h"

#include "platform/content/Fields.h"

#include <cmath>

namespace eng {

namespace {
// The views point into the caller's text, which must outlive them. Empty pieces are kept: "a\n\nb"
// gives "a", "" and "b", and a trailing newline adds an empty last line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}
}  // namespace

Vec2 UiText::PreferredSize() const { return Font::Default().Measure(text, fontSize); }

void UiText::AppendQuads(const PixelRect& screenRect, Vec2 pixelsPerUnit, Vec4 multiply,
                         std::vector<UiQuad>& out) const {
    const float pixelSize = fontSize * pixelsPerUnit.y;
    // Put as "not above 0" so that a NaN size is turned away as well.
    if (text.empty() || !(pixelSize > 0)) return;
    const Font& font = Font::Default();
    const auto lines = SplitLines(text);
    const float lineHeight = font.LineHeight(pixelSize);
    const float ascent = font.Ascent(pixelSize), descent = font.Descent(pixelSize);
    const float blockHeight = lineHeight * static_cast<float>(lines.size() - 1) + ascent - descent;

    float baseline = 0;
    switch (verticalAlignment) {
        case TextVerticalAlign::Top: baseline = screenRect.max.y - ascent; break;
        // With a centre at 100, a block 60 high and an ascent of 15, the first baseline is 115, so
        // the block runs from 130 down to 70.
        case TextVerticalAlign::Middle: baseline = screenRect.Centre().y + blockHeight * 0.5f - ascent; break;
        case TextVerticalAlign::Bottom: baseline = screenRect.min.y + blockHeight - ascent; break;
    }
    const Vec4 tinted = color * multiply;
    for (std::string_view line : lines) {
        const float width = font.Measure(line, pixelSize).x;
        float x = screenRect.min.x;
        if (alignment == TextAlign::Center) x = screenRect.Centre().x - width * 0.5f;
        if (alignment == TextAlign::Right) x = screenRect.max.x - width;
        // Whole pixels keep the glyphs crisp.
        const Vec2 origin(std::round(x), std::round(baseline));
        for (const GlyphQuad& g : font.Layout(line, pixelSize))
            out.push_back(UiQuad{origin + g.min, origin + g.max, g.uvMin, g.uvMax, tinted, &font.Atlas()});
        // Steps the unrounded baseline, so rounding errors do not add up from line to line.
        baseline -= lineHeight;
    }
}

void UiText::LoadFields(const Fields& fields) {
    LoadGraphicFields(fields);
    text = fields.String("text", "");
    fontSize = fields.Float("fontSize", 36);
    // This form also refuses NaN; a size of 0 is accepted and draws nothing.
    if (!(fontSize >= 0)) fields.Fail("fontSize", "must be a size of 0 or more");
    const std::string align = fields.String("alignment", "center");
    if (align == "left")
        alignment = TextAlign::Left;
    else if (align == "center" || align == "centre")
        alignment = TextAlign::Center;
    else if (align == "right")
        alignment = TextAlign::Right;
    else
        fields.Fail("alignment", "expected \"left\", \"center\" or \"right\", found \"" + align + "\"");
    const std::string vertical = fields.String("verticalAlignment", "middle");
    if (vertical == "top")
        verticalAlignment = TextVerticalAlign::Top;
    else if (vertical == "middle")
        verticalAlignment = TextVerticalAlign::Middle;
    else if (vertical == "bottom")
        verticalAlignment = TextVerticalAlign::Bottom;
    else
        fields.Fail("verticalAlignment", "expected \"top\", \"middle\" or \"bottom\", found \"" + vertical + "\"");
}

}  // namespace eng
