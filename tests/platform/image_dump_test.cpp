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
    std::vector<uint32_t> px((size_t)width * (size_t)height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[(size_t)y * (size_t)width + (size_t)x] =
                ((uint32_t)(x * 37 + y) & 0xFF) << 16 | ((uint32_t)(y * 91 + 3) & 0xFF) << 8 | ((uint32_t)(x ^ (y * 5)) & 0xFF);
    return px;
}

TEST(ImageDump, ChecksumsMatchTheirStandardCheckValues) {
    const char* digits = "123456789";
    EXPECT_EQ(crc32_update(0, reinterpret_cast<const uint8_t*>(digits), 9), 0xCBF43926u);
    const char* wiki = "Wikipedia";
    EXPECT_EQ(adler32(reinterpret_cast<const uint8_t*>(wiki), 9), 0x11E60398u);
    EXPECT_EQ(adler32(nullptr, 0), 1u);
    // Adler sums wrap at 65521: a long run of 0xFF crosses it many times.
    std::vector<uint8_t> ones(100000, 0xFF);
    uint32_t a = 1, b = 0;
    for (uint8_t v : ones) a = (a + v) % 65521, b = (b + a) % 65521;
    EXPECT_EQ(adler32(ones.data(), ones.size()), (b << 16) | a);
}

TEST(ImageDump, PpmRoundTrips) {
    ScratchDir dir;
    const auto px = test_image(5, 3);
    const std::string path = dir.file("a.PPM");
    ASSERT_TRUE(write_image_file(path, px.data(), 5, 3));
    std::vector<uint32_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(read_ppm(path, back, w, h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(back, px);
}

// An odd width, and one tall enough that the zlib stream needs several
// stored blocks (each holds at most 65535 bytes).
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

TEST(ImageDump, RefusesWhatItCannotWrite) {
    ScratchDir dir;
    const auto px = test_image(2, 2);
    EXPECT_FALSE(write_image_file(dir.file("a.bmp"), px.data(), 2, 2));
    EXPECT_FALSE(write_image_file(dir.file("a.png"), px.data(), 0, 2));
    EXPECT_FALSE(write_image_file(dir.file("a.ppm"), nullptr, 2, 2));
    EXPECT_FALSE(write_image_file(dir.file("missing/a.png"), px.data(), 2, 2));
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
