/*
 * Bakes a TrueType file into one texture atlas and turns UTF-8 text into textured quads and line
 * sizes. Load packs the glyphs once at BAKE_SIZE, and layout and measuring scale the stored
 * numbers by pixelSize / BAKE_SIZE, so one atlas serves different text sizes. Walk is the shared
 * pass over a string: it decodes, moves the pen and breaks lines, while Layout and LineWidths
 * differ in what their callbacks collect. Characters outside the atlas resolve to a hollow box
 * that BuildBox draws below the packed glyphs.
 */
#include "platform/media/Font.h"

#include "platform/base/Log.h"
#include "platform/content/Resources.h"
#include "platform/scene/Engine.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace eng {

namespace {

constexpr int ATLAS_WIDTH = 1024;
constexpr int BOX_STRIP = 48;  // rows below the packed glyphs that hold the missing-glyph box

// The characters baked into the atlas: Latin with its accents, common punctuation and symbols.
struct Range {
    char32_t first;
    // Counts `first` itself: 0x7F - 0x20 = 95 characters run from 0x20 to 0x7E.
    int count;
};
constexpr Range RANGES[] = {
    {0x20, 0x7F - 0x20},    // ASCII
    {0xA0, 0x180 - 0xA0},   // Latin-1 supplement, Latin extended A
    {0x2010, 0x2050 - 0x2010},  // dashes, quotes, bullets, ellipsis
    {0x20AC, 1},            // euro sign
    {0x2190, 4},            // arrows
    {0x2212, 1},            // minus sign
    {0x25A0, 0x25D0 - 0x25A0},  // squares, triangles, circles
    {0x2600, 0x2700 - 0x2600},  // miscellaneous symbols (stars, suns)
};

// Decodes one UTF-8 sequence at text[i], advancing i; malformed bytes give U+FFFD.
char32_t NextCodepoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // The lead byte tells how many continuation bytes follow, and each of those adds six bits. For
    // E2 82 AC the value goes 0x2, 0x82, 0x20AC, the euro sign. The caller must make sure that i
    // is inside the text.
    const unsigned char lead = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
            // Stops on the offending byte without consuming it, so C3 41 gives U+FFFD and then a
            // normal "A". At least one byte is always consumed, so Walk cannot stall.
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    // Rejects values written with more bytes than they need (C0 80 decodes to 0, below 0x80),
    // surrogates, and values past the end of Unicode.
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

std::optional<std::vector<unsigned char>> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives nullopt and an empty one an empty vector; Load refuses
    // both.
    if (!in) return std::nullopt;
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

Font::Font() = default;
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::filesystem::path& ttfFile) {
    const auto bytes = ReadBytes(ttfFile);
    if (!bytes || bytes->empty()) {
        Log::Error("Cannot read font " + ttfFile.string());
        return nullptr;
    }
    // `info` points into `bytes`, so the file data has to outlive all the stb calls below. The
    // finished font does not need it.
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(bytes->data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, bytes->data(), offset)) {
        Log::Error("Font " + ttfFile.string() + " is not a TrueType font");
        return nullptr;
    }

    std::unique_ptr<Font> font(new Font());
    // Scales by the em square, which is also what STBTT_POINT_SIZE asks of the packer below, so
    // the line metrics and the glyphs share one scale.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, BAKE_SIZE);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font->ascent = ascent * scale;
    font->descent = descent * scale;
    font->lineGap = gap * scale;

    // Only codepoints the font has are packed; the rest fall back to the box.
    std::vector<stbtt_pack_range> ranges;
    std::vector<std::vector<int>> codepointLists;
    std::vector<std::vector<stbtt_packedchar>> packed;
    for (const Range& r : RANGES) {
        std::vector<int> list;
        for (int k = 0; k < r.count; ++k) {
            const int cp = static_cast<int>(r.first) + k;
            // Glyph index 0 is the font's own "missing" glyph.
            if (stbtt_FindGlyphIndex(&info, cp) != 0) list.push_back(cp);
        }
        if (list.empty()) continue;
        codepointLists.push_back(std::move(list));
    }
    // Sized once before the loop: the ranges keep raw pointers into these vectors, so neither may
    // change until packing is done.
    packed.resize(codepointLists.size());
    for (std::size_t i = 0; i < codepointLists.size(); ++i) {
        packed[i].resize(codepointLists[i].size());
        stbtt_pack_range range{};
        range.font_size = STBTT_POINT_SIZE(BAKE_SIZE);
        range.array_of_unicode_codepoints = codepointLists[i].data();
        range.num_chars = static_cast<int>(codepointLists[i].size());
        range.chardata_for_range = packed[i].data();
        ranges.push_back(range);
    }

    std::vector<unsigned char> coverage;
    int packHeight = 512;
    bool fitted = false;
    // Tries heights of 512, 1024, 2048 and 4096 with a fresh buffer each time. The break on
    // success comes before the doubling, so packHeight still holds the height that fitted.
    for (; packHeight <= 4096 && !fitted; packHeight *= 2) {
        coverage.assign(static_cast<std::size_t>(ATLAS_WIDTH) * packHeight, 0);
        stbtt_pack_context pc;
        // The 1 is the padding in pixels, which keeps neighbouring glyphs from bleeding into each
        // other when the texture is filtered.
        if (!stbtt_PackBegin(&pc, coverage.data(), ATLAS_WIDTH, packHeight, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pc, 1, 1);
        fitted = stbtt_PackFontRanges(&pc, bytes->data(), offset, ranges.data(), static_cast<int>(ranges.size())) != 0;
        stbtt_PackEnd(&pc);
        if (fitted) break;
    }
    if (!fitted) {
        Log::Error("Font " + ttfFile.string() + ": its glyphs do not fit in the atlas");
        return nullptr;
    }

    const int atlasHeight = packHeight + BOX_STRIP;
    // The colour stays white throughout and the glyph's coverage goes into alpha alone.
    auto atlas = Image::Filled(ATLAS_WIDTH, atlasHeight, 255, 255, 255, 0);
    for (int y = 0; y < packHeight; ++y)
        for (int x = 0; x < ATLAS_WIDTH; ++x)
            atlas->Pixel(x, y)[3] = coverage[static_cast<std::size_t>(y) * ATLAS_WIDTH + x];

    const float w = static_cast<float>(ATLAS_WIDTH), h = static_cast<float>(atlasHeight);
    for (std::size_t i = 0; i < codepointLists.size(); ++i) {
        for (std::size_t k = 0; k < codepointLists[i].size(); ++k) {
            const stbtt_packedchar& pc = packed[i][k];
            Glyph g;
            g.advance = pc.xadvance;
            // A space has an empty rectangle: it gets an advance but no quad.
            g.drawn = pc.x1 > pc.x0 && pc.y1 > pc.y0;
            // stb measures y downwards from the baseline, while the quads here have y up, so the
            // signs flip and top and bottom swap. A yoff of -30 with a yoff2 of 2 gives a quad
            // from -2 to 30.
            g.offsetMin = Vec2(pc.xoff, -pc.yoff2);
            g.offsetMax = Vec2(pc.xoff2, -pc.yoff);
            // Atlas rows count from the top and v from the bottom. In an atlas 560 high, rows 0 to
            // 56 map to v from 0.9 to 1.
            g.uvMin = Vec2(pc.x0 / w, 1.0f - pc.y1 / h);
            g.uvMax = Vec2(pc.x1 / w, 1.0f - pc.y0 / h);
            font->glyphs.emplace(static_cast<char32_t>(codepointLists[i][k]), g);
        }
    }
    font->atlas = std::move(atlas);
    // Must follow the move above, since the box is drawn into font->atlas. packHeight is the first
    // row the packer left free.
    font->BuildBox(packHeight);
    return font;
}

