// The panoramic picture behind the 3D view. A level definition's first '@j'
// line loads it (its scales live in level_settings); it stays until
// free_level_data releases the level.
#pragma once

#include "engine/types.h"
#include "tile3d/pcx_texture.h"

// The level's panorama as loaded; its pixels are ours while loaded is 1.
struct PanoramaPicture {
    PcxPicture picture;
    u8 loaded;  // set by the first '@j' line of a level, cleared by free_background_picture
};

extern PanoramaPicture panorama;  // the one panorama of the loaded level; the definition reader fills it

// Frees the panorama's pixels when one is loaded and clears the flag, so
// the next level's '@j' line loads its own.
void free_background_picture();
