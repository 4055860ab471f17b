// PCX pictures: 8-bit, single plane, run-length encoded, with the 256-colour
// palette in the file's last 768 bytes. The splash picture is read here.
//
// This reader takes the picture's size from the two u16 fields at offsets 12
// and 14 (the ones the format calls the resolution) and decodes the bytes
// between the header and the palette as one stream of width x height
// indices, pitch = width. The window fields and the bytes per line are not
// read, so the files we write carry the size in both places and keep the
// width even (bytes per line = width).
#pragma once

#include "engine/image.h"
#include "engine/types.h"

// Flags of zq_image_load_pcx.
constexpr s32 ZQ_PCX_LOAD_PALETTE = 1;  // also read the palette into the record

// The header's size and the palette at the end; everything between them is
// picture data (the palette marker byte included).
constexpr u32 ZQ_PCX_HEADER_SIZE = 128;
constexpr u32 ZQ_PCX_PALETTE_SIZE = 768;
// Sizes outside 1..8192 are refused rather than trusted.
constexpr s32 ZQ_PCX_MAX_SIDE = 8192;

// Clears the record, then reads the picture `name` through the engine file
// layer (a member of the packed resource file or a loose file). 1 on success
// with fresh pixels (and palette with ZQ_PCX_LOAD_PALETTE), freed with
// zq_image_free. 0, with the record left clear and nothing held, when the file
// does not open, is shorter than header plus palette, gives a size outside
// 1..8192 (ImageMagick writes 0 there unless told a density), cannot be read
// whole or a block cannot be allocated. Data that ends before the picture is
// full leaves the rest at index 0.
s32 zq_image_load_pcx(ZQ_IMAGE* image, const char* name, s32 flags);

// Decodes run-length data into `count` pixels: a byte of 0xC0 or more repeats
// the next byte (its low six bits) times, any other byte is one index. Runs
// are cut at the picture's end and decoding stops at the data's end; pixels
// not reached are left as they were. The number of pixels written.
u32 zq_pcx_decode(const u8* data, u32 size, u8* pixels, u32 count);
