// Heights the maze step asks about: whether a move from a cell into its
// neighbour changes height (walls, steps and doors), and the animated height
// of the water surface along the rows.
#pragma once

#include "engine/types.h"

// What Step_Height gives for a neighbour off the map or without a tile.
constexpr s32 STEP_BLOCKED = 10000;
// A water cache entry not computed this step.
constexpr s16 WATER_NOT_COMPUTED = -9999;
// Row edges the cache holds (a map has at most 32767 cells, so at most
// 32767 rows and 32768 row edges).
constexpr s32 WATER_CACHE_SIZE = 32768;

extern double water_base;        // the water's base height this step; set by the maze step
extern double water_phase_rate;  // the wave's phase rate; set by the maze step
extern s32 step_counter;         // logic steps on this level; reset at level set-up, advanced by the maze step

// The height difference between the edge of cell (column, row) that faces
// its neighbour in direction (dx, dz) and the neighbour's facing edge, each
// the sum of its two floor corners: 0 when they meet level. STEP_BLOCKED for
// a neighbour off the map or with tile 0 (and for a cell off the map).
s32 Step_Height(s32 column, s32 row, s32 dx, s32 dz);

// The water surface's height at row edge r (0..world height), computed once
// per step and cached.
s32 Water_Altitude(s32 r);
// Marks every row edge of the level (world height + 1) not computed; the
// maze step calls it at the start of each step.
void Reset_Water_Altitudes();
