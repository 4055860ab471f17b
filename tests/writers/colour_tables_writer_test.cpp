#include "colour_tables_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ColourTablesWriter, TheCountThenEachTable) {
    std::vector<ColourTable> tables(3, ColourTable(kColourTableBytes));
    tables[1][0] = 0xAA;
    tables[2][65535] = 0xBB;
    ByteWriter out;
    ASSERT_TRUE(build_colour_tables(tables, out));
    ASSERT_EQ(out.size(), 1 + 3 * kColourTableBytes);
    EXPECT_EQ(out.data()[0], 3);
    EXPECT_EQ(out.data()[1 + kColourTableBytes], 0xAA);
    EXPECT_EQ(out.data()[3 * kColourTableBytes], 0xBB);
}

TEST(ColourTablesWriter, RefusesNoTablesTooManyOrWrongSizes) {
    const std::vector<std::vector<ColourTable>> cases = {
        {},
        std::vector<ColourTable>(kColourTablesMax + 1, ColourTable(kColourTableBytes)),
        {ColourTable(kColourTableBytes), ColourTable(kColourTableBytes - 1)},
    };
    for (const auto& tables : cases) {
        ByteWriter out;
        EXPECT_FALSE(build_colour_tables(tables, out)) << tables.size();
        EXPECT_EQ(out.size(), 0u);
    }
}

TEST(ColourTablesWriter, TablesAreMadeOnlyForAWholePaletteAndARange) {
    const std::vector<RgbColor> palette(256, RgbColor{1, 2, 3});
    const std::vector<RgbColor> short_palette(255, RgbColor{1, 2, 3});
    EXPECT_TRUE(make_colour_tables(short_palette).empty());
    EXPECT_TRUE(make_colour_tables(palette, 20, 19).empty());
    EXPECT_TRUE(make_colour_tables(palette, -1, 10).empty());
    EXPECT_TRUE(make_colour_tables(palette, 0, 256).empty());
    EXPECT_EQ(make_colour_tables(palette, 0, 255).size(), 5u);
}

// The space game's half see-through menu lines: a letter's dark rim keeps
// three quarters of itself over white, where a half would turn it mid grey,
// and a half of two greys is matched to the colour of its lightness, a
// blue, rather than to a grey a good deal lighter.
TEST(ColourTablesWriter, GlassWithRimKeepsTheRimDarkAndMatchesByLightness) {
    enum : uint8_t { kBlack, kLightGrey, kDarkGrey, kBlue, kPaleGrey, kNavy, kWhite };
    std::vector<RgbColor> palette(256, RgbColor{0, 0, 0});
    palette[kLightGrey] = {150, 150, 150};
    palette[kDarkGrey] = {50, 50, 50};
    palette[kBlue] = {100, 100, 160};
    palette[kPaleGrey] = {130, 130, 130};
    palette[kNavy] = {10, 10, 40};
    palette[kWhite] = {255, 255, 255};
    const auto tables = make_colour_tables(palette, 0, kWhite,
                                           {BlendKind::GlassWithRim, BlendKind::Half, BlendKind::Half, BlendKind::Glow});
    ASSERT_EQ(tables.size(), 5u);
    const struct {
        uint8_t sprite, under, glass, half;
    } cases[] = {{kNavy, kWhite, kDarkGrey, kPaleGrey}, {kLightGrey, kDarkGrey, kBlue, kPaleGrey}};
    for (const auto& c : cases) {
        EXPECT_EQ(tables[0][c.sprite * 256 + c.under], c.glass) << int(c.sprite) << " over " << int(c.under);
        EXPECT_EQ(tables[1][c.sprite * 256 + c.under], c.half) << int(c.sprite) << " over " << int(c.under);
    }
}

}  // namespace
