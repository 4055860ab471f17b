/*
 * Measures the height step between neighbouring cells and the moving water's height at row edges.
 * Step_Height compares the edge two cells share, while Water_Altitude caches one height per row
 * edge. After a change of step_counter or the water values, Reset_Water_Altitudes must run before
 * the cached heights follow.
 */
#include "mazegame/step_height.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "tile3d/world.h"

double water_base = 0.0;
double water_phase_rate = 0.0;
s32 step_counter = 0;

namespace {

// The water height at each row edge this step, WATER_NOT_COMPUTED until
// asked; filled by Water_Altitude, reset by Reset_Water_Altitudes.
std::array<s16, WATER_CACHE_SIZE> water_altitudes = [] {
    std::array<s16, WATER_CACHE_SIZE> none;
    none.fill(WATER_NOT_COMPUTED);
    return none;
}();

const WorldCell* cell_at(s32 column, s32 row) {
    if (!world || !cell_in_grid(row, column)) return nullptr;
    return &world[row * level_settings.world_width + column];
}

// A sum, not an average: a ledge 5 high along the whole edge counts as 10, and corners of 0 and 10
// equal two of 5.
s32 edge(const WorldCell& cell, s32 corner_a, s32 corner_b) { return cell.lower[corner_a] + cell.lower[corner_b]; }

s32 water_formula(s32 r) {
    const double phase = (9.0 * r + step_counter) * water_phase_rate * 0.125;
    // The sine moves the water between water_base - 10 and water_base.
    return static_cast<s32>(water_base - 5.0 * std::sin(phase) - 5.0);
}

}  // namespace

s32 Step_Height(s32 column, s32 row, s32 dx, s32 dz) {
    const WorldCell* own = cell_at(column, row);
    const WorldCell* next = cell_at(column + dx, row + dz);
    // The map's border and empty tiles block like walls.
    if (!own || !next || next->tile == 0) return STEP_BLOCKED;
    s32 mine = 0, theirs = 0;
    // dz is tested first, so dx matters here only when dz is 0.
    if (dz < 0) {
        mine = edge(*own, CORNER_LEFT_BACK, CORNER_RIGHT_BACK);
        theirs = edge(*next, CORNER_LEFT_FRONT, CORNER_RIGHT_FRONT);
    } else if (dz > 0) {
        mine = edge(*own, CORNER_LEFT_FRONT, CORNER_RIGHT_FRONT);
        theirs = edge(*next, CORNER_LEFT_BACK, CORNER_RIGHT_BACK);
    } else if (dx < 0) {
        mine = edge(*own, CORNER_LEFT_FRONT, CORNER_LEFT_BACK);
        theirs = edge(*next, CORNER_RIGHT_FRONT, CORNER_RIGHT_BACK);
    } else {
        mine = edge(*own, CORNER_RIGHT_FRONT, CORNER_RIGHT_BACK);
        theirs = edge(*next, CORNER_LEFT_FRONT, CORNER_LEFT_BACK);
    }
    return std::abs(mine - theirs);
}

s32 Water_Altitude(s32 r) {
    // A row edge outside the level is computed but never cached.
    if (r < 0 || r > level_settings.world_height || r >= WATER_CACHE_SIZE) return water_formula(r);
    if (water_altitudes[r] != WATER_NOT_COMPUTED) return water_altitudes[r];
    const s32 height = water_formula(r);
    water_altitudes[r] = static_cast<s16>(height);
    return height;
}

void Reset_Water_Altitudes() {
    // A level has one more row edge than it has rows.
    s32 edges = level_settings.world_height + 1;
    if (edges > WATER_CACHE_SIZE) edges = WATER_CACHE_SIZE;
    for (s32 r = 0; r < edges; ++r) water_altitudes[r] = WATER_NOT_COMPUTED;
}
