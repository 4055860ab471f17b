// The surface fillers: floors and ceilings. A surface whose front edge is
// level goes to the level-surface filler, row by row between its near and
// far edges; one sloped across goes to the polygon filler through the
// polygon buffer. Both draw opaque texels from a floor bitmap of the
// texture pool (rows 256 bytes apart).
#pragma once

#include "engine/types.h"

// A surface with a level front edge as the renderer projected it.
struct LevelSurface {
    s32 near_left, near_right;  // screen columns of the near edge
    s32 far_left, far_right;    // and of the far edge
    s32 near_row, far_row;      // screen rows of both edges (swapped when near lies above far)
    s32 near_distance, far_distance;  // distances x 256
    s32 near_v, far_v;          // texture depth coordinates of both edges, 16.16
    const u8* pixels;           // the bitmap's top-left texel in the pool
    u8 perspective;             // 1: v stepped perspective-correct
    const u8* shade;            // shade row, or null (or the identity row) for none
};

void draw_level_surface(const LevelSurface& surface);

// The polygon buffer `cua` (POLYGON_BUFFER_SIZE bytes, allocated by
// init_3d_engine): an int32 vertex count at the start, the vertices from
// byte POLYGON_VERTICES_OFFSET on.
constexpr s32 POLYGON_BUFFER_SIZE = 1000;
constexpr s32 POLYGON_VERTICES_OFFSET = 84;
struct PolygonVertex {
    s32 x, y;  // screen
    s32 u, v;  // texture, 8.8
};
extern u8* cua;

// Fills the polygon held in `cua` from the bitmap's pixels.
void draw_surface_polygon(const u8* polygon, const u8* pixels, const u8* shade);
// Records the edge from a to b in the edge tables.
void walk_polygon_edge(const PolygonVertex& a, const PolygonVertex& b);
