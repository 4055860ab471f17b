// Bitmap fonts: load results and the hardened rejections, which characters
// have glyphs, widths, the clipping that spares column 0 and row 0, and the
// pixel rules of the five drawers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bfn_writer.h"
#include "byte_writer.h"
#include "fonts.h"
#include "platform/scratch_dir.h"

namespace {

constexpr int kW = 64;
constexpr int kH = 48;
constexpr int kHeight = 3;

// Printable ASCII, 3 pixels high. Character c is (c % 4) + 2 pixels wide and
// drawn in `pixel(c)`, except for a transparent top-left pixel.
template <class PixelOf>
std::vector<uint8_t> AsciiFont(PixelOf pixel) {
    std::vector<std::vector<uint8_t>> storage;
    std::vector<FontGlyph> glyphs;
    for (int c = 32; c < 127; ++c) {
        const int width = c % 4 + 2;
        storage.emplace_back(width * kHeight, pixel(c));
        storage.back()[0] = 0;
    }
    for (int c = 32; c < 127; ++c) glyphs.push_back(FontGlyph{c % 4 + 2, storage[c - 32]});
    BitmapFont font;
    font.first_char = 32;
    font.height = kHeight;
    font.fallback_width = 5;
    font.gap = 1;
    font.glyphs = glyphs;
    ByteWriter out;
    EXPECT_TRUE(build_bfn(font, out));
    return out.data();
}

int WidthOf(char c) { return c % 4 + 2; }

void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
    ByteWriter out;
    out.bytes(bytes.data(), bytes.size());
    ASSERT_TRUE(out.save(path));
}

class Fonts : public ::testing::Test {
protected:
    void SetUp() override { FontSystemInitSurface(SurfaceView{screen.data(), kW, kH}); }
    void TearDown() override {
        FontFree(font);
        FontSystemInitSurface(SurfaceView{nullptr, 0, 0});
    }

    // Loads a font whose every glyph pixel is `value`.
    void LoadUniform(uint8_t value) {
        Save(dir.file("f.bfn"), AsciiFont([value](int) { return value; }));
        ASSERT_EQ(FontLoad(dir.file("f.bfn").c_str(), font), FONT_OK);
    }
    uint8_t at(int x, int y) const { return screen[y * kW + x]; }
    int Written() const {
        int n = 0;
        for (uint8_t p : screen) n += p != 0;
        return n;
    }

    ScratchDir dir;
    FontFace font;
    std::vector<uint8_t> screen = std::vector<uint8_t>(kW * kH, 0);
};

TEST_F(Fonts, LoadResults) {
    const std::vector<uint8_t> valid = AsciiFont([](int) { return uint8_t{70}; });
    // 129 glyphs, all present (each 0 pixels wide).
    ByteWriter many;
    many.u8(129);
    many.u8(0);
    many.u8(1);
    many.zeros(5);
    many.u32(129);
    many.zeros(516 + 129);
    const std::vector<uint8_t>& tooManyGlyphs = many.data();
    // Claims less data than its glyphs need: the last glyph would run past it.
    std::vector<uint8_t> glyphsBeyondData = valid;
    glyphsBeyondData.pop_back();
    glyphsBeyondData[8] = static_cast<uint8_t>(glyphsBeyondData[8] - 1);
    if (glyphsBeyondData[8] == 0xFF) --glyphsBeyondData[9];

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t result;
    };
    std::vector<Case> cases = {
        {"valid", valid, FONT_OK},
        {"more than 128 glyphs", tooManyGlyphs, FONT_SHORT_READ},
        {"glyphs beyond the data", glyphsBeyondData, FONT_SHORT_READ},
    };
    for (size_t cut : {size_t{0}, size_t{100}, size_t{527}, size_t{528}, size_t{600}, valid.size() - 1})
        cases.push_back({"truncated", std::vector<uint8_t>(valid.begin(), valid.begin() + cut), FONT_SHORT_READ});
    for (const Case& c : cases) {
        Save(dir.file("c.bfn"), c.bytes);
        LoadUniform(70);
        EXPECT_EQ(FontLoad(dir.file("c.bfn").c_str(), font), c.result) << c.name << " " << c.bytes.size();
        if (c.result != FONT_OK) {
            EXPECT_EQ(font.glyphCount, 0) << c.name;
            EXPECT_EQ(font.data, nullptr) << c.name;
            EXPECT_EQ(FontStringWidth("AB", font), 0) << c.name;
            FontDrawString(10, 10, "AB", font);
            EXPECT_EQ(Written(), 0) << c.name;
        }
    }
    EXPECT_EQ(FontLoad(dir.file("missing.bfn").c_str(), font), FONT_CANNOT_OPEN);
    EXPECT_EQ(font.glyphCount, 0);
}

TEST_F(Fonts, OnlyCodesBelow128HaveGlyphs) {
    LoadUniform(70);
    EXPECT_EQ(FontGlyphWidth('~', font), WidthOf('~'));
    EXPECT_EQ(FontGlyphWidth('\x7f', font), 5);
    EXPECT_EQ(FontGlyphWidth('\xc8', font), 5);
    EXPECT_EQ(FontGlyphWidth('\x1f', font), 5);

    FontDrawString(10, 10, "\x7f\xc8", font);
    EXPECT_EQ(Written(), 0);
    FontDrawString(10, 10, "~", font);
    EXPECT_EQ(Written(), WidthOf('~') * kHeight - 1);
}

