#pragma once
// A text label drawn with the bundled font inside its element's rectangle, one line per
// '\n', aligned horizontally and vertically; text wider than the rectangle runs past it.
#include "platform/media/Font.h"
#include "platform/ui/UiGraphic.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

enum class TextAlign : std::int32_t { Left = 0, Center = 1, Right = 2 };
enum class TextVerticalAlign : std::int32_t { Top = 0, Middle = 1, Bottom = 2 };

class UiText : public UiGraphic {
public:
    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    // Glyph height in canvas units (the font's pixel size at scale 1).
    float FontSize() const { return fontSize; }
    void SetFontSize(float size) { fontSize = size; }
    TextAlign Alignment() const { return alignment; }
    void SetAlignment(TextAlign value) { alignment = value; }
    TextVerticalAlign VerticalAlignment() const { return verticalAlignment; }
    void SetVerticalAlignment(TextVerticalAlign value) { verticalAlignment = value; }
    // Width and height of the text in canvas units at its font size.
    Vec2 PreferredSize() const;

    void AppendQuads(const PixelRect& screenRect, Vec2 pixelsPerUnit, Vec4 multiply,
                     std::vector<UiQuad>& out) const override;
    // "text", "fontSize", "color", "alpha", "alignment" (left / center / right),
    // "verticalAlignment" (top / middle / bottom), "raycastTarget".
    void LoadFields(const Fields& fields) override;

private:
    std::string text;
    float fontSize = 36;
    TextAlign alignment = TextAlign::Center;
    TextVerticalAlign verticalAlignment = TextVerticalAlign::Middle;
};

}  // namespace eng
