/*
 * Checks that glyphs are stored one after another as seven row bytes each, that unfit fonts are
 * refused with nothing written, and that the built-in font passes the same writer.
 */
#include "editor_font_writer.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(EditorFontWriter, TheFileIsTheGlyphRowsInOrder) {
    std::vector<EditorGlyph> glyphs(kEditorFontGlyphs);
    glyphs[0] = {0x11, 0, 0, 0, 0, 0, 0x1F};
    glyphs[223] = {1, 2, 3, 4, 5, 6, 7};
    ByteWriter out;
    ASSERT_TRUE(build_editor_font(glyphs, out));
    ASSERT_EQ(out.size(), kEditorFontFileBytes);
    EXPECT_EQ(out.data()[0], 0x11);
    EXPECT_EQ(out.data()[6], 0x1F);
    // The last row of the last glyph sits at 223 * 7 + 6 = 1567; the rest of the fixed-size file
    // is zero.
    EXPECT_EQ(out.data()[223 * 7 + 6], 7);
    for (size_t i = 224 * 7; i < kEditorFontFileBytes; ++i) EXPECT_EQ(out.data()[i], 0) << i;
}

TEST(EditorFontWriter, RefusesOtherCountsAndRowsWiderThanFivePixels) {
    std::vector<EditorGlyph> glyphs(kEditorFontGlyphs);
    // Five pixels fill bits 0 to 4, up to 0x1F, so 0x20 sets the first bit outside a row.
    glyphs[5][3] = 0x20;
    std::vector<EditorGlyph> short_font(kEditorFontGlyphs - 1);
    for (const auto& font : {glyphs, short_font}) {
        ByteWriter out;
        EXPECT_FALSE(build_editor_font(font, out));
        EXPECT_EQ(out.size(), 0u);
    }
}

// The 83 mapped characters are drawn, each unlike every other; the rest blank.
TEST(EditorFontWriter, OurGlyphsAreDrawnAndDistinct) {
    const std::vector<EditorGlyph> glyphs = editor_font_glyphs();
    ASSERT_EQ(glyphs.size(), static_cast<size_t>(kEditorFontGlyphs));
    std::set<EditorGlyph> seen;
    for (int g = 0; g < kEditorFontGlyphs; ++g) {
        const bool blank = glyphs[g] == EditorGlyph{};
        EXPECT_EQ(blank, g >= 83) << g;
        // insert reports false in second when an equal glyph is already in the set, which catches
        // a repeat without comparing pairs.
        if (!blank) {
            EXPECT_TRUE(seen.insert(glyphs[g]).second) << "glyph " << g << " repeats another";
        }
    }
    ByteWriter out;
    EXPECT_TRUE(build_editor_font(glyphs, out));
}

}  // namespace
