// Maze levels for the tests of the player's and the enemies' share of the
// maze step: the level set-up's test mazes, with every sprite the player and
// the enemies show and the animations of a death, a win and a fruit's return
// defined, and the key, step and random tables the step reads.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "maze_level/maze_level_fixture.h"
#include "mazegame/ghosts.h"
#include "mazegame/maze_camera.h"
#include "mazegame/maze_step.h"
#include "mazegame/player.h"
#include "mazegame/player_state.h"
#include "shell/game_data.h"
#include "shell/game_data_folder.h"
#include "test_paths.h"

// Frames of the one-frame animations: the death's runs out after
// kAnimationDelay units of animation time (three per unit of step time).
constexpr int kAnimationDelay = 9;
constexpr const char* kPlayAnimations[] = {"SPR_ANIMATED_PLAYER_DIE", "SPR_ANIMATED_PLAYER_WIN",
                                           "SPR_ANIMATED_FRUIT_START"};

// The definition write_maze gives, with every sprite number the game shows
// and the three animations; `animations` false leaves them out.
inline void write_play_definition(const std::vector<std::string>& layout, bool animations = true) {
    LevelDefinition d;
    d.settings = {static_cast<int>(layout[0].size()), static_cast<int>(layout.size()), kMazeCell, 32, 32, 256, 10, 10,
                  100};
    d.floors = {{"FLOOR", "FLOOR.PCX"}};
    d.sprite_bitmaps = {{"BALL", "BALL.PCX"}};
    for (int tile : {1, 2, 80, 100, 105, 110, 115, 118, 120, 123, 125, 128, 130, 133, 135, 140, 141, 142, 143, 144,
                     150, 151, 152, 153, 154, 155, 180, 190, 198, 199})
        d.tiles.push_back({tile, "FLOOR", "NULL", {}, {}, {}, {}});
    auto define = [&d](int first, int last) {
        for (int s = first; s <= last; ++s) d.sprites.push_back({s, "BALL", 10, 8, 0, {}});
    };
    define(0, 25);
    define(100, 103);
    define(120, 153);
    // The font and the status bar, which the overlay draws in a game.
    define(SPRITE_FONT_UNKNOWN, SPRITE_FONT_UNKNOWN);
    define(200, 258);
    define(295, 298);
    if (animations)
        for (const char* name : kPlayAnimations) d.sprite_animations.push_back({name, false, {{"BALL", kAnimationDelay}}});
    ASSERT_TRUE(save_def_file("LEVEL/TEST.DEF", d));
}

// The test room, as written in the test's folder, is also the hub and the
// attract mode's still picture.
inline void TestRoomAsHubAndStill() {
    std::filesystem::copy_file("LEVEL/TEST.DEF", "LEVEL/WMENU.DEF");
    std::filesystem::copy_file("LEVEL/TEST.MAP", "LEVEL/WMENU.MAP");
    std::ofstream("data/demos.dat") << "$100 LEVEL\\TEST.PCX\n";
}

// A level set up with the player and the enemies ready to move: the tables
// the step reads in place, keys released, no demo playing.
class MazePlayTest : public MazeLevelTest {
protected:
    void SetUp() override {
        MazeLevelTest::SetUp();
        keys_.fill(0);
        MAPA_TECLADO = keys_.data();
        Player_Movement_Table = movements_.data();
        Rand_Table = randoms_.data();
        rand_index = 0;
        rand_count = 0;
        demo_step_index = 0;
        game_paused = 0;
        no_death = 0;
        key_repeat_guard = 0.0f;
        life_lost = 0;
        ghost_value = FIRST_GHOST_VALUE;
        maze_camera = {};
        maze_camera.horizon_value = 50;
    }
    void TearDown() override {
        MazeLevelTest::TearDown();
        MAPA_TECLADO = nullptr;
        Player_Movement_Table = nullptr;
        Rand_Table = nullptr;
        demo_playback = 0;
    }

    void play(const std::vector<std::string>& layout, const std::vector<MazeObject>& extra = {},
              bool animations = true) {
        write_maze(layout, extra);
        write_play_definition(layout, animations);
        Setup_Level(319, 199);
    }

    // The level LEVEL\<stem>.DEF and .MAP is the one Setup_Level loads.
    static void use_level(const std::string& stem) {
        std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "LEVEL\\%s.DEF", stem.c_str());
        std::snprintf(level_map_path, LEVEL_PATH_SIZE, "LEVEL\\%s.MAP", stem.c_str());
    }

    // Steps until the level-start countdown is over.
    void run_start() {
        while (level_start_timer > 0.0f) Maze_Step();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) Maze_Step();
    }

    // A demo replaying `values` as its recorded random values.
    void script_randoms(const std::vector<u32>& values) {
        demo_playback = 1;
        std::copy(values.begin(), values.end(), randoms_.begin());
        rand_count = static_cast<s32>(values.size());
        rand_index = 0;
    }

    // The player put at the centre of a cell, facing `direction`.
    void put_player(int column, int row, u8 direction) {
        maze_player.x = column * kMazeCell + kMazeCell / 2.0;
        maze_player.z = row * kMazeCell + kMazeCell / 2.0;
        maze_player.direction = maze_player.wanted_direction = direction;
    }

    std::array<u8, KEY_TABLE_SIZE> keys_{};
    std::array<u8, PLAYER_MOVEMENT_TABLE_SIZE> movements_{};
    std::array<u32, RAND_TABLE_SIZE> randoms_{};
};

// The generated first level, loaded from the game's data folder as the game
// loads it; each test sets it up.
class FirstLevelTest : public MazePlayTest {
protected:
    void SetUp() override {
        MazePlayTest::SetUp();
        ASSERT_TRUE(EnterDataFolder("mazegame", "LEVEL/W01L01.DEF"));
        use_level("W01L01");
    }
};
