// 8-bit BMP pictures as the shooter reads them: the whole file is checked
// before anything is drawn, so a bad picture leaves screen and palette as
// they were.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics_kit.h"

struct Bmp8 {
    int32_t width = 0;
    int32_t height = 0;
    KitPaletteEntry palette[256] = {};  // entries past the file's colour count stay 0
    std::vector<uint8_t> pixels;        // top row first, `width` bytes a row
};

// False for a missing file and for anything but an uncompressed 8-bit
// picture with an information header of at least 40 bytes, a sane size
// (at most 4096 on each side) and all its rows present. `why` (may be null)
// then gets the reason in words, to follow the file's name in a message.
bool Bmp8Load(const char* path, Bmp8& out, const char** why = nullptr);

// Copies the picture's colours into a palette: blue, green and red of each
// entry; the fourth byte of each target entry keeps its value.
void Bmp8CopyColours(const Bmp8& bmp, KitPaletteEntry* palette);

// Copies the picture's rows to a surface, clipped to max_width x max_height.
void Bmp8CopyToSurface(const Bmp8& bmp, uint8_t* surface, int32_t pitch, int32_t max_width, int32_t max_height);
