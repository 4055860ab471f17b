/*
 * Builds small 8-bit BMP images from a computed palette and pixel pattern and checks the result
 * three ways. One test reads the bytes at fixed offsets, one feeds in images whose sizes disagree,
 * and one has an outside program decode the saved file and compares colours. The pattern helpers
 * supply the same data to the three tests, so an expected value can be worked out from a pixel's
 * position alone.
 */
#include "bmp_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scratch_dir.h"
#include "ppm_text.h"
#include "run_tool.h"

namespace {

// The top byte is widened before its shift because a uint8_t promotes to int, and 0x80 or more
// shifted by 24 does not fit a signed int. Nothing checks the index, so the caller must first make
// sure that at + 3 lies inside the buffer.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// Every entry distinct, so a swapped channel or a wrong index shows.
std::array<RgbColor, 256> test_palette() {
    std::array<RgbColor, 256> palette;
    // The blue value wraps modulo 256 but stays distinct because 7 is odd: entry 40 gives 293,
    // stored as 37.
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7 + 13)};
    return palette;
}

// Pixels run row by row from the top. Neighbours differ by 37 and rows by 91, modulo 256, so a
// shifted or swapped row shows; row 2 of a 5-wide image is 185, 222, 3, 40, 77.
std::vector<uint8_t> test_pixels(int width, int height) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(static_cast<uint8_t>(x * 37 + y * 91 + 3));
    return pixels;
}

TEST(BmpWriter, HeaderAndRowLayout) {
    const auto palette = test_palette();
    const std::vector<uint8_t> pixels = test_pixels(5, 3);
    ByteWriter out;
    ASSERT_TRUE(build_bmp8({5, 3, pixels, palette}, out));
    const std::vector<uint8_t>& b = out.data();
    const uint32_t stride = 8;  // 5 bytes padded to 8
    // 14 + 40 + 1024 + 24 makes 1102 bytes. This must be an ASSERT, since the reads below index
    // the buffer unchecked.
    ASSERT_EQ(b.size(), 14u + 40u + 1024u + stride * 3);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), b.size());
    // Pixel data starts after both headers and the palette: 14 + 40 + 256 * 4 = 1078.
    EXPECT_EQ(le32(b, 10), 1078u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), 5u);
    EXPECT_EQ(le32(b, 22), 3u);  // positive: bottom-up
    EXPECT_EQ(le16(b, 26), 1u);
    EXPECT_EQ(le16(b, 28), 8u);
    EXPECT_EQ(le32(b, 30), 0u);
    EXPECT_EQ(le32(b, 34), stride * 3);
    EXPECT_EQ(le32(b, 46), 256u);
    // Palette entries are B, G, R, 0.
    EXPECT_EQ(b[54 + 4 * 2 + 0], palette[2].b);
    // Entry 2 is red 2, green 253, blue 27, so its four bytes from offset 62 are 27, 253, 2, 0.
    EXPECT_EQ(b[54 + 4 * 2 + 2], palette[2].r);
    EXPECT_EQ(b[54 + 4 * 2 + 3], 0);
    // The first stored row is the bottom one, padded with zeros.
    for (int x = 0; x < 5; ++x) EXPECT_EQ(b[1078 + x], pixels[2 * 5 + x]);
    for (int x = 5; x < 8; ++x) EXPECT_EQ(b[1078 + x], 0);
}

TEST(BmpWriter, RefusesInconsistentImages) {
    const auto palette = test_palette();
    const std::vector<uint8_t> pixels = test_pixels(5, 3);
    const std::span<const RgbColor> short_palette(palette.data(), 255);
    // The 15 pixels match the size in the negative-height row and the short-palette row, so those
    // fail on the sign and the palette alone. The sizes 5x2 and 4x4 want 10 and 16 pixels, one
    // case on either side of 15.
    const Bmp8Image refused[] = {
        {0, 3, {}, palette},
        {5, -3, pixels, palette},
        {5, 2, pixels, palette},
        {4, 4, pixels, palette},
        {5, 3, pixels, short_palette},
    };
    for (const Bmp8Image& image : refused) {
        ByteWriter out;
        EXPECT_FALSE(build_bmp8(image, out)) << image.width << "x" << image.height;
        // A refusal must leave the writer empty, so no partial header can reach a file.
        EXPECT_EQ(out.size(), 0u);
    }
}

TEST(BmpWriter, IndependentReaderSeesTheSamePixels) {
    std::vector<std::string> reader;
    if (tool_on_path("bmptopnm"))
        reader = {"bmptopnm"};
    else if (tool_on_path("convert"))
        reader = {"convert"};
    else
        GTEST_SKIP() << "needs bmptopnm (package netpbm) or convert (package imagemagick)";

    ScratchDir scratch;
    const auto palette = test_palette();
    // Widths 5, 4, 1 and 7 need 3, 0, 3 and 1 padding bytes, which covers rows with and without
    // padding.
    const int sizes[][2] = {{5, 3}, {4, 2}, {1, 1}, {7, 5}};
    for (const auto& size : sizes) {
        const int width = size[0];
        const int height = size[1];
        const std::vector<uint8_t> pixels = test_pixels(width, height);
        const std::string bmp = scratch.file("image.bmp");
        ASSERT_TRUE(save_bmp8(bmp, {width, height, pixels, palette}));

        std::vector<std::string> args = reader;
        args.push_back(bmp);
        // convert needs to be told the output format and to write to standard output; bmptopnm
        // does both by default.
        if (reader[0] == "convert") args.push_back("ppm:-");
        ASSERT_EQ(run_tool(args, scratch.file("image.ppm"), scratch.file("errors.txt")), 0)
            << read_text(scratch.file("errors.txt"));

        int read_width = 0, read_height = 0;
        std::string rgb;
        ASSERT_TRUE(parse_ppm(read_text(scratch.file("image.ppm")), read_width, read_height, rgb));
        ASSERT_EQ(read_width, width);
        ASSERT_EQ(read_height, height);
        for (int i = 0; i < width * height; ++i) {
            // PPM rows run from the top, as the source pixels do, so one index serves both once
            // the reader has undone the bottom-up storage.
            const RgbColor& want = palette[pixels[i]];
            EXPECT_EQ(static_cast<uint8_t>(rgb[3 * i + 0]), want.r) << width << "x" << height << " pixel " << i;
            EXPECT_EQ(static_cast<uint8_t>(rgb[3 * i + 1]), want.g) << width << "x" << height << " pixel " << i;
            EXPECT_EQ(static_cast<uint8_t>(rgb[3 * i + 2]), want.b) << width << "x" << height << " pixel " << i;
        }
    }
}

}  // namespace