TEST_F(Fonts, WidthCountsTheGapAfterEveryCharacter) {
    LoadUniform(70);
    EXPECT_EQ(FontStringWidth("AB", font), WidthOf('A') + WidthOf('B') + 2);
    EXPECT_EQ(FontStringWidth("A\xc8", font), WidthOf('A') + 5 + 2);
    EXPECT_EQ(FontStringWidth("", font), 0);

    // The drawers advance the same way: B starts after A and its gap.
    FontDrawString(10, 10, "AB", font);
    const int bStart = 10 + WidthOf('A') + 1;
    EXPECT_EQ(at(bStart - 1, 11), 0);
    EXPECT_EQ(at(bStart, 11), 70);
}

TEST_F(Fonts, NeverWritesColumnZeroOrRowZeroNorPastTheEdges) {
    LoadUniform(70);
    FontDrawString(0, 0, "@", font);  // '@' is 2 wide
    FontDrawString(-1, 5, "C", font);
    FontDrawString(kW - 2, kH - 2, "C", font);  // 'C' (67) is 5 wide
    for (int y = 0; y < kH; ++y) EXPECT_EQ(at(0, y), 0) << y;
    for (int x = 0; x < kW; ++x) EXPECT_EQ(at(x, 0), 0) << x;
    EXPECT_EQ(at(1, 1), 70);
    EXPECT_EQ(at(1, 2), 70);
    EXPECT_EQ(at(1, 5), 70);  // "C" at -1: its column 2
    EXPECT_EQ(at(kW - 1, kH - 1), 70);
    // Nothing wrapped: "@" keeps 1 column of 2 rows, "C" at -1 3 columns of
    // 3 rows, the one at the corner 2 columns of 2 rows less its hole.
    EXPECT_EQ(Written(), 2 + 9 + 3);
}

TEST_F(Fonts, BrightenedStaysInItsHue) {
    struct Case {
        uint8_t pixel;
        int8_t delta;
        uint8_t written;
    };
    const Case cases[] = {
        {64 + 10, 3, 64 + 13}, {64 + 30, 5, 64 + 31}, {64 + 2, -5, 64},
        {64 + 10, 0, 64 + 10}, {250, 10, 255},        {5, -10, 0},
    };
    for (const Case& c : cases) {
        std::fill(screen.begin(), screen.end(), 0);
        LoadUniform(c.pixel);
        FontDrawBrightened(10, 10, "#", font, c.delta);
        EXPECT_EQ(at(11, 11), c.written) << +c.pixel << " " << +c.delta;
    }
}

TEST_F(Fonts, RecolourTouchesOnlyHuesTwoAndFour) {
    const uint8_t pixels[] = {64 + 5, 128 + 7, 96 + 5, 32 + 1, 160 + 2};
    for (uint8_t pixel : pixels) {
        std::fill(screen.begin(), screen.end(), 0);
        LoadUniform(pixel);
        FontDrawRecoloured(10, 10, "#", font, 6);
        FontDrawRecoloured(10, 20, "#", font, 32);  // 32 * 32 as a byte: hue 0
        const bool moved = (pixel & 0xE0) == 64 || (pixel & 0xE0) == 128;
        EXPECT_EQ(at(11, 11), moved ? 192 + (pixel & 31) : pixel) << +pixel;
        EXPECT_EQ(at(11, 21), moved ? (pixel & 31) : pixel) << +pixel;
    }
}

TEST_F(Fonts, ShadowedDrawsTheShapeThenTheGlyph) {
    LoadUniform(70);
    FontDrawShadowed(10, 10, "#", font, 9, 2);  // '#' is 5 wide
    EXPECT_EQ(at(10, 10), 0);   // transparent in both
    EXPECT_EQ(at(11, 11), 70);  // glyph over shadow
    EXPECT_EQ(at(16, 12), 9);   // shadow only
    EXPECT_EQ(at(12, 12), 70);
    EXPECT_EQ(at(12, 10), 70);
    EXPECT_EQ(at(12, 12 + 1), 9);
}

TEST_F(Fonts, TypingBrightensTheNewestAndStopsAtTheEnd) {
    LoadUniform(64 + 10);
    // "AAAA" with shown 3 and brightness 6: deltas 0, 2, 4, 6, then the cursor.
    FontTyping(2, 2, 3, true, "AAAAA", font, 6);
    const int step = WidthOf('A') + 1;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(at(2 + i * step + 1, 3), 64 + 10 + 2 * i) << i;
    EXPECT_EQ(at(2 + 4 * step + 1, 3), 64 + 10);  // '_' unchanged
    EXPECT_EQ(at(2 + 5 * step + 1, 3), 0);

    // Shown past the end: the text ends at its NUL, the cursor follows it.
    std::fill(screen.begin(), screen.end(), 0);
    const char text[] = {'A', 'B', '\0', 'A', 'A'};
    FontTyping(2, 2, 4, true, text, font, 0);
    const int afterB = 2 + step + WidthOf('B') + 1;
    EXPECT_EQ(at(2 + 1, 3), 64 + 10);
    EXPECT_EQ(at(afterB + 1, 3), 64 + 10);  // the cursor
    int written = 0;
    for (int x = afterB + WidthOf('_') + 1; x < kW; ++x) written += at(x, 3) != 0;
    EXPECT_EQ(written, 0);
}

}  // namespace
