/*
 * Draws editor text into a tiny guarded frame and compares the pixels with pictures written as
 * text. The fixture points the global viewport and frame buffer at its own memory, and each test
 * loads a font through a real file before drawing. The teardown checks the guard bytes, so a stray
 * write next to the frame fails whichever test made it.
 */
#include "tile3d/editor_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_font_writer.h"
#include "tile3d/tile3d_fixture.h"
#include "tile3d/viewport.h"

namespace {

constexpr int kWidth = 20, kHeight = 12, kGuard = 64;

// A 20 x 12 frame with guard bytes before and after it.
class EditorFontTest : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        saved_ = viewport;
        viewport.max_x = kWidth - 1;
        viewport.max_y = kHeight - 1;
        // 64 + 240 + 64 bytes; the frame starts at offset 64, and the viewport limits 19 and 11
        // are inclusive.
        memory_.assign(kGuard + kWidth * kHeight + kGuard, 0xEE);
        clear();
        frame_buffer = memory_.data() + kGuard;
    }
    void TearDown() override {
        for (int i = 0; i < kGuard; ++i) {
            EXPECT_EQ(memory_[i], 0xEE);
            EXPECT_EQ(memory_[memory_.size() - 1 - i], 0xEE);
        }
        free_editor_font();
        frame_buffer = nullptr;
        viewport = saved_;
        Tile3dTest::TearDown();
    }

    // Leaves the guards alone, so damage done before a clear still shows in the teardown.
    void clear() { std::fill(memory_.begin() + kGuard, memory_.end() - kGuard, 0); }

    void load(const std::vector<EditorGlyph>& glyphs) {
        ByteWriter out;
        ASSERT_TRUE(build_editor_font(glyphs, out));
        std::filesystem::create_directories(scratch_.file("data"));
        write_raw("data/font.dat", out.data());
        load_editor_font("DATA\\FONT.DAT");
    }

    // The frame as rows of '#' (colour 9) and '.' (0).
    std::vector<std::string> picture() const {
        std::vector<std::string> rows;
        for (int y = 0; y < kHeight; ++y) {
            std::string row;
            for (int x = 0; x < kWidth; ++x) {
                const u8 pixel = frame_buffer[y * kWidth + x];
                // Any value other than 9 and 0 becomes '?', which makes a planted background pixel
                // visible in the picture.
                row += pixel == 9 ? '#' : pixel == 0 ? '.' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::vector<uint8_t> memory_;
    ViewportState saved_;
};

TEST_F(EditorFontTest, CharactersMapToTheirGlyphs) {
    // Glyph 0 is the answer both for 'a' and for characters without a glyph, such as a blank or
    // '#', so the number alone doesn't tell them apart.
    const struct {
        int character, glyph;
    } cases[] = {{'a', 0},  {'z', 25},  {'A', 26},  {'Z', 51}, {'0', 52},  {'9', 61},  {'.', 62},
                 {':', 65}, {168, 66},  {'?', 67},  {173, 68}, {'!', 69},  {')', 71},  {164, 72},
                 {165, 73}, {160, 74},  {130, 75},  {163, 78}, {'-', 79},  {'/', 82},  {' ', 0},
                 {'#', 0},  {0xE9, 0},  {255, 0},   {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(editor_glyph_of(static_cast<u8>(c.character)), c.glyph) << c.character;
}

TEST_F(EditorFontTest, GlyphRowsDrawTheirSetPixelsOnly) {
    std::vector<EditorGlyph> glyphs(kEditorFontGlyphs);
    // One byte per row from the top, five pixels wide, with bit 4 at the left: 0x10 sets the first
    // column and 0x01 the fifth.
    glyphs[0] = {0x11, 0x0A, 0x04, 0x00, 0x1F, 0x10, 0x01};  // 'a'
    glyphs[26] = {0x04, 0, 0, 0, 0, 0, 0};                   // 'A'
    load(glyphs);
    frame_buffer[1 * kWidth + 2] = 3;  // under a clear pixel of 'a': kept
    // 'a' at 1, 'A' at 7, a blank at 13, and an 'a' at 19 that does not fit.
    draw_editor_text("aA a", 1, 1, 9, EDITOR_TARGET_FRAME);
    const std::vector<std::string> expected = {
        "....................",
        ".#?..#...#..........",
        "..#.#...............",
        "...#................",
        "....................",
        ".#####..............",
        ".#..................",
        ".....#..............",
        "....................",
        "....................",
        "....................",
        "....................",
    };
    EXPECT_EQ(picture(), expected);
}

TEST_F(EditorFontTest, AGlyphIsDrawnOnlyWhenItFitsWhole) {
    // Solid glyphs set 5 x 7 = 35 pixels, so a clipped one would give a smaller count.
    load(std::vector<EditorGlyph>(kEditorFontGlyphs, EditorGlyph{0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F}));
    // A glyph needs x + 5 <= 19 and y + 7 <= 11, and neither may be negative. Hence x = 14 draws
    // while x = 15, whose pixels would reach the last column, does not; the same holds for y = 4
    // and y = 5. Targets 0 and 2 leave the frame untouched.
    const struct {
        int x, y, target;
        bool drawn;
    } cases[] = {
        {kWidth - 1 - 5, 0, 1, true}, {kWidth - 1 - 4, 0, 1, false}, {0, kHeight - 1 - 7, 1, true},
        {0, kHeight - 1 - 6, 1, false}, {-1, 0, 1, false}, {0, -1, 1, false}, {0, 0, 0, false}, {0, 0, 2, false},
    };
    for (const auto& c : cases) {
        clear();
        draw_editor_char('x', c.x, c.y, 9, c.target);
        int set = 0;
        for (const std::string& row : picture())
            for (char pixel : row) set += pixel == '#';
        EXPECT_EQ(set, c.drawn ? 35 : 0) << c.x << "," << c.y << " target " << c.target;
    }
    clear();
    // A blank maps to glyph 0, which is solid in this font, so an empty row shows that it is
    // skipped and not drawn as 'a'.
    draw_editor_char(' ', 0, 0, 9, EDITOR_TARGET_FRAME);
    EXPECT_EQ(picture()[0], std::string(kWidth, '.'));
}

TEST_F(EditorFontTest, OurFontLoadsAndMissingOrShortFilesAreFatal) {
    load(editor_font_glyphs());
    draw_editor_char('A', 0, 0, 9, EDITOR_TARGET_FRAME);
    EXPECT_EQ(picture()[0].substr(0, 5), ".###.");
    EXPECT_EQ(picture()[3].substr(0, 5), "#####");
    free_editor_font();
    // Measured with the font freed, so that both failing loads must give back everything they
    // took.
    const s32 held = zq_mem_total();
    ByteWriter out;
    ASSERT_TRUE(build_editor_font(editor_font_glyphs(), out));
    std::vector<uint8_t> short_font = out.data();
    // One byte below the glyph data's size, the longest file that is still too short.
    short_font.resize(EDITOR_FONT_GLYPH_BYTES - 1);
    write_raw("short.dat", short_font);
    expect_fatal([] { load_editor_font("short.dat"); }, "Error: The font file is damaged : short.dat");
    expect_fatal([] { load_editor_font("data\\none.dat"); }, "Error: Cant open the file : data\\none.dat");
    EXPECT_EQ(zq_mem_total(), held);
    // Without a font nothing is drawn.
    clear();
    // The font was freed and both later loads failed, so this call runs with none and must leave
    // the cleared frame as it is.
    draw_editor_char('A', 0, 0, 9, EDITOR_TARGET_FRAME);
    EXPECT_EQ(picture()[0], std::string(kWidth, '.'));
}

}  // namespace
