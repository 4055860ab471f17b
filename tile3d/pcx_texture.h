// PCX textures: every floor, wall and sprite bitmap and the panoramic
// background is an 8-bit PCX picture read here through the engine's file
// layer (a member of the packed resource file or a loose file).
//
// This reader takes the size from the window fields of the header (Xmin,
// Ymin, Xmax, Ymax at offsets 4..11) and decodes each scan line of
// BytesPerLine bytes (offset 66) on its own, keeping its first width bytes.
// The palette at the end is not used: the games set theirs from their
// palette file.
//
// Names come out of level definitions, so only plain relative names under
// the game's folder are opened. A file that is not an 8-bit single-plane
// run-length picture, whose sizes are out of range, or whose data ends
// before the picture is whole, is refused. Every failure is fatal.
#pragma once

#include "engine/io.h"
#include "engine/types.h"

// A loaded picture. The caller owns the pixels and frees them with
// zq_mem_alooc_free.
struct PcxPicture {
    s32 height;
    s32 width;
    u8* pixels;  // width x height palette indexes, rows top to bottom
};

constexpr s32 PCX_TEXTURE_HEADER_SIZE = 128;
constexpr s32 PCX_TEXTURE_PALETTE_SIZE = 768;
constexpr s32 PCX_TEXTURE_MAX_SIDE = 8192;  // widths and heights 1..8192

// Loads `path` into `picture`, every index moved by destination entry -
// first file entry (modulo 256). `colours` is the count of palette entries
// the program wants from the file; neither game uses the file's palette.
// Failures end the process: "Cant open the file : " for a name that does
// not open or is not plain, "Not enough memory for loading the file : ",
// "Not enough memory for buffer_aux", "The file is not a PCX picture we can
// read : " for a refused header and "The PCX file is damaged : " for data
// that ends too soon, each but the buffer's followed by the path.
void cargar_pcx(const char* path, s32 colours, s32 first_file_entry, s32 destination_entry, PcxPicture* picture);

// Decodes one scan line of `count` bytes into `destination` from `file`,
// reading at most `*data_left` bytes (reduced by what is read). A byte with
// both top bits set is a run of its low six bits' count of the next byte,
// any other byte one literal; each value written is moved by
// `colour_offset`. Runs stop at the end of the line. 1 when the line is
// whole, 0 when the data ran out first.
s32 decode_pcx_rle(u8* destination, ZQ_FILE* file, s32 count, u8 colour_offset, s32* data_left);

// Tests and fuzz targets serve pictures from memory: while a routine is set,
// cargar_pcx hands every load to it (path and picture) and reads no file.
using PcxLoadHook = void (*)(const char* path, PcxPicture* picture);
void set_pcx_load_hook(PcxLoadHook hook);
