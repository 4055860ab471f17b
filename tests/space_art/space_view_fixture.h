// The space game's generated scene loaded from its data folder, with the
// tables its step and drawing read, for the tests that draw it as the game
// does.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "shell/game_data.h"
#include "shell/game_data_folder.h"
#include "shell/shell_state.h"
#include "spacegame/level_start.h"
#include "spacegame/levels_file.h"
#include "spacegame/scene_render.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_state.h"
#include "tile3d/level_fixture.h"
#include "tile3d/viewport.h"

class SpaceViewTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        ASSERT_TRUE(EnterDataFolder("spacegame", "LEVEL/SWARMERS.DEF"));
        ASSERT_TRUE(ReadPalette("DATA/SPACE.PAL", palette_));
        MAPA_TECLADO = keys_.data();
        time_step = 0.3;
        Levels_Init();
        Create_Star_Field();
    }
    void TearDown() override {
        Unload_Level();
        Free_Levels();
        Free_Star_Field();
        MAPA_TECLADO = nullptr;
        frame_buffer = nullptr;
        LevelTest::TearDown();
    }

    // The first level set up in a width x height frame, without its song.
    void start(int width, int height) {
        frame_.assign(static_cast<size_t>(width) * height, 0);
        frame_buffer = frame_.data();
        view_max_x = width - 1;
        view_max_y = height - 1;
        progress = SpaceProgress{};
        progress.lives = 3;
        next_level = still_scene = 0;
        stars_on = planets_on = 1;
        attract_mode = 1;
        Setup_Level(0, 0);
        attract_mode = 0;
    }

    std::array<uint8_t, 768> palette_{};
    std::vector<uint8_t> frame_;
    std::array<u8, KEY_TABLE_SIZE> keys_{};
};
