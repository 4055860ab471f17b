// Writes an 8-bit frame through a 256-colour palette as an RGB PNG, for a
// person to look at.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image_dump.h"

// `palette` holds 256 x {r, g, b}. False when the file cannot be written.
inline bool write_frame_png(const std::string& path, const uint8_t* pixels, int width, int height, int pitch,
                            const std::array<uint8_t, 768>& palette) {
    if (width < 1 || height < 1) return false;
    std::vector<uint32_t> xrgb(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* rgb = palette.data() + pixels[static_cast<size_t>(y) * pitch + x] * 3;
            xrgb[static_cast<size_t>(y) * width + x] = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
        }
    return host::write_image_file(path, xrgb.data(), width, height);
}
