/*
 * Puts the shared space state at the start of a wave. Setup_Level parks the pools, resets bases,
 * camera and timers, and then has one of two builders turn the level's letters into enemies. Both
 * builders take objects from the enemies pool in order from index 0 and return how many they used.
 * That count is also the pool index of the mothership, so the pool needs one object more than the
 * largest formation.
 */
#include "spacegame/level_start.h"

#include <cmath>
#include <cstring>

#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "spacegame/levels_file.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_state.h"
#include "tile3d/world_objects.h"

namespace {

constexpr float kGridStartVelocity = 0.1f;
constexpr s32 kSongs = 7;
constexpr double kFullTurn = 6.28;

// The next enemies-pool object becomes an enemy of letter `letter` at
// (x, z); its number.
s32 build_enemy(s32 built, char letter, double x, double z) {
    const s32 object = object_pools.enemies[built];
    // The cast through u8 keeps a letter byte above 127 from turning negative where char is
    // signed. The sprite number has to be stored first, since apply_sprite_definition is given
    // only the object.
    objects[object].sprite = static_cast<s16>(static_cast<u8>(letter) - ENEMY_SPRITE_OFFSET);
    apply_sprite_definition(object);
    place_object(object, x, ENEMY_HEIGHT, z);
    return object;
}

// The letter at a formation place. A level the file left unfinished keeps
// a default line, which may be shorter than its ring: its places past the
// end stay empty.
char place(const char* line, s32 index) {
    // The default line has ten letters: on a ring of 16, places 0 to 9 get one and 10 to 15 come
    // back blank; on a ring of 8 the last two letters go unused.
    return static_cast<s32>(std::strlen(line)) > index ? line[index] : ' ';
}

template <size_t N>
void park_all(const u16 (&pool)[N]) {
    for (u16 object : pool) park_object(object);
}

}  // namespace

s32 Build_Grid_Formation(const char* const lines[ENEMY_LINES]) {
    const double cell = scene_cell();
    s32 built = 0;
    for (s32 r = 0; r < ENEMY_LINES; ++r)
        for (s32 c = 0; c < GRID_COLUMNS; ++c) {
            // A blank keeps its column but takes no pool object: "A B" fills objects 0 and 1, at
            // columns 0 and 2.
            const char letter = place(lines[r], c);
            if (letter == ' ') continue;
            build_enemy(built++, letter, (GRID_FIRST_CELL + GRID_SPACING * c) * cell,
                        (scene_rows() - GRID_ROWS_ABOVE_BASES + r) * cell);
        }
    return built;
}

s32 Build_Ring_Formation(const char* const lines[ENEMY_LINES]) {
    const double cell = scene_cell();
    formation.ring_angle = 0.0f;
    s32 built = 0;
    for (s32 r = 0; r < ENEMY_LINES; ++r) {
        const RingInfo& ring = RingFormation[r];
        for (s32 p = 0; p < ring.places; ++p) {
            const char letter = place(lines[r], p);
            if (letter == ' ') continue;
            // Place 4 of 16 gets 4 * 6.28 / 16 = 1.57, where the sine is about 1 and the cosine
            // about 0: the right edge of the ring, level with its centre.
            const float angle = static_cast<float>(p * kFullTurn / ring.places);
            const s32 object =
                build_enemy(built++, letter, RING_CENTRE_CELL * cell + ring.x_radius * std::sin(angle),
                            (scene_rows() - RING_ROWS_ABOVE_BASES) * cell + ring.z_radius * std::cos(angle));
            // The angle is kept in thousandths to fit an s16: 1.57 becomes 1570, and the largest,
            // place 15 of 16, stays below 6280.
            parameter(object, 4) = static_cast<s16>(angle * 1000.0);
            parameter(object, 5) = static_cast<s16>(r);
        }
    }
    return built;
}

void Level_Song_Name(s32 level, s32 loop, char name[10]) {
    std::strcpy(name, "SND\\x.s3m");
    // Index 4 is the x. Level 6 on loop 1 gives 6 % 7, so '7'; level 7 on the same loop wraps to
    // '1'.
    name[4] = static_cast<char>('1' + (level + loop - 1) % kSongs);
}

void Setup_Level(s32, s32) {
    // This must come before scene_cell() below, which scales the ship's limits and the camera by
    // the loaded scene.
    if (!scene_loaded) {
        Load_Scene(SPACE_SCENE_DEFINITION, SPACE_SCENE_MAP);
        Check_Space_Scene();
    }
    const double cell = scene_cell();
    const LevelInfo& level = Level_Info(progress.level);
    formation.invasion = formation.stop_descending = 0;
    ship.x_min = static_cast<float>(SHIP_LEFT_CELL * cell);
    ship.x_max = static_cast<float>(SHIP_RIGHT_CELL * cell);
    park_all(object_pools.bombs);
    park_all(object_pools.shots);
    park_all(object_pools.debris);
    for (BaseState& base : bases) base = {BASE_HIT_POINTS, 0};
    formation.x_velocity = kGridStartVelocity;
    ship.fire_cooldown = 0.0f;
    // A start with next_level set keeps the ship's sideways velocity and uses up the flag; any
    // other start stops the ship.
    if (next_level) next_level = 0;
    else ship.x_velocity = 0.0f;
    formation.map_reset = 1;
    level_end_timer = LEVEL_END_OFF;
    camera.height = CAMERA_HEIGHT;
    camera.depth = CAMERA_DEPTH;
    camera.x = CAMERA_START_CELL * cell;
    camera.fly_target = RING_CENTRE_CELL * cell - FLY_IN_TARGET_OFFSET;
    camera.fly_in = 1;
    camera.level_complete = 0;
    camera.view_value = VIEW_VALUE_START;
    park_all(object_pools.enemies);
    s32 built = 0;
    if (!still_scene)
        built = level.type == FORMATION_RINGS ? Build_Ring_Formation(level.lines) : Build_Grid_Formation(level.lines);
    // With 40 enemies in objects 0 to 39, the mothership gets object 40; with a still scene
    // nothing is built and it gets object 0.
    formation.size = formation.alive = formation.mothership_slot = built;
    park_object(object_pools.enemies[built]);
    // The level's delay is scaled by two thirds: 300 arms the timer with about 200.
    mothership.delay_timer = static_cast<float>(level.mothership_delay) * 2.0f * 0.33333334f;
    mothership.left = MOTHERSHIPS_PER_LEVEL;
    if (!attract_mode) {
        char song[10];
        Level_Song_Name(progress.level, progress.loop, song);
        Play_Music(song);
    }
    timer_ticks = 0;
    bomb_state.escalation_timer = ESCALATION_TIME;
    bomb_state.interval = bomb_state.countdown = static_cast<float>(level.bomb_interval);
    bomb_state.chance = static_cast<float>(level.bomb_chance);
    Reset_Level_State();
}
