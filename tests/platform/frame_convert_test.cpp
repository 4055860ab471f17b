#include "frame_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace host;

namespace {

uint32_t widen5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t widen6(uint32_t v) { return (v << 2) | (v >> 4); }

// One pixel as the header documents it, read byte by byte.
uint32_t expected_pixel(const Frame& f, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(f.pixels) + (size_t)y * f.pitch + (size_t)x * bytes_per_pixel(f.format);
    const auto word = [p] { return (uint32_t)(p[0] | p[1] << 8); };
    switch (f.format) {
    case PixelFormat::Indexed8: {
        const Rgb& c = f.palette[p[0]];
        return (uint32_t)c.r << 16 | (uint32_t)c.g << 8 | c.b;
    }
    case PixelFormat::Rgb565: return widen5(word() >> 11) << 16 | widen6((word() >> 5) & 0x3F) << 8 | widen5(word() & 0x1F);
    case PixelFormat::Rgb555:
        return widen5((word() >> 10) & 0x1F) << 16 | widen5((word() >> 5) & 0x1F) << 8 | widen5(word() & 0x1F);
    case PixelFormat::Bgr24:
    case PixelFormat::Xrgb32: return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
    }
    return 0;
}

constexpr PixelFormat kFormats[] = {PixelFormat::Indexed8, PixelFormat::Rgb565, PixelFormat::Rgb555,
                                    PixelFormat::Bgr24, PixelFormat::Xrgb32};

// Every width up to a few blocks, so that each block size meets every tail;
// rows padded or not, starting at an odd address; output rows padded with a
// sentinel that must survive. The source buffer ends exactly at the last
// pixel, so a block that reads past the row shows under the sanitizers.
TEST(FrameConvert, EveryFormatAndWidthMatchesThePixelByPixelExpansion) {
    std::vector<Rgb> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = {(uint8_t)(i * 3), (uint8_t)(255 - i), (uint8_t)(i * 7 + 1)};
    uint32_t seed = 1;
    for (const PixelFormat format : kFormats)
        for (int width = 1; width <= 21; ++width)
            for (const int padding : {0, 3}) {
                const int height = 3;
                const int pitch = width * bytes_per_pixel(format) + padding;
                std::vector<uint8_t> bytes(1 + (size_t)pitch * (height - 1) + (size_t)width * bytes_per_pixel(format));
                for (uint8_t& b : bytes) b = (uint8_t)((seed = seed * 1103515245u + 12345u) >> 16);
                const Frame frame{width, height, format, bytes.data() + 1, pitch, palette.data()};
                const size_t out_pitch = (size_t)width + 2;  // in pixels
                std::vector<uint32_t> out(out_pitch * height, 0xDEADBEEF);
                convert_frame_to_xrgb(frame, out.data(), out_pitch * 4);
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(out[y * out_pitch + x], expected_pixel(frame, x, y))
                            << "format " << (int)format << " width " << width << " padding " << padding << " at "
                            << x << "," << y;
                    EXPECT_EQ(out[y * out_pitch + width], 0xDEADBEEFu);
                    EXPECT_EQ(out[y * out_pitch + width + 1], 0xDEADBEEFu);
                }
            }
}

// All 65536 words of both 16-bit formats, full-on and full-off included.
TEST(FrameConvert, EverySixteenBitWordWidensByBitReplication) {
    std::vector<uint8_t> words(2 * 65536);
    for (int v = 0; v < 65536; ++v) {
        words[2 * v] = (uint8_t)v;
        words[2 * v + 1] = (uint8_t)(v >> 8);
    }
    for (const PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Rgb555}) {
        const Frame frame{256, 256, format, words.data(), 512, nullptr};
        std::vector<uint32_t> out(65536);
        convert_frame_to_xrgb(frame, out.data());
        for (int v = 0; v < 65536; ++v) ASSERT_EQ(out[v], expected_pixel(frame, v % 256, v / 256)) << std::hex << v;
        EXPECT_EQ(out[0xFFFF], 0xFFFFFFu);
        EXPECT_EQ(out[0], 0u);
    }
}

}  // namespace
