// 8-bit single-plane PCX files with a 256-colour palette, laid out so that
// both of the games' PCX readers take them:
// - the engine's loader reads the size from the two fields at offsets 12 and
//   14 and decodes the data as one stream with pitch = width;
// - the 3D engine's texture reader takes the size from the window fields
//   (Xmin, Ymin, Xmax, Ymax) and decodes each line of BytesPerLine bytes.
// So the size goes in both places, BytesPerLine equals the width (which must
// be even, as the format wants lines of an even length), and every line is
// encoded on its own: runs of at most 63 never cross a line, and an index of
// 0xC0 or more is always written as a run. After the data come the palette
// marker 0x0C and the palette (see palette_writer.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "byte_writer.h"
#include "rgb_color.h"

// Sizes the engine's loader accepts.
constexpr int kPcxMaxSide = 8192;

struct Pcx8Image {
    int width = 0;  // even, 2..8192
    int height = 0;  // 1..8192
    std::span<const uint8_t> pixels;    // width * height indices, top row first
    std::span<const RgbColor> palette;  // exactly 256 colours
};

// Appends the whole file to `out`. False (nothing appended) when a size is
// out of range, the width is odd, or the spans do not match the sizes.
bool build_pcx8(const Pcx8Image& image, ByteWriter& out);
bool save_pcx8(const std::string& path, const Pcx8Image& image);
