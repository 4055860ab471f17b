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

}  // namespace
