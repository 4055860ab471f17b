// The smallest box round the pixels of one colour in an 8-bit frame, for
// tests that check where something was drawn and how big it came out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

struct FrameBox {
    // An empty box (no pixel of the colour) has right < left and count 0.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, count = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Where `pixels` (`width` x `height`, row after row) holds `colour`.
inline FrameBox frame_box(const uint8_t* pixels, int width, int height, uint8_t colour) {
    FrameBox b;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (pixels[static_cast<size_t>(y) * width + x] != colour) continue;
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
            ++b.count;
        }
    return b;
}
