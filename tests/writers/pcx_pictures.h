// Pictures for the PCX tests: every palette entry distinct, and pixels made
// of runs of many lengths (past the longest encodable run too) and of all
// index values, so both the run and the literal paths and the 0xC0 escape
// are crossed on every line.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "rgb_color.h"

inline std::array<RgbColor, 256> distinct_palette() {
    std::array<RgbColor, 256> palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7 + 13)};
    return palette;
}

inline std::vector<uint8_t> run_picture(int width, int height, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    while (pixels.size() < static_cast<size_t>(width) * height) {
        const uint32_t draw = rng();
        const uint32_t run = (draw & 1) ? 1 : 1 + (draw >> 1) % 80;
        const auto index = static_cast<uint8_t>(draw >> 8);
        for (uint32_t i = 0; i < run && pixels.size() < static_cast<size_t>(width) * height; ++i)
            pixels.push_back(index);
    }
    return pixels;
}

// The pixels seen through the palette, as a PPM carries them.
inline std::string rgb_of(const std::vector<uint8_t>& pixels, const std::array<RgbColor, 256>& palette) {
    std::string rgb;
    for (uint8_t index : pixels) {
        rgb.push_back(static_cast<char>(palette[index].r));
        rgb.push_back(static_cast<char>(palette[index].g));
        rgb.push_back(static_cast<char>(palette[index].b));
    }
    return rgb;
}
