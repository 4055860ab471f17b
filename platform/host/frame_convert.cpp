#include "frame_convert.h"

#include <cstring>

namespace host {
namespace {

uint32_t expand5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t expand6(uint32_t v) { return (v << 2) | (v >> 4); }

uint16_t read_le16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

}  // namespace

int bytes_per_pixel(PixelFormat format) {
    switch (format) {
    case PixelFormat::Indexed8: return 1;
    case PixelFormat::Rgb565:
    case PixelFormat::Rgb555: return 2;
    case PixelFormat::Bgr24: return 3;
    case PixelFormat::Xrgb32: return 4;
    }
    return 0;
}

bool frame_is_valid(const Frame& frame) {
    if (frame.width < 1 || frame.width > kMaxFrameSide) return false;
    if (frame.height < 1 || frame.height > kMaxFrameSide) return false;
    if (!frame.pixels) return false;
    const int bpp = bytes_per_pixel(frame.format);
    if (bpp == 0 || frame.pitch < frame.width * bpp) return false;
    if (frame.format == PixelFormat::Indexed8 && !frame.palette) return false;
    return true;
}

uint32_t xrgb_from_565(uint16_t v) {
    return (expand5((v >> 11) & 0x1F) << 16) | (expand6((v >> 5) & 0x3F) << 8) | expand5(v & 0x1F);
}

uint32_t xrgb_from_555(uint16_t v) {
    return (expand5((v >> 10) & 0x1F) << 16) | (expand5((v >> 5) & 0x1F) << 8) | expand5(v & 0x1F);
}

void convert_row_to_xrgb(const Frame& frame, int y, uint32_t* out) {
    const uint8_t* row = static_cast<const uint8_t*>(frame.pixels) + (size_t)y * (size_t)frame.pitch;
    const int w = frame.width;
    switch (frame.format) {
    case PixelFormat::Indexed8:
        for (int x = 0; x < w; ++x) {
            const Rgb& c = frame.palette[row[x]];
            out[x] = ((uint32_t)c.r << 16) | ((uint32_t)c.g << 8) | c.b;
        }
        break;
    case PixelFormat::Rgb565:
        for (int x = 0; x < w; ++x) out[x] = xrgb_from_565(read_le16(row + 2 * x));
        break;
    case PixelFormat::Rgb555:
        for (int x = 0; x < w; ++x) out[x] = xrgb_from_555(read_le16(row + 2 * x));
        break;
    case PixelFormat::Bgr24:
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = row + 3 * x;
            out[x] = ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
        }
        break;
    case PixelFormat::Xrgb32:
        // The pitch need not keep 32-bit alignment, so copy bytes.
        std::memcpy(out, row, (size_t)w * 4);
        for (int x = 0; x < w; ++x) out[x] &= 0x00FFFFFFu;
        break;
    }
}

void convert_frame_to_xrgb(const Frame& frame, uint32_t* out) {
    convert_frame_to_xrgb(frame, out, (size_t)frame.width * 4);
}

void convert_frame_to_xrgb(const Frame& frame, void* out, size_t out_pitch) {
    uint8_t* dst = static_cast<uint8_t*>(out);
    for (int y = 0; y < frame.height; ++y)
        convert_row_to_xrgb(frame, y, reinterpret_cast<uint32_t*>(dst + (size_t)y * out_pitch));
}

}  // namespace host
