// Frames of one size laid side by side, row after row, in one 8-bit
// picture: a contact sheet written as a PNG beside the test programs for a
// person to look at.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "test_paths.h"
#include "tile3d/frame_png.h"

class FrameSheet {
public:
    FrameSheet(int columns, int rows, int width, int height)
        : columns_(columns), width_(width), height_(height),
          pixels_(static_cast<size_t>(columns) * width * rows * height, 0) {}

    // `frame` (width x height, no padding) into cell `k`, counted along the rows.
    void place(int k, const std::vector<uint8_t>& frame) {
        const size_t pitch = static_cast<size_t>(columns_) * width_;
        const size_t left = static_cast<size_t>(k % columns_) * width_, top = static_cast<size_t>(k / columns_) * height_;
        if ((top + height_) * pitch > pixels_.size() || frame.size() < static_cast<size_t>(width_) * height_) return;
        for (int y = 0; y < height_; ++y)
            std::copy_n(frame.begin() + static_cast<size_t>(y) * width_, width_, pixels_.begin() + (top + y) * pitch + left);
    }

    // Written as TestBinDir()/`name`; true when there is no such folder to write into.
    bool save(const std::string& name, const std::array<uint8_t, 768>& palette) const {
        const std::string folder = TestBinDir();
        if (folder.empty()) return true;
        const int pitch = columns_ * width_;
        return write_frame_png(folder + "/" + name, pixels_.data(), pitch,
                               static_cast<int>(pixels_.size() / static_cast<size_t>(pitch)), pitch, palette);
    }

private:
    int columns_, width_, height_;
    std::vector<uint8_t> pixels_;
};
