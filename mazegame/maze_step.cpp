#include "mazegame/maze_step.h"

#include <cmath>
#include <cstdlib>

#include "mazegame/ghosts.h"
#include "mazegame/maze_state.h"
#include "mazegame/maze_camera.h"
#include "mazegame/player.h"
#include "mazegame/step_height.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "tile3d/error_box.h"
#include "tile3d/world.h"
#include "tile3d/world_animation.h"

namespace {

constexpr s32 kBobWidths = 4;
constexpr s32 kMinBobWidth = 3;
constexpr s16 kBobFirst = 7, kBobLast = 9;  // the pellets that spin
constexpr double kAnimationRate = 3.0;      // engine time per unit of step time
constexpr double kWavePhaseRate = 1.3;
constexpr s32 kBounceSound = 5;
constexpr u8 kJustKilled = 2;

// The countdown's end starts a recorded demo's replay from its first step.
void run_level_start_timer() {
    if (level_start_timer <= 0.0f) return;
    level_start_timer = static_cast<float>(level_start_timer - time_step);
    if (level_start_timer > 0.0f) return;
    level_start_timer = 0.0f;
    rand_index = 0;
    demo_step_index = 0;
}

// Spinning pickups: their widths swing with the step counter.
void bob_pickups() {
    s32 widths[kBobWidths];
    for (s32 i = 0; i < kBobWidths; ++i) {
        const s32 w = std::abs(static_cast<s32>(20.0 * std::sin(0.7 * i + step_counter * time_step * 0.1)));
        widths[i] = w > kMinBobWidth ? w : kMinBobWidth;
    }
    s32 next = 0;
    for (s32 i = 1; i <= last_object; ++i) {
        if (!number_in(objects[i].sprite, kBobFirst, kBobLast)) continue;
        objects[i].width = static_cast<s16>(widths[next]);
        next = (next + 1) % kBobWidths;
    }
}

void set_rates() {
    maze_camera.distance_rate = maze_camera.distance_factor * time_step;
    maze_camera.height_rate = maze_camera.height_factor * time_step;
    maze_camera.lateral_rate = maze_camera.lateral_factor * time_step;
    water_phase_rate = time_step * kWavePhaseRate;
}

void run_frightened_timer() {
    if (frightened_timer <= 0.0) return;
    frightened_timer -= time_step;
    if (frightened_timer > 0.0) return;
    frightened_timer = 0.0;
    for (s32 i = 0; i < ghost_count; ++i) EnemyTable[i].frightened = 0;
}

void animate_world() {
    update_animated_bitmaps(time_step * kAnimationRate);
    update_moving_cells(time_step * kAnimationRate);
    update_animated_objects(time_step * kAnimationRate);
}

void shift_cell(WorldCell& cell, s32 amount) {
    for (s32 k = 0; k < 4; ++k) {
        cell.lower[k] = static_cast<s16>(cell.lower[k] + amount);
        cell.upper[k] = static_cast<s16>(cell.upper[k] + amount);
    }
}

// Whole height units of time pass into the doors; each door stops exactly
// at its target.
void move_doors(s32 kind_number) {
    DoorKind& kind = DoorTable[kind_number];
    const bool sinking = kind_number < DOOR_KINDS_SINKING;
    kind.accumulator += time_step;
    s32 units = 0;
    while (kind.accumulator >= 1.0) {
        ++units;
        kind.accumulator -= 1.0;
    }
    for (s32 d = 0; d < kind.count; ++d) {
        WorldCell& cell = world[kind.cell[d]];
        shift_cell(cell, sinking ? -units : units);
        const s32 target = kind.target[d];
        if (sinking ? cell.lower[0] <= target : cell.lower[0] >= target) {
            shift_cell(cell, target - cell.lower[0]);
            kind.opening = 0;
        }
    }
}

void open_doors() {
    for (s32 k = 0; k < DOOR_KINDS; ++k)
        if (DoorTable[k].opening) move_doors(k);
}

// One wave surface along z: each cell's front edge takes the height of the
// row edge below it, its back edge that of its own row.
void move_water() {
    water_base = -8.0 - 8.0 * std::sin(step_counter * water_phase_rate / 30.0);
    Reset_Water_Altitudes();
    for (s32 i = 0; i < WaterTable.count; ++i) {
        const s32 row = WaterTable.z[i];
        WorldCell& cell = world[row * level_settings.world_width + WaterTable.x[i]];
        const s16 front = static_cast<s16>(WaterTable.original_altitude[i] + Water_Altitude(row + 1));
        const s16 back = static_cast<s16>(WaterTable.original_altitude[i] + Water_Altitude(row));
        cell.lower[CORNER_LEFT_FRONT] = cell.lower[CORNER_RIGHT_FRONT] = front;
        cell.lower[CORNER_LEFT_BACK] = cell.lower[CORNER_RIGHT_BACK] = back;
        for (s32 k = 0; k < 4; ++k) cell.upper[k] = cell.lower[k];
    }
}

void set_portal(s16 tile) {
    portal_world = 0;
    portal_entry = 0;
    if (!number_in(tile, TILE_PORTAL_FIRST, TILE_PORTAL_LAST)) return;
    const s32 pair = tile - TILE_PORTAL_FIRST;
    portal_world = static_cast<u8>(pair / 2 + 1);
    if (pair % 2) portal_entry = portal_world;
}

// A lamp is lit only while the player stands on it; a light tile stays lit.
void light_cells(s32 index, s16 tile, bool on_ground) {
    if (previous_player_cell != NO_CELL && number_in(previous_player_tile, TILE_LAMP_FIRST, TILE_LAMP_LAST))
        world[previous_player_cell].brightness = CELL_DARK;
    if (on_ground && number_in(tile, TILE_LAMP_FIRST, TILE_LAMP_LAST)) world[index].brightness = CELL_LIT;
    if (on_ground && number_in(tile, TILE_LIGHT_FIRST, TILE_LIGHT_LAST)) world[index].brightness = CELL_LIT;
}

// The tiles act on a player standing on them, not on one in the air.
void check_player_cell() {
    const double cell = level_settings.cell_size;
    const s32 column = saturating_trunc(maze_player.x / cell);
    const s32 row = saturating_trunc(maze_player.z / cell);
    if (!cell_in_grid(row, column)) {
        set_portal(0);
        return;
    }
    const s32 index = row * level_settings.world_width + column;
    const s16 tile = world[index].tile;
    const bool on_ground = maze_player.jump_height == 0.0;
    const bool alive = maze_player.death_state == 0;
    if (number_in(tile, TILE_DEADLY_FIRST, TILE_DEADLY_LAST) && on_ground && alive && !level_complete)
        maze_player.death_state = kJustKilled;
    set_portal(tile);
    light_cells(index, tile, on_ground);
    previous_player_cell = index;
    previous_player_tile = tile;
    if (number_in(tile, TILE_BOUNCE_FIRST, TILE_BOUNCE_LAST) && on_ground && alive && !maze_player.jumping) {
        maze_player.jumping = 1;
        maze_player.jump_phase = 0.0;
        Play_Sound_Effect(kBounceSound);
    }
}

// A playing demo counts its steps once the countdown is over.
void count_demo_step() {
    if (!demo_playback) {
        demo_over = 0;
        return;
    }
    if (level_start_timer > 0.0f) return;
    if (demo_step_index >= demo_step_count) demo_over = 1;
    if (++demo_step_index > PLAYER_MOVEMENT_TABLE_SIZE - 1) fatal_error("Too many demo steps...");
}

}  // namespace

void Maze_Step() {
    // A demo that has run out has no steps or random values left to replay.
    if (!level_loaded || (demo_playback && demo_over)) return;
    run_level_start_timer();
    bob_pickups();
    Step_Speeds();
    set_rates();
    run_frightened_timer();
    animate_world();
    open_doors();
    move_water();
    Step_Enemies();
    check_player_cell();
    Step_Pause_Keys();
    Step_Player();
    Step_Collisions();
    Step_Camera();
    count_demo_step();
    ++step_counter;
}
