// An 8-bit picture: palette indices with an optional 768-byte palette. The
// frame buffer, pictures loaded from files and animation frames all use it.
#pragma once

#include "engine/types.h"

struct ZQ_IMAGE {
    s16 x, y;                           // position on the target surface, in pixels
    s16 created_width, created_height;  // size when the picture was made
    s16 width, height;                  // current size; pitch = width
    u8* palette;                        // 256 x red, green, blue (8 bits each), or null
    u8* pixels;                         // width x height indices, rows top to bottom
};

// Frees the palette and the pixels when present and clears both pointers.
void zq_image_free(ZQ_IMAGE* image);
