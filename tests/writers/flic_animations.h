// Animations for the FLI/FLC tests, as frames the writer takes.
//
// moving_block: a background of runs of many lengths with a block moving
// over it, palette entries cycling on every other frame, the third frame
// equal to the second (an empty frame), and the last frame far from the
// first so the ring frame has work to do.
//
// noisy_lines: lines that defeat the compact encodings: 3-pixel runs
// between single pixels (more packets than a line's count byte holds),
// every other pixel changed, and changes 598 pixels apart (longer than a
// skip byte holds).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "flic_writer.h"

struct TestAnimation {
    int width = 0;
    int height = 0;
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<std::array<RgbColor, 256>> palettes;

    std::vector<FlicFrame> frames() const {
        std::vector<FlicFrame> views;
        for (size_t i = 0; i < pixels.size(); ++i) views.push_back({pixels[i], palettes[i]});
        return views;
    }
};

// Every entry distinct in each channel's top six bits too, so 6-bit palettes
// keep them apart.
inline std::array<RgbColor, 256> test_flic_palette() {
    std::array<RgbColor, 256> palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 4 + 1)};
    return palette;
}

inline TestAnimation moving_block(int width, int height, int count, uint32_t seed) {
    TestAnimation animation{width, height, {}, {}};
    std::mt19937 rng(seed);
    std::vector<uint8_t> background;
    while (background.size() < static_cast<size_t>(width) * height) {
        const uint32_t draw = rng();
        const uint32_t run = (draw & 1) ? 1 : 1 + (draw >> 1) % 40;
        for (uint32_t i = 0; i < run && background.size() < static_cast<size_t>(width) * height; ++i)
            background.push_back(static_cast<uint8_t>(draw >> 8));
    }
    const int block_width = std::max(1, width / 4);
    const int block_height = std::max(1, height / 4);
    for (int k = 0; k < count; ++k) {
        const int frame = k == 2 ? 1 : k;  // the third frame repeats the second
        std::vector<uint8_t> pixels = background;
        const int left = (frame * 5) % (width - block_width + 1);
        const int top = (frame * 3) % (height - block_height + 1);
        for (int y = top; y < top + block_height; ++y)
            for (int x = left; x < left + block_width; ++x)
                pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(200 + ((x / 3 + y + frame) & 15));
        std::array<RgbColor, 256> palette = test_flic_palette();
        if (frame % 2 == 1)
            for (int i = 16; i < 32; ++i) palette[i] = test_flic_palette()[16 + (i - 16 + frame) % 16];
        animation.pixels.push_back(std::move(pixels));
        animation.palettes.push_back(palette);
    }
    return animation;
}

inline TestAnimation noisy_lines() {
    constexpr int kWidth = 600;
    constexpr int kHeight = 3;
    TestAnimation animation{kWidth, kHeight, {}, {}};
    std::vector<uint8_t> runs(kWidth * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i) runs[i] = static_cast<uint8_t>(i % 4 == 3 ? 90 + i % 7 : 10 + i / 4 % 5);
    std::vector<uint8_t> alternate = runs;
    for (int i = 0; i < kWidth * kHeight; i += 2) alternate[i] ^= 0x80;
    std::vector<uint8_t> far_apart = alternate;
    for (int y = 0; y < kHeight; ++y) {
        far_apart[y * kWidth] ^= 0x40;
        far_apart[y * kWidth + kWidth - 1] ^= 0x40;
    }
    animation.pixels = {runs, alternate, far_apart};
    animation.palettes.assign(3, test_flic_palette());
    return animation;
}
