/*
 * Checks that a palette is written as 256 red, green and blue triples in index order, that the
 * saved file holds the same bytes as the buffer, and that any other number of colours is refused
 * with nothing written.
 */
#include "palette_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "pcx_pictures.h"
#include "platform/scratch_dir.h"

namespace {

TEST(PaletteWriter, RedGreenBlueOfEachEntryInOrder) {
    const auto palette = distinct_palette();
    ByteWriter out;
    ASSERT_TRUE(build_palette(palette, out));
    ASSERT_EQ(out.size(), kPaletteFileBytes);
    // Entry i starts at byte 3 * i, so entry 2 fills bytes 6 to 8.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(out.data()[3 * i + 0], palette[i].r) << i;
        EXPECT_EQ(out.data()[3 * i + 1], palette[i].g) << i;
        EXPECT_EQ(out.data()[3 * i + 2], palette[i].b) << i;
    }
    ScratchDir scratch;
    ASSERT_TRUE(save_palette(scratch.file("GAME.PAL"), palette));
    const std::string saved = read_text(scratch.file("GAME.PAL"));
    EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.end()), out.data());
}

TEST(PaletteWriter, RefusesAnythingButTwoHundredFiftySixColours) {
    // One entry more than a palette has, so that spans of 0, 255 and 257 colours can all be cut
    // from it.
    const std::array<RgbColor, 257> colours{};
    for (size_t count : {size_t{0}, size_t{255}, size_t{257}}) {
        ByteWriter out;
        EXPECT_FALSE(build_palette(std::span<const RgbColor>(colours.data(), count), out)) << count;
        EXPECT_EQ(out.size(), 0u);
    }
}

}  // namespace
