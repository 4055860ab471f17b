// The small space scene with a level set up and its fly-in over, ready for
// the step's rules: a key table the tests press keys in, demo tables for
// scripted Game_Rand values (their draws counted by the random index), the
// extra-life thresholds and the step's time of 0.3.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "space_scene_fixture.h"
#include "spacegame/formation_motion.h"
#include "spacegame/hits_scoring.h"
#include "spacegame/ship_weapons.h"
#include "spacegame/space_step.h"
#include "tile3d/world_objects.h"

// A grid level of speed 3.8, bomb interval 20 and chance 50 with the given
// bomb kinds and four enemy lines.
inline std::vector<std::string> grid_level(const std::string& kinds, const std::vector<std::string>& lines) {
    std::vector<std::string> level = {"!1", "@38", "#20", "$50", "%" + kinds};
    const char keys[] = {'^', '&', '*', '('};
    for (int r = 0; r < 4; ++r) level.push_back(keys[r] + lines[r]);
    return level;
}

class SpaceStepTest : public SpaceSceneTest {
protected:
    void SetUp() override {
        SpaceSceneTest::SetUp();
        MAPA_TECLADO = keys_;
        Rand_Table = rand_values_.data();
        Player_Movement_Table = steps_.data();
        demo_step_index = demo_step_count = 0;
        demo_ended = 0;
        rand_index = rand_count = 0;
        time_step = 0.3;
        const s32 thresholds[EXTRA_LIFE_COUNT] = {15000,  30000,  50000,  75000,   100000, 200000,
                                                  300000, 400000, 500000, 1000000, 5000000};
        std::copy(thresholds, thresholds + EXTRA_LIFE_COUNT, ExtraLifeTable);
        paused = 0;
        key_repeat_guard = 0.0f;
        progress.lives = 3;
    }
    void TearDown() override {
        MAPA_TECLADO = nullptr;
        Rand_Table = nullptr;
        Player_Movement_Table = nullptr;
        attract_mode = 0;
        rand_index = rand_count = 0;
        SpaceSceneTest::TearDown();
    }

    // The level of `lines` set up, its cells built and its fly-in over.
    void start_level(const std::vector<std::string>& lines) {
        read_levels(lines);
        Setup_Level(0, 0);
        Space_Step();
        camera.fly_in = 0;
        camera.x = ship.x;
    }
    // Game_Rand hands out these values, then zeros (the attract mode's
    // replay); the random index counts the draws.
    void script_rand(const std::vector<u32>& values) {
        std::fill(rand_values_.begin(), rand_values_.end(), 0u);
        std::copy(values.begin(), values.end(), rand_values_.begin());
        rand_count = RAND_TABLE_SIZE;
        rand_index = 0;
        attract_mode = 1;
    }
    void press(u8 scan, bool down = true) { keys_[scan] = down ? 1 : 0; }

    static const WorldObject& object(s32 number) { return objects[number]; }
    static s32 enemy(int slot) { return object_pools.enemies[slot]; }
    static s32 busy(const u16* pool, int count) {
        return static_cast<s32>(std::count_if(pool, pool + count, [](u16 o) { return !is_parked(o); }));
    }
    static s32 busy_shots() { return busy(object_pools.shots, SHOT_POOL); }
    static s32 busy_bombs() { return busy(object_pools.bombs, BOMB_POOL); }
    // A bombs-pool object of `kind` (and its sprite) set down at (x, z).
    static s32 put_bomb(int index, s16 kind, double x, double z, s16 speed = 25) {
        const s32 bomb = object_pools.bombs[index];
        objects[bomb].sprite = static_cast<s16>(kind < BOMB_KIND_COUNT ? BombKind[kind].sprite : 39);
        apply_sprite_definition(bomb);
        place_object(bomb, x, -9.5, z);
        parameter(bomb, 4) = kind;
        parameter(bomb, 7) = speed;
        return bomb;
    }

    u8 keys_[KEY_TABLE_SIZE] = {};
    std::vector<u32> rand_values_ = std::vector<u32>(RAND_TABLE_SIZE, 0);
    std::vector<u8> steps_ = std::vector<u8>(PLAYER_MOVEMENT_TABLE_SIZE, 0);
};
