// The 3D view: one frame of the level drawn into frame_buffer from a camera
// that looks along the depth axis toward smaller z, without rotation and
// without a depth buffer. The rows in front of the camera are walked from
// the farthest to the nearest and, within a row, from the outer columns
// inward; each cell is painted completely (walls, surfaces, the objects
// standing in it) before the next, so nearer cells cover farther ones.
#pragma once

#include "engine/types.h"

// How cells and objects are shaded; the games set their own values after
// init_3d_engine.
struct ShadingSettings {
    u8 shade_objects = 0;
    u8 shade_cells = 0;
    s32 fog_start = 8;       // rows in front of the camera
    double fog_rate = 1.0;   // brightness steps per row beyond fog_start
};
extern ShadingSettings shading;

constexpr s32 ROW_LENGTH_ENTRIES = 31;
// Columns drawn on each side of the camera column, by rows in front of the
// camera; filled by init_3d_engine from the viewport in force then. Null
// between levels.
extern u8* RowLengthTable;

// At every level start after Load_Level: shading switches off, horizon shift
// 0, fog start 8 and rate 1.0, the sprite font, the polygon buffer and the
// row length table. A failed allocation is fatal: "Not enough memory!".
void init_3d_engine();
// init_3d_engine calls so far: a new count means a new level.
extern u32 engine_starts;
// Frees what init_3d_engine allocated; level end calls it before the colour
// tables and the level are freed.
void close_3d_engine();

// Stores the extents (height first) and the projection they give, in integer
// arithmetic: Fx = (max_x / 2) x 200 / 160, Fy = (max_y / 2) x 166 / 100,
// centre x = (max_x + 1) / 2, horizon = (max_y + 1) / 2; then rescales the
// panorama to the new screen size.
void set_3d_viewport(s32 max_y, s32 max_x);

// Draws one frame seen from (x, y, z); the editor flag adds the editor's
// overlay around the cell four rows in front of the camera.
void render_3d_view(double x, double y, double z, u8 editor);
// Draws object `index` again over the frame, whole and shaded as the view
// from (x, y, z) shades it: for a sprite that must stand in front of what
// was written over the view.
void redraw_object(s32 index, double x, double y, double z);

// Height of the lower (upper) surface at a point, interpolated along its
// slope; -9999.0 outside the grid or in a cell without a tile.
double floor_height_at(double x, double z);
double ceiling_height_at(double x, double z);

// The editor overlay's lines, clipped to the frame.
void draw_vertical_line(s32 x, u8 colour);
void draw_horizontal_line(s32 y, s32 x_from, s32 x_to, u8 colour);
