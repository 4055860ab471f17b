// The panoramic picture behind the 3D view. A level definition's first '@j'
// line loads it (its scales live in level_settings); it stays until
// free_level_data releases the level.
#pragma once

#include "engine/types.h"
#include "tile3d/pcx_texture.h"

// The panorama scaled to the level's percentages of the screen size.
struct ScaledBackground {
    s32 width, height;
    u8* pixels;  // width x height bytes
    u8 exists;
};

// The level's panorama: the picture as loaded and the copy in use.
struct PanoramaBackground {
    PcxPicture picture;       // its pixels are ours while loaded is 1
    u8 loaded;                // set by the first '@j' line of a level, cleared by free_background_picture
    ScaledBackground scaled;  // resize_background builds it, free_background frees it
    // Counts the scaled copies built: a new one may take a freed one's
    // address with other pixels.
    u32 scaled_builds;
};

extern PanoramaBackground panorama;  // the one panorama of the loaded level; the definition reader loads its picture

// Frees the panorama's pixels when one is loaded and clears the flag, so the
// next level's '@j' line loads its own.
void free_background_picture();

// Rebuilds the scaled copy at width x height by nearest-neighbour scaling;
// set_3d_viewport calls it with the level's percentages of the screen size.
// Without a loaded panorama it does nothing. No memory for the copy is
// fatal: "Not enough memory for background".
void resize_background(s32 height, s32 width);
// Frees the scaled copy when there is one; free_level_data calls it.
void free_background();
// Whether draw_background fills the whole frame: a copy at least the
// screen's size is there.
bool background_covers_frame();
// Copies a screen-sized window of the scaled copy into frame_buffer: across
// by the camera's x over the world's width, up and down by its height.
// Without a copy the frame keeps what it holds.
void draw_background(double x, double height);
