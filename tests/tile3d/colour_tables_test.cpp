/*
 * Runs colour tables through their whole life: made from an invented palette, written to a file
 * image, loaded into the global ColourTables and looked up by shade_row. The set made from the
 * palette is built once and shared by the tests, while the loaded tables are global state that the
 * teardown frees. Damaged files and a short resource member must end in the fatal error and its
 * exact message.
 */
#include "tile3d/colour_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "colour_tables_writer.h"
#include "tile3d/tile3d_fixture.h"

namespace {

// A palette laid out as a game's: ten system colours at each end, eight hues
// of 29 shades from dark to bright between them, and a grey ramp.
std::vector<RgbColor> game_palette() {
    const RgbColor hues[8] = {{255, 255, 255}, {255, 40, 40}, {40, 255, 40}, {60, 60, 255},
                              {255, 255, 40},  {255, 40, 255}, {40, 255, 255}, {255, 140, 40}};
    std::vector<RgbColor> palette(256, RgbColor{0, 0, 0});
    // Eight hues of 29 shades take 232 entries, 10 to 241, so the grey ramp gets the last four,
    // 242 to 245. Entry 38, for example, is hue 0 at shade 28, full white.
    for (int i = 10; i < 246; ++i) {
        const int hue = (i - 10) / 29, shade = (i - 10) % 29;
        // The four grey entries have hue 8, past the array; index 0 stands in to keep the
        // reference valid, and its colour goes unused.
        const RgbColor& h = hues[hue < 8 ? hue : 0];
        auto scale = [&](int v) { return static_cast<uint8_t>(v * (shade + 1) / 29); };
        palette[i] = hue < 8 ? RgbColor{scale(h.r), scale(h.g), scale(h.b)}
                             : RgbColor{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
    }
    return palette;
}

// The weights add up to 100, so white gives 25500. Results are only compared or summed, so nothing
// divides them back.
int luminance(const RgbColor& c) { return c.r * 30 + c.g * 59 + c.b * 11; }

class ColourTablesTest : public Tile3dTest {
protected:
    void TearDown() override {
        free_transparency_tables();
        Tile3dTest::TearDown();
    }

    static const std::vector<ColourTable>& made() {
        static const std::vector<ColourTable> tables = make_colour_tables(game_palette());
        return tables;
    }

    void expect_loaded(const std::vector<ColourTable>& tables) {
        // The count must match before the loop, which indexes ColourTables by the expected size. A
        // failed assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(colour_table_count, static_cast<s32>(tables.size()));
        for (size_t k = 0; k < tables.size(); ++k)
            EXPECT_EQ(std::memcmp(ColourTables[k], tables[k].data(), kColourTableBytes), 0) << k;
        EXPECT_EQ(shade_identity_row, ColourTables[SHADE_TABLE] + 15 * 256);
    }

    // The first byte of the result is the number of tables; the bad-file test overwrites it to
    // claim another count.
    std::vector<uint8_t> file_of(const std::vector<ColourTable>& tables) {
        ByteWriter out;
        EXPECT_TRUE(build_colour_tables(tables, out));
        return out.data();
    }
};

TEST_F(ColourTablesTest, TheGamesTablesLoadAndReloadAlike) {
    std::filesystem::create_directory(scratch_.file("data"));
    write_raw("data/transp.tab", file_of(made()));
    // The second pass shows that a load works again after the tables were freed.
    for (int level = 0; level < 2; ++level) {
        load_transparency_tables("DATA\\TRANSP.TAB");
        expect_loaded(made());
        // A row is light x 16 + brightness, here 2 x 16 + 7 = 39, and each row has 256 bytes.
        EXPECT_EQ(shade_row(2, 7), ColourTables[SHADE_TABLE] + 39 * 256);
        free_transparency_tables();
        EXPECT_EQ(colour_table_count, 0);
        EXPECT_EQ(shade_identity_row, nullptr);
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ColourTablesTest, ShadeRowsClampLightAndBrightness) {
    write_raw("transp.tab", file_of(made()));
    // Before a load there is no table to point into, so the answer is null.
    EXPECT_EQ(shade_row(0, 15), nullptr);
    load_transparency_tables("transp.tab");
    const u8* shades = ColourTables[SHADE_TABLE];
    const struct {
        s32 light, brightness, row;
    } cases[] = {{0, 15, 15}, {15, 0, 240}, {20, 30, 255}, {-1, -5, 0}, {7, 4, 116}};
    // Both values are clamped to 0..15 before the row is worked out: 20 and 30 become 15 and 15,
    // row 255, and -1 and -5 give row 0.
    for (const auto& c : cases) EXPECT_EQ(shade_row(c.light, c.brightness), shades + c.row * 256) << c.row;
}

TEST_F(ColourTablesTest, MadeTablesShadeAndBlendWithinTheGameColours) {
    const std::vector<RgbColor> palette = game_palette();
    const ColourTable& shades = made()[SHADE_TABLE];
    for (int c = 0; c < 256; ++c) EXPECT_EQ(shades[15 * 256 + c], c);
    for (const ColourTable& table : made()) {
        for (size_t i = 0; i < kColourTableBytes; ++i) {
            // Row 15 maps every colour to itself, system colours included, so it alone is exempt
            // from the 10 to 245 range.
            const bool identity = &table == &shades && i / 256 == 15;
            ASSERT_TRUE(identity || (table[i] >= 10 && table[i] <= 245)) << i;
        }
    }
    // Brightness darkens; light 7 greys, so menu lines differ from light 0.
    auto row_luminance = [&](int row) {
        long sum = 0;
        for (int c = 10; c < 246; ++c) sum += luminance(palette[shades[row * 256 + c]]);
        return sum;
    };
    for (int b = 1; b < 16; ++b) EXPECT_GT(row_luminance(b), row_luminance(b - 1)) << b;
    int differ = 0;
    // Row 7 x 16 + 15 = 127 is light 7 at full brightness; the sum counts how many of the 236 game
    // colours it changes.
    for (int c = 10; c < 246; ++c) differ += shades[7 * 16 * 256 + 15 * 256 + c] != c;
    EXPECT_GT(differ, 150);
    // Half and half of a colour and black lies between them.
    const ColourTable& half = made()[0];
    // Entry 38 is (255, 255, 255), and entry 10, the darkest shade of the same hue, is (8, 8, 8).
    const int white = 10 + 28, black_ish = 10;
    // One colour picks the row and the other the column: 38 x 256 + 10.
    const int mixed = luminance(palette[half[white * 256 + black_ish]]);
    EXPECT_GT(mixed, luminance(palette[black_ish]));
    EXPECT_LT(mixed, luminance(palette[white]));
}

TEST_F(ColourTablesTest, BadFilesEndTheProgramHoldingNothing) {
    std::vector<ColourTable> four(4, ColourTable(kColourTableBytes));
    std::vector<ColourTable> twenty(20, ColourTable(kColourTableBytes, 7));
    std::vector<uint8_t> short_file = file_of(made());
    short_file.pop_back();
    std::vector<uint8_t> too_many = file_of(twenty);
    // Only the count byte changes, the data stays at twenty tables; the expected message shows
    // that the count is refused before the missing data is noticed.
    too_many[0] = 21;
    const std::string damaged = "Error: The transparency table is damaged : t.tab";
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        std::string message;
    } cases[] = {
        {"missing", {}, "Error: Cant open transparency table : t.tab"},
        {"empty", {0x00}, "Error: Wrong number of transparency tables : 0"},
        {"no count", {}, damaged},
        {"four tables", file_of(four), "Error: Wrong number of transparency tables : 4"},
        {"21 tables", too_many, "Error: Wrong number of transparency tables : 21"},
        {"a byte short", short_file, damaged},
    };
    // Taken before the first failing load, so that each case must return to the same total.
    const s32 held = zq_mem_total();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove("t.tab");
        // Cases are told apart by message because "missing" and "no count" both have empty
        // contents: the first gets no file, the other a file of zero bytes.
        if (c.message != cases[0].message) write_raw("t.tab", c.file);
        expect_fatal([] { load_transparency_tables("t.tab"); }, c.message);
        EXPECT_EQ(colour_table_count, 0);
        EXPECT_EQ(zq_mem_total(), held) << "a file or block left behind";
    }
    // Twenty tables load, which puts the upper limit exactly between this file and the refused 21.
    write_raw("t.tab", file_of(twenty));
    load_transparency_tables("t.tab");
    expect_loaded(twenty);
}

// A member's reads are not bounded by its size: a short member must not take
// the next member's bytes as its own.
TEST_F(ColourTablesTest, AShortResourceMemberIsDamaged) {
    const std::vector<uint8_t> whole = file_of(made());
    // The member lacks its last 100 bytes, and the whole file stored next has more than enough to
    // fill the gap, so an unbounded read would succeed unnoticed.
    const std::vector<uint8_t> short_member(whole.begin(), whole.end() - 100);
    const ResourceMember members[] = {{"DATA\\TRANSP.TAB", "", short_member, 0x21}, {"DATA\\NEXT", "", whole, 0}};
    write_resource(members);
    // Restarted once the resource file is written, so that the load runs on file handling that
    // began with it in place.
    stop_io();
    start_io();
    expect_fatal([] { load_transparency_tables("data\\transp.tab"); },
                 "Error: The transparency table is damaged : data\\transp.tab");
}

}  // namespace
