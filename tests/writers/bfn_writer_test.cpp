/*
 * Checks the font writer by reading its output with a small parser that shares no code with it.
 * The parser takes the 528-byte header apart, then walks the glyphs, each a width byte followed by
 * its pixels, and the walk must end exactly at the end of the file. One test sends a varied font
 * through both, one feeds the writer fonts it must refuse, and one tries the largest and the
 * smallest font, the latter through a file on disk.
 */
#include "bfn_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scratch_dir.h"

namespace {

// What the parser read. widths and glyphs grow together, so the same index in both means the same
// glyph, and after an early return they hold only the glyphs read so far.
struct ParsedFont {
    int count = 0, first = 0, height = 0, fallback = 0, gap = 0;
    uint32_t data_size = 0;
    std::vector<std::vector<uint8_t>> glyphs;  // width x height pixels each
    std::vector<int> widths;
};

// Parses a font from the format alone, failing the test on a header byte
// that should be zero or glyph data that does not add up to dataSize.
ParsedFont parse_font(const std::vector<uint8_t>& file) {
    ParsedFont font;
    if (file.size() < 528) {
        // ADD_FAILURE records the failure but does not leave the function, so each one that guards
        // a read needs its own return to keep the parser inside the file.
        ADD_FAILURE() << "short header";
        return font;
    }
    font.count = file[0];
    font.first = file[1];
    font.height = file[2];
    font.fallback = file[3];
    font.gap = file[4];
    for (size_t i : {5, 6, 7}) EXPECT_EQ(file[i], 0) << "byte " << i;
    // The size is little-endian. The top byte is widened to unsigned before the shift, since a
    // value of 128 or more shifted by 24 does not fit a signed int.
    font.data_size = file[8] | (file[9] << 8) | (file[10] << 16) | (static_cast<uint32_t>(file[11]) << 24);
    for (size_t i = 12; i < 528; ++i)
        if (file[i] != 0) ADD_FAILURE() << "reserved byte " << i << " not zero";
    EXPECT_EQ(file.size(), 528 + static_cast<size_t>(font.data_size));
    size_t at = 528;
    for (int g = 0; g < font.count; ++g) {
        if (at >= file.size()) {
            ADD_FAILURE() << "glyph " << g << " missing";
            return font;
        }
        // A glyph of width 0 still takes its width byte, so the position moves on by one even when
        // there are no pixels.
        const int width = file[at++];
        const size_t area = static_cast<size_t>(width) * font.height;
        if (at + area > file.size()) {
            ADD_FAILURE() << "glyph " << g << " pixels missing";
            return font;
        }
        font.widths.push_back(width);
        font.glyphs.emplace_back(file.begin() + at, file.begin() + at + area);
        at += area;
    }
    EXPECT_EQ(at, file.size()) << "glyph data does not add up to dataSize";
    return font;
}

TEST(BfnWriter, GlyphsAndHeaderReadBack) {
    const int height = 3;
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<FontGlyph> glyphs;
    for (int g = 0; g < 95; ++g) {
        const int width = g % 7;  // includes empty glyphs
        pixels.emplace_back();
        // The values depend on glyph and position, so swapped or shifted pixels show up. They wrap
        // at 256: glyph 90 is 6 wide, and its last pixel is 90 * 3 + 17 = 287, stored as 31.
        for (int p = 0; p < width * height; ++p) pixels.back().push_back(static_cast<uint8_t>(g * 3 + p));
    }
    for (int g = 0; g < 95; ++g) glyphs.push_back({g % 7, pixels[g]});
    ByteWriter out;
    // 95 glyphs from character 32 on reach character 126, inside the limit of 127.
    ASSERT_TRUE(build_bfn({32, height, 4, 1, glyphs}, out));
    const ParsedFont font = parse_font(out.data());
    EXPECT_EQ(font.count, 95);
    EXPECT_EQ(font.first, 32);
    EXPECT_EQ(font.height, height);
    EXPECT_EQ(font.fallback, 4);
    EXPECT_EQ(font.gap, 1);
    // This must stop the test if the parser gave up early, because the loop below indexes 95
    // entries.
    ASSERT_EQ(font.glyphs.size(), 95u);
    for (int g = 0; g < 95; ++g) {
        EXPECT_EQ(font.widths[g], g % 7) << g;
        EXPECT_EQ(font.glyphs[g], pixels[g]) << g;
    }
}

TEST(BfnWriter, RefusesWhatTheFormatCannotHoldWithoutWriting) {
    const std::vector<uint8_t> two(2, 9), three(3, 9);
    const std::vector<FontGlyph> one_glyph = {{2, two}};
    const std::vector<FontGlyph> too_many(129, FontGlyph{0, {}});
    const std::vector<FontGlyph> short_pixels = {{3, two}};
    const std::vector<FontGlyph> too_wide = {{256, {}}};
    struct Case {
        const char* what;
        BitmapFont font;
    };
    // The fields are first character, height, fallback, gap and glyphs. A count of 129 would fit
    // its header byte, so the limit there is the character range: 127 is the last character, and
    // two glyphs starting at 127 would need 128. Height and gap must fit a byte, and height must
    // not be 0.
    const Case cases[] = {
        {"129 glyphs", {0, 1, 0, 0, too_many}},
        {"glyphs past character 127", {127, 1, 0, 0, std::vector<FontGlyph>(2, FontGlyph{0, {}})}},
        {"height 0", {32, 0, 0, 0, one_glyph}},
        {"height 256", {32, 256, 0, 0, one_glyph}},
        {"gap 256", {32, 1, 0, 256, one_glyph}},
        {"negative fallback", {32, 1, -1, 0, one_glyph}},
        {"pixels short", {32, 1, 0, 0, short_pixels}},
        {"glyph wider than a byte", {32, 1, 0, 0, too_wide}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ByteWriter out;
        EXPECT_FALSE(build_bfn(c.font, out));
        // Nothing may be written before every check has passed, so a refused font leaves the
        // caller's buffer as it was.
        EXPECT_EQ(out.size(), 0u);
    }
}

TEST(BfnWriter, TheFullAsciiRangeFitsAndAnEmptyFontIsHeaderOnly) {
    // Characters 0 to 127, the most glyphs a font can have. All are empty, so the data is just 128
    // width bytes.
    const std::vector<FontGlyph> all(128, FontGlyph{0, {}});
    ByteWriter full;
    EXPECT_TRUE(build_bfn({0, 1, 3, 0, all}, full));
    EXPECT_EQ(parse_font(full.data()).count, 128);

    ScratchDir dir;
    ASSERT_TRUE(save_bfn(dir.file("empty.bfn"), {32, 8, 3, 1, {}}));
    const std::string text = read_text(dir.file("empty.bfn"));
    // Building the vector from the text turns each char back into an unsigned byte. parse_font
    // also checks the length, which for a font without glyphs must be exactly 528.
    const ParsedFont font = parse_font(std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(font.count, 0);
    EXPECT_EQ(font.data_size, 0u);
    EXPECT_EQ(font.fallback, 3);
}

}  // namespace
