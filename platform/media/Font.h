#pragma once
// Text rasterising over a TrueType font: the glyphs are baked once into an atlas picture
// (white, alpha = coverage) and text is laid out as quads cut from it.
// Missing glyphs draw as a hollow box; nothing in the text can make layout fail.
#include "platform/media/Image.h"
#include "platform/scene/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

// One glyph of laid-out text: pixels relative to the text origin (the left end of the first
// line's baseline), y up; uv in the atlas, (0, 0) at its bottom-left (see Image.h).
struct GlyphQuad {
    Vec2 min, max;
    Vec2 uvMin, uvMax;
};

class Font {
public:
    // Pixel height the atlas is baked at; other sizes scale its quads.
    static constexpr float BAKE_SIZE = 48.0f;

    // The bundled font (content/fonts/DejaVuSans.ttf). When it cannot be read an error is
    // logged once per engine and the font lays out nothing but boxes. Each engine reads its own.
    static Font& Default();
    // None (with an error line) when the file is missing or not a font.
    static std::unique_ptr<Font> Load(const std::filesystem::path& ttfFile);

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    const Image& Atlas() const { return *atlas; }
    std::shared_ptr<const Image> AtlasShared() const { return atlas; }

    // UTF-8 text; '\n' starts a new line one line height lower. Invalid bytes count as
    // missing glyphs. Spaces advance without a quad.
    std::vector<GlyphQuad> Layout(std::string_view utf8, float pixelSize) const;
    // Width of the widest line and height of all lines (line count x line height).
    Vec2 Measure(std::string_view utf8, float pixelSize) const;
    // Per-line widths, for aligning each line on its own.
    std::vector<float> LineWidths(std::string_view utf8, float pixelSize) const;

    // Vertical metrics at a pixel size: ascent above the baseline (positive), descent below
    // it (negative), and the distance from one baseline to the next.
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;
    float LineHeight(float pixelSize) const;
    bool HasGlyph(char32_t codepoint) const;

private:
    struct Glyph {
        Vec2 offsetMin{0}, offsetMax{0};  // at BAKE_SIZE, relative to the pen, y up
        Vec2 uvMin{0}, uvMax{0};
        float advance = 0;
        bool drawn = false;  // false: nothing to draw (a space)
    };
    Font();
    // Draws the missing-glyph box into the atlas rows from `top` down.
    void BuildBox(int top);
    const Glyph& GlyphFor(char32_t codepoint) const;
    template <class Visit>
    void Walk(std::string_view utf8, float pixelSize, Visit&& visit) const;

    std::shared_ptr<Image> atlas;
    std::unordered_map<char32_t, Glyph> glyphs;
    Glyph box;  // drawn for anything the atlas lacks
    float ascent = 0, descent = 0, lineGap = 0;  // at BAKE_SIZE
};

}  // namespace eng
