/*
 * Checks the picture writers by reading their output back. PPM files go straight to read_ppm; PNG
 * files first pass through png_to_ppm, so one reader serves both and pixels are compared exactly.
 * Tests that write files do so in their own ScratchDir.
 */
#include "image_dump.h"

#include "image_check.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace host;

namespace {

// Distinct colours in every channel, so a swapped channel or a shifted
// row shows.
std::vector<uint32_t> test_image(int width, int height) {
    // At (1, 2) red is 1 * 37 + 2 = 39, green 2 * 91 + 3 = 185 and blue 1 ^ 10 = 11, giving
    // 0x27B90B. The top byte stays 0, as in the pixels read_ppm makes, so whole vectors compare
    // equal.
    std::vector<uint32_t> px((size_t)width * (size_t)height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[(size_t)y * (size_t)width + (size_t)x] =
                ((uint32_t)(x * 37 + y) & 0xFF) << 16 | ((uint32_t)(y * 91 + 3) & 0xFF) << 8 | ((uint32_t)(x ^ (y * 5)) & 0xFF);
    return px;
}

TEST(ImageDump, PpmRoundTrips) {
    ScratchDir dir;
    const auto px = test_image(5, 3);
    // The upper-case extension has to be recognised too.
    const std::string path = dir.file("a.PPM");
    ASSERT_TRUE(write_image_file(path, px.data(), 5, 3));
    std::vector<uint32_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(read_ppm(path, back, w, h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(back, px);
}

// An odd width, and one large enough for several deflate blocks.
TEST(ImageDump, PngReadsBackThroughAnIndependentDecoder) {
    ScratchDir dir;
    const struct {
        int w, h;
    } sizes[] = {{5, 3}, {1, 1}, {301, 157}};
    for (const auto& s : sizes) {
        const auto px = test_image(s.w, s.h);
        const std::string png = dir.file("img.png");
        const std::string ppm = dir.file("img.ppm");
        ASSERT_TRUE(write_image_file(png, px.data(), s.w, s.h));
        const PngTool result = png_to_ppm(png, ppm);
        if (result == PngTool::Missing) GTEST_SKIP() << "no pngtopnm (netpbm) or convert (ImageMagick)";
        ASSERT_EQ(result, PngTool::Converted) << s.w << "x" << s.h;
        std::vector<uint32_t> back;
        int w = 0, h = 0;
        ASSERT_TRUE(read_ppm(ppm, back, w, h));
        EXPECT_EQ(w, s.w);
        EXPECT_EQ(h, s.h);
        EXPECT_EQ(back, px) << s.w << "x" << s.h;
    }
}

// A picture of few colours packs to a small part of its pixels' bytes.
TEST(ImageDump, PngIsCompressed) {
    const std::vector<uint32_t> flat(320 * 200, 0x336699u);
    std::vector<uint8_t> png;
    ASSERT_TRUE(encode_png(flat.data(), 320, 200, png));
    // The pixels are 64000 * 3 = 192000 bytes of RGB, so the PNG must stay below a fiftieth of
    // that, 3840 bytes.
    EXPECT_LT(png.size(), flat.size() * 3 / 50);
}

TEST(ImageDump, RefusesWhatItCannotWrite) {
    ScratchDir dir;
    const auto px = test_image(2, 2);
    // Each call has one thing wrong: the extension, a zero width, null pixels, a directory that
    // does not exist.
    EXPECT_FALSE(write_image_file(dir.file("a.bmp"), px.data(), 2, 2));
    EXPECT_FALSE(write_image_file(dir.file("a.png"), px.data(), 0, 2));
    EXPECT_FALSE(write_image_file(dir.file("a.ppm"), nullptr, 2, 2));
    EXPECT_FALSE(write_image_file(dir.file("missing/a.png"), px.data(), 2, 2));
    // A refused write must not leave an empty or partial file behind.
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