void Font::BuildBox(int top) {
    // A hollow box for characters the atlas lacks, drawn into the strip under the glyphs.
    const int boxW = static_cast<int>(BAKE_SIZE * 0.55f), boxH = static_cast<int>(BAKE_SIZE * 0.72f);
    const int x0 = 2, y0 = top + 2, stroke = 3;
    // Without a loaded font there is no atlas yet, so a small one is made just for the box.
    if (!atlas || atlas->Empty()) atlas = Image::Filled(64, BOX_STRIP + top, 255, 255, 255, 0);
    for (int y = 0; y < boxH; ++y)
        for (int x = 0; x < boxW; ++x) {
            const bool edge = x < stroke || y < stroke || x >= boxW - stroke || y >= boxH - stroke;
            if (std::uint8_t* p = atlas->Pixel(x0 + x, y0 + y)) p[3] = edge ? 255 : 0;
        }
    const float w = static_cast<float>(atlas->width), h = static_cast<float>(atlas->height);
    box.drawn = true;
    // The box starts 0.07 of BAKE_SIZE to the right of the pen and the advance adds 0.15 to its
    // width, which leaves about 0.08 before the next character.
    box.advance = boxW + BAKE_SIZE * 0.15f;
    box.offsetMin = Vec2(BAKE_SIZE * 0.07f, 0);
    box.offsetMax = box.offsetMin + Vec2(static_cast<float>(boxW), static_cast<float>(boxH));
    box.uvMin = Vec2(x0 / w, 1.0f - (y0 + boxH) / h);
    box.uvMax = Vec2((x0 + boxW) / w, 1.0f - y0 / h);
    atlas->version++;
}

namespace {
// The engine's default font, read from its content root on first use.
struct DefaultFont {
    std::unique_ptr<Font> font;
};
}  // namespace

