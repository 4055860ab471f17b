// Sprite packs (".spk"): a u16 image count, one 16-byte header per image
// (u16 width, u16 height, s16 hot-spot x, s16 hot-spot y, u32 size of its
// run-length data, 4 zero bytes), then every image's run-length data in
// image order.
//
// The run-length data covers the rows top to bottom with no row marker. A
// control byte with bit 7 set stands for (byte & 127) transparent pixels; any
// other control byte n is followed by n literal pixel bytes. Runs are at most
// 127 long and never cross the end of a row. A literal 0 is a black pixel,
// not a hole: transparency comes only from the mask or the key.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "byte_writer.h"

struct SpriteFrame {
    int width = 0;   // 1..1024
    int height = 0;  // 1..1024
    int hotspot_x = 0;
    int hotspot_y = 0;
    std::span<const uint8_t> pixels;  // width * height palette indices, top row first
    // width * height bytes, nonzero where a pixel is drawn. When empty, the
    // pixels equal to `transparent_key` are the holes (-1: none, all drawn).
    std::span<const uint8_t> opaque;
    int transparent_key = -1;
};

// Appends the frame's run-length data to `out`. False (nothing appended)
// when the frame's sizes, hot spot or spans are unusable.
bool encode_sprite_rle(const SpriteFrame& frame, std::vector<uint8_t>& out);

// Appends the whole pack to `out`. False (nothing appended) when there are no
// frames, more than 65535, or any frame is unusable.
bool build_spk(std::span<const SpriteFrame> frames, ByteWriter& out);
bool save_spk(const std::string& path, std::span<const SpriteFrame> frames);
