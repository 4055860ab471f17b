/*
 * Advances the space scene by one tick. Space_Step first moves the animations and the backdrop,
 * then runs play() on one input byte unless a camera flight is on, and lastly moves the camera,
 * banks the ship and lights the pooled objects at their new places. Input comes from the keyboard
 * or, in the attract mode, from the recorded table, whose index moves on after play() has read it.
 * The camera's arrival at its target ends the fly-in or sets up the next level.
 */
#include "spacegame/space_step.h"

#include <algorithm>

#include "shell/game_data.h"
#include "shell/shell_state.h"
#include "spacegame/credits.h"
#include "spacegame/formation_motion.h"
#include "spacegame/hits_scoring.h"
#include "spacegame/level_start.h"
#include "spacegame/levels_file.h"
#include "spacegame/ship_weapons.h"
#include "spacegame/space_state.h"
#include "tile3d/viewport.h"
#include "tile3d/world_animation.h"

namespace {

constexpr double kAnimationRate = 3.0;     // engine time per unit of step time
constexpr double kStarDrift = 0.25, kPlanetDrift = 1.0 / 3;
constexpr float kPauseGuard = 24.0f;
constexpr s32 kViewMax = 300;
constexpr double kPlayCameraSpeed = 1.2, kFlightCameraSpeed = 0.9;
constexpr double kLandingDistance = 10.0;  // the fly-in slows down this far from its target
constexpr u8 kFullLight = 15;
constexpr s32 kShadeRowsFromEnd = 7;

void animate_world() {
    update_animated_bitmaps(time_step * kAnimationRate);
    update_moving_cells(time_step * kAnimationRate);
    update_animated_objects(time_step * kAnimationRate);
}

void drift(StarRecord* records, s32 count, double amount) {
    // The arrays are null until Create_Star_Field and again after Free_Star_Field.
    if (!records) return;
    for (s32 i = 0; i < count; ++i)
        if (records[i].active) records[i].z = static_cast<float>(records[i].z - amount);
}

void drift_stars() {
    if (stars_on) drift(stars, STAR_COUNT, time_step * kStarDrift);
    if (planets_on) drift(planets, PLANET_COUNT, time_step * kPlanetDrift);
}

bool key(u8 scan) { return MAPA_TECLADO && MAPA_TECLADO[scan]; }

void toggle_pause() {
    // Without the guard a held key would flip the pause on each step; it must be back at exactly 0
    // before the next toggle.
    if (!key(KEY_PAUSE) || key_repeat_guard != 0.0f || attract_mode) return;
    paused = !paused;
    key_repeat_guard = kPauseGuard;
}

// The demo's step byte in the attract mode (none past its end), else the
// keys while the ship lives.
u8 step_input() {
    if (attract_mode) {
        const s32 i = demo_step_index;
        // Bounded by the recorded count and by the table's size, so a count larger than the table
        // cannot read past it.
        const bool recorded = Player_Movement_Table && i >= 0 && i < demo_step_count && i < PLAYER_MOVEMENT_TABLE_SIZE;
        return recorded ? Player_Movement_Table[i] : 0;
    }
    if (ship.dying) return 0;
    u8 input = 0;
    if (key(KEY_UP)) input |= INPUT_UP;
    if (key(KEY_DOWN)) input |= INPUT_DOWN;
    if (key(KEY_LEFT)) input |= INPUT_LEFT;
    if (key(KEY_RIGHT)) input |= INPUT_RIGHT;
    if (key(KEY_FIRE)) input |= INPUT_FIRE;
    if (key(KEY_JUMP)) input |= INPUT_JUMP;
    return input;
}

void play_rules() {
    Erode_Bases();
    Move_Shots();
    Move_Bombs();
    Update_Debris();
    if (Level_Info(progress.level).type == FORMATION_RINGS) Move_Rings();
    else Move_Grid();
    Escalate_Bombs();
    Drop_Bomb();
    Check_Level_End();
    Run_Death_Sequence();
    Move_Mothership();
}

void play() {
    const u8 input = step_input();
    Cool_Weapon();
    Check_Extra_Life();
    Run_Jump(input & INPUT_JUMP);
    Fire_Weapon(input & INPUT_FIRE);
    Steer_Ship(input);
    play_rules();
}

void view_keys() {
    s32& view = camera.view_value;
    if (key(KEY_VIEW_UP)) view = std::min(view + 1, kViewMax);
    if (key(KEY_VIEW_DOWN)) view = std::max(view - 1, 0);
    // Integer division drops the fraction: the starting value 216 gives -4752 / 50 = -95, and 300
    // gives -132.
    viewport.horizon_shift = -(22 * view) / 50;
}

// The step index runs on, also through the flights; a step at or past the
// demo's end ends it and the index stays there.
void count_demo_step() {
    if (!attract_mode) return;
    if (demo_step_index >= demo_step_count) demo_ended = 1;
    else ++demo_step_index;
}

// The step index has counted up during the flight. Clearing it together with rand_index makes the
// first played step read byte 0 while the replayed random values start over with it.
void end_fly_in() {
    demo_step_index = 0;
    rand_index = 0;
    camera.fly_in = 0;
}

void end_level_flight() {
    camera.level_complete = 0;
    // With 10 levels, 9 leads to 10, 10 leads to slot 11 and raises loop, and slot 11 stays at 11
    // and raises loop again.
    if (progress.level + 1 >= level_count + 1) {
        progress.level = level_count + 1;
        ++progress.loop;
    } else {
        ++progress.level;
    }
    next_level = 1;
    Setup_Level(0, 0);
}

void fly_camera() {
    const bool flight = camera_flight();
    const double target = camera_target();
    double speed = (flight ? kFlightCameraSpeed : kPlayCameraSpeed) * time_step;
    const double ahead = target - camera.x;
    // Slows from the flight speed 0.9 at distance 10 to 0.6 at 5 and toward 0.3 at the end; the
    // constant part lets the camera reach its target instead of creeping up to it.
    if (camera.fly_in && ahead < kLandingDistance) speed = (ahead * 0.06 + 0.3) * time_step;
    if (camera.x < target) {
        camera.x += speed;
        if (camera.x < target) return;
        camera.x = target;
        if (camera.fly_in) end_fly_in();
        else if (camera.level_complete) end_level_flight();
    } else if (camera.x > target) {
        camera.x = std::max(camera.x - speed, target);
    }
}

void shade_objects() {
    for (s32 slot = 0; slot < ENEMY_POOL; ++slot) {
        const s32 object = object_pools.enemies[slot];
        if (slot == formation.mothership_slot) objects[object].light = kFullLight;
        else Shade_Object(object);
    }
    for (u16 object : object_pools.bombs) Shade_Object(object);
    for (u16 object : object_pools.shots) Shade_Object(object);
}

}  // namespace

void Space_Step() {
    if (!scene_loaded) return;
    animate_world();
    drift_stars();
    if (attract_mode && !menu_open) Advance_Credits();
    if (formation.map_reset) {
        Reset_Map();
        formation.map_reset = 0;
    }
    toggle_pause();
    if (!camera_flight()) play();
    view_keys();
    count_demo_step();
    fly_camera();
    Bank_Ship();
    shade_objects();
}

void Shade_Object(s32 object) {
    if (is_parked(object)) return;
    const double full_light_depth = (scene_rows() - kShadeRowsFromEnd) * scene_cell();
    // Light falls by 2 for every 3 units beyond the full-light depth: 12 units farther gives 15 -
    // 8 = 7. The clamp holds distant objects at 4 and nearer ones at 15.
    const s32 light = saturating_trunc(15.0 - (full_light_depth - objects[object].z) * 2 / 3);
    objects[object].light = static_cast<u8>(std::clamp(light, 4, 15));
}
