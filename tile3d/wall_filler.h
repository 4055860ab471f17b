// The wall filler: one vertical face of a cell, drawn column by column
// between its projected top and bottom edges, textured from a wall bitmap
// in the texture pool (rows 256 bytes apart).
#pragma once

#include "engine/types.h"

// One face as the renderer projected it. Screen rows grow downward: the
// top edge is the projected edge of the cell's lower surface, the bottom
// edge that of its upper surface.
struct WallFace {
    s32 top_left, top_right;        // screen rows of the top edge at both ends
    s32 bottom_left, bottom_right;  // screen rows of the bottom edge
    s32 x_left, x_right;            // screen columns of both ends (swapped when left > right)
    s32 depth_left, depth_right;    // distances at both ends, truncated
    s32 u_left, u_right;            // texture columns at both ends, 16.16
    s32 height_left, height_right;  // projected height of one wall bitmap at both ends
    const u8* pixels;               // the bitmap's top-left texel in the pool
    u8 perspective;                 // 1: u stepped perspective-correct
    u8 has_colour0;                 // 1: texel 0 is transparent
    u8 blend;                       // 0 opaque, 1..4 translucent through blend table n-1
    u8 hash;                        // 1: the bitmap's last rows meet the face's bottom
    const u8* shade;                // shade row, or null (or the identity row) for none
    u8 property;                    // the wall's '!' flag: the bitmap fills the face once
    // The texture pool copied column by column (pool_columns.h), or null:
    // the texels are read from `pixels`, rows 256 bytes apart.
    const u8* columns;
    u32 column_length;              // bytes of one pool column there
    u32 pool_offset;                // of `pixels` in the pool
};

void draw_wall_face(const WallFace& face);