Font& Font::Default() {
    // A reference to the service's own pointer, so the assignment below caches the font for this
    // engine. The box-only fallback is cached too, so a missing file is not looked for on every
    // call.
    std::unique_ptr<Font>& font = Engine::Get().Service<DefaultFont>().font;
    if (font) return *font;
    font = [] {
        std::unique_ptr<Font> loaded;
        if (auto file = Resources::Locate("fonts/DejaVuSans", {".ttf"})) loaded = Load(*file);
#ifdef FISHFARM_CONTENT_DIR
        // Tests may point the content root at a fixture folder without fonts.
        if (!loaded) {
            const std::filesystem::path bundled = std::filesystem::path(FISHFARM_CONTENT_DIR) / "fonts/DejaVuSans.ttf";
            std::error_code ec;
            if (std::filesystem::is_regular_file(bundled, ec)) loaded = Load(bundled);
        }
#endif
        if (!loaded) {
            Log::Error("The bundled font fonts/DejaVuSans.ttf is missing; text draws as boxes");
            loaded.reset(new Font());
            // Line metrics as shares of BAKE_SIZE, so text still lays out without a font file: at
            // 100 pixels the ascent is 93 and the descent -24.
            loaded->ascent = BAKE_SIZE * 0.93f;
            loaded->descent = -BAKE_SIZE * 0.24f;
            loaded->BuildBox(0);
        }
        return loaded;
    }();
    return *font;
}

bool Font::HasGlyph(char32_t codepoint) const { return glyphs.contains(codepoint); }

const Font::Glyph& Font::GlyphFor(char32_t codepoint) const {
    if (auto it = glyphs.find(codepoint); it != glyphs.end()) return it->second;
    return box;
}

float Font::Ascent(float pixelSize) const { return ascent * pixelSize / BAKE_SIZE; }
float Font::Descent(float pixelSize) const { return descent * pixelSize / BAKE_SIZE; }
// The descent is negative below the baseline, so subtracting it adds its depth to the height.
float Font::LineHeight(float pixelSize) const { return (ascent - descent + lineGap) * pixelSize / BAKE_SIZE; }

template <class Visit>
void Font::Walk(std::string_view utf8, float pixelSize, Visit&& visit) const {
    // visit(line, penX, glyph or nullptr for a line break)
    const float k = pixelSize / BAKE_SIZE;
    int line = 0;
    float pen = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = NextCodepoint(utf8, i);
        // Skipping the carriage return makes "\r\n" count as a single line break.
        if (cp == '\r') continue;
        if (cp == '\n') {
            visit(line, pen, nullptr);
            ++line;
            pen = 0;
            continue;
        }
        if (cp == '\t') {
            // A tab is a fixed advance of four spaces, not a jump to a tab stop, and it makes no
            // visit of its own.
            const Glyph& space = GlyphFor(U' ');
            pen += space.advance * 4 * k;
            continue;
        }
        const Glyph& g = GlyphFor(cp);
        visit(line, pen, &g);
        pen += g.advance * k;
    }
    // The last line has no break to report it, so it is reported here. "a\n" therefore has two
    // lines, the second of width 0.
    visit(line, pen, nullptr);
}

std::vector<GlyphQuad> Font::Layout(std::string_view utf8, float pixelSize) const {
    std::vector<GlyphQuad> quads;
    // Written as a negation so that NaN is turned away along with zero and negative sizes.
    if (!(pixelSize > 0)) return quads;
    const float k = pixelSize / BAKE_SIZE;
    const float lineStep = LineHeight(pixelSize);
    Walk(utf8, pixelSize, [&](int line, float pen, const Glyph* g) {
        if (!g || !g->drawn) return;
        // The first baseline lies at y = 0 and each further line one line height lower.
        const Vec2 origin(pen, -lineStep * static_cast<float>(line));
        quads.push_back({origin + g->offsetMin * k, origin + g->offsetMax * k, g->uvMin, g->uvMax});
    });
    return quads;
}

std::vector<float> Font::LineWidths(std::string_view utf8, float pixelSize) const {
    std::vector<float> widths;
    if (utf8.empty() || !(pixelSize > 0)) return widths;
    const float k = pixelSize / BAKE_SIZE;
    Walk(utf8, pixelSize, [&](int line, float pen, const Glyph* g) {
        // Line breaks also reach this callback, so an empty line gets an entry: "a\n\nb" gives
        // three widths with 0 in the middle.
        if (static_cast<std::size_t>(line) >= widths.size()) widths.resize(static_cast<std::size_t>(line) + 1, 0);
        // At a break the pen alone counts, which brings in a tab at the end of a line.
        widths[static_cast<std::size_t>(line)] = std::max(widths[static_cast<std::size_t>(line)], pen + (g ? g->advance * k : 0));
    });
    return widths;
}

Vec2 Font::Measure(std::string_view utf8, float pixelSize) const {
    const auto widths = LineWidths(utf8, pixelSize);
    float widest = 0;
    for (float w : widths) widest = std::max(widest, w);
    // The height counts whole lines, blank ones included. Empty text has no lines and so no
    // height.
    return Vec2(widest, LineHeight(pixelSize) * static_cast<float>(widths.size()));
}

}  // namespace eng
