// What the player and the enemies share about moving through the maze: the
// four directions as steps between cells, their reverses, the cell a
// position lies in (every conversion to a cell truncates toward zero), and
// the level-start countdown during which nothing moves.
#pragma once

#include <algorithm>

#include "engine/types.h"
#include "mazegame/maze_state.h"
#include "mazegame/step_height.h"
#include "shell/game_rand.h"
#include "tile3d/world.h"

struct CellStep {
    s32 dx, dz;
};

// The neighbour a direction leads to: up is toward smaller z, left toward
// smaller x.
inline CellStep direction_step(u8 direction) {
    switch (direction) {
        case DIRECTION_UP: return {0, -1};
        case DIRECTION_DOWN: return {0, 1};
        case DIRECTION_LEFT: return {-1, 0};
        default: return {1, 0};
    }
}

inline u8 reverse_direction(u8 direction) { return static_cast<u8>(direction ^ 1); }

inline bool along_z(u8 direction) { return direction <= DIRECTION_DOWN; }

inline bool start_timer_running() { return level_start_timer > 0.0f; }

// `value` moved toward `target` by `rate`, without passing it.
inline double approach(double value, double target, double rate) {
    return value < target ? std::min(value + rate, target) : std::max(value - rate, target);
}

inline bool in_range(s32 value, s32 first, s32 last) { return value >= first && value <= last; }

// The column or row of a position along one axis.
inline s32 cell_of(double position) { return saturating_trunc(position / level_settings.cell_size); }

// The height step from the cell at (x, z) toward its neighbour in `direction`:
// 0 when the two meet level.
inline s32 step_height_toward(double x, double z, u8 direction) {
    const CellStep step = direction_step(direction);
    return Step_Height(cell_of(x), cell_of(z), step.dx, step.dz);
}

// How far a position lies into its cell along the direction's axis, in whole
// units.
inline s32 offset_in_cell(double x, double z, u8 direction) {
    return saturating_trunc(along_z(direction) ? z : x) % level_settings.cell_size;
}
