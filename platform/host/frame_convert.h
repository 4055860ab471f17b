// Turning a host frame into 0x00RRGGBB pixels, the one expansion every host
// and test compares against. 5- and 6-bit channels widen by bit
// replication, so full-on stays 0xFF and zero stays 0:
//   5 bits: (v << 3) | (v >> 2)      6 bits: (v << 2) | (v >> 4)
#pragma once

#include "host.h"

#include <cstddef>
#include <cstdint>

namespace host {

// Largest frame side a host accepts; keeps buffer sizes far from overflow.
constexpr int kMaxFrameSide = 16384;

// Bytes one pixel takes in memory for `format`.
int bytes_per_pixel(PixelFormat format);

// True when the frame can be read: sizes within 1..kMaxFrameSide, pixels
// present, pitch covering a row, and a palette for Indexed8.
bool frame_is_valid(const Frame& frame);

// Converts a valid frame into `out` (width * height pixels, no padding).
void convert_frame_to_xrgb(const Frame& frame, uint32_t* out);

// Converts a valid frame into rows of frame.width pixels that start
// `out_pitch` bytes apart (at least width * 4, a multiple of 4). The one
// conversion every host's present uses; it allocates nothing.
void convert_frame_to_xrgb(const Frame& frame, void* out, size_t out_pitch);

}  // namespace host
