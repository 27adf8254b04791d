#include "platform/media/Font.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace eng;

namespace {
// The largest coverage in the atlas under a glyph's uv rectangle.
int CoverageUnder(const Font& font, const GlyphQuad& q) {
    const Image& atlas = font.Atlas();
    int best = 0;
    const int x0 = static_cast<int>(q.uvMin.x * atlas.width), x1 = static_cast<int>(q.uvMax.x * atlas.width);
    // v runs upwards but atlas rows run downwards, so the ends swap: v from 0.75 to 1 in an atlas
    // 100 high covers rows 0 to 25.
    const int y0 = static_cast<int>((1 - q.uvMax.y) * atlas.height), y1 = static_cast<int>((1 - q.uvMin.y) * atlas.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (const auto* p = atlas.Pixel(x, y)) best = std::max(best, static_cast<int>(p[3]));
    // Stays 0 when the rectangle is empty or lies outside the atlas, where Pixel gives null.
    return best;
}
}  // namespace

TEST(Font, TheBundledFontBakesRealGlyphs) {
    Engine engine;  // the default font is the engine's
    const Font& font = Font::Default();
    EXPECT_TRUE(font.HasGlyph(U'A'));
    EXPECT_TRUE(font.HasGlyph(U'é'));
    const auto quads = font.Layout("A", 48);
    ASSERT_EQ(quads.size(), 1u);
    const GlyphQuad& a = quads[0];
    EXPECT_GT(a.max.x, a.min.x);
    EXPECT_GT(a.max.y, 20.0f);  // a capital rises well above the baseline
    EXPECT_NEAR(a.min.y, 0.0f, 1.5f);
    for (float v : {a.uvMin.x, a.uvMin.y, a.uvMax.x, a.uvMax.y}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_GT(CoverageUnder(font, a), 200);
    // A descender goes below the baseline (y up).
    const auto g = font.Layout("g", 48);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_LT(g[0].min.y, -3.0f);
}

TEST(Font, AdvanceGrowsWithTextAndScalesWithSize) {
    Engine engine;  // the default font is the engine's
    const Font& font = Font::Default();
    const float one = font.Measure("8", 40).x;
    const float three = font.Measure("888", 40).x;
    EXPECT_GT(one, 0.0f);
    EXPECT_NEAR(three, 3 * one, 0.01f);
    EXPECT_NEAR(font.Measure("888", 80).x, 2 * three, 0.05f);
    EXPECT_GT(font.Measure("Gold 1250", 40).x, font.Measure("Gold 125", 40).x);

    const auto quads = font.Layout("ab c", 40);
    ASSERT_EQ(quads.size(), 3u);  // the space advances without a quad
    EXPECT_LT(quads[0].max.x, quads[1].max.x);
    EXPECT_GT(quads[2].min.x, quads[1].max.x + 5);  // room for the space
}

TEST(Font, LinesStackDownward) {
    Engine engine;  // the default font is the engine's
    const Font& font = Font::Default();
    const Vec2 one = font.Measure("Wide line", 30);
    const Vec2 two = font.Measure("Wide line\nab", 30);
    EXPECT_FLOAT_EQ(two.x, one.x);
    EXPECT_FLOAT_EQ(two.y, 2 * one.y);
    EXPECT_FLOAT_EQ(one.y, font.LineHeight(30));
    const auto quads = font.Layout("A\nA", 30);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].min.y - quads[1].min.y, font.LineHeight(30), 0.01f);
    EXPECT_FLOAT_EQ(quads[0].min.x, quads[1].min.x);
    EXPECT_EQ(font.LineWidths("ab\n\nabc", 30).size(), 3u);
    EXPECT_EQ(font.Measure("", 30), Vec2(0, 0));
}

TEST(Font, MissingGlyphsAndBrokenBytesDrawBoxesWithoutFailing) {
    Engine engine;  // the default font is the engine's
    const Font& font = Font::Default();
    EXPECT_FALSE(font.HasGlyph(U'中'));
    const auto chinese = font.Layout("无法获得", 32);
    ASSERT_EQ(chinese.size(), 4u);  // one box each
    EXPECT_GT(font.Measure("无法获得", 32).x, 0.0f);
    EXPECT_GT(CoverageUnder(font, chinese[0]), 200);

    // Malformed UTF-8: a lone continuation byte, a cut-off sequence, an overlong form.
    const std::string broken = std::string("a\x80") + "b\xE4\xB8" + "\xC0\xAF";
    const auto quads = font.Layout(broken, 32);
    EXPECT_GE(quads.size(), 4u);
    EXPECT_GT(font.Measure(broken, 32).x, font.Measure("ab", 32).x);
    EXPECT_TRUE(font.Layout("abc", 0).empty());
    EXPECT_TRUE(font.Layout("abc", -4).empty());
}

TEST(Font, LoadingSomethingThatIsNotAFontFails) {
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    // This file exists and can be read, so the null comes from its content and not from a missing
    // path.
    EXPECT_EQ(Font::Load(FISHFARM_SOURCE_DIR "/CMakeLists.txt"), nullptr);
}
