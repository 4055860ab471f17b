// 8-bit palettised BMP files: a 14-byte file header, the 40-byte info
// header, 256 palette entries and bottom-up rows padded to four bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "byte_writer.h"
#include "rgb_color.h"

struct Bmp8Image {
    int width = 0;
    int height = 0;
    std::span<const uint8_t> pixels;    // width * height indices, top row first
    std::span<const RgbColor> palette;  // exactly 256 colours
};

// Appends the whole file to `out`. False (nothing appended) when the sizes
// are not positive, do not match the spans, or the file would pass 2 GiB.
bool build_bmp8(const Bmp8Image& image, ByteWriter& out);
bool save_bmp8(const std::string& path, const Bmp8Image& image);
