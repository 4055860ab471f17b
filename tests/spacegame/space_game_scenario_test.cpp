// A first wave played through the space step on the game's generated data:
// the fly-in, enemies shot through the gaps between the bases, a base worn
// down by bombs, a life lost under a bomb and the wave cleared, up to the
// fly-in of the next. Frames of each moment are written beside the test
// program for a person to look at, and kept as hashes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crt_random.h"
#include "shell/game_data.h"
#include "shell/game_data_folder.h"
#include "shell/game_rand.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "spacegame/level_start.h"
#include "spacegame/levels_file.h"
#include "spacegame/ship_weapons.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_state.h"
#include "spacegame/space_step.h"
#include "test_paths.h"
#include "tile3d/background.h"
#include "tile3d/frame_png.h"
#include "tile3d/renderer.h"
#include "tile3d/tile3d_fixture.h"
#include "tile3d/viewport.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kStepLimit = 60000;

uint64_t frame_hash(const std::vector<uint8_t>& frame) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t byte : frame) h = (h ^ byte) * 1099511628211ull;
    return h;
}

class SpaceGameScenario : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        ASSERT_TRUE(EnterDataFolder("spacegame", "LEVEL/SWARMERS.DEF"));
        ASSERT_TRUE(ReadPalette("DATA/SPACE.PAL", palette_));
        frame_.assign(static_cast<size_t>(kWidth) * kHeight, 0);
        frame_buffer = frame_.data();
        view_max_x = kWidth - 1;
        view_max_y = kHeight - 1;
        MAPA_TECLADO = keys_.data();
        const s32 thresholds[EXTRA_LIFE_COUNT] = {15000,  30000,  50000,  75000,   100000, 200000,
                                                  300000, 400000, 500000, 1000000, 5000000};
        std::copy(thresholds, thresholds + EXTRA_LIFE_COUNT, ExtraLifeTable);
        time_step = 0.3;
        attract_mode = still_scene = next_level = 0;
        progress = SpaceProgress{};
        progress.lives = 3;
        crt_srand(1);
        Levels_Init();
    }
    void TearDown() override {
        Stop_Music();  // each level start plays its song
        Unload_Level();
        Free_Levels();
        MAPA_TECLADO = nullptr;
        frame_buffer = nullptr;
        Tile3dTest::TearDown();
    }

    // The scene as the program draws it now: the panorama and the 3D view
    // from the camera; written out and hashed.
    uint64_t frame(const std::string& name) {
        std::fill(frame_.begin(), frame_.end(), 0);
        draw_background(camera.x, camera.height);
        render_3d_view(camera.x, camera.height, camera.depth, 0);
        write_frame_png(TestBinDir() + "/" + name + ".png", frame_.data(), kWidth, kHeight, kWidth, palette_);
        return frame_hash(frame_);
    }

    void step(u8 input) {
        keys_.fill(0);
        keys_[KEY_LEFT] = (input & INPUT_LEFT) != 0;
        keys_[KEY_RIGHT] = (input & INPUT_RIGHT) != 0;
        keys_[KEY_FIRE] = (input & INPUT_FIRE) != 0;
        Space_Step();
        ++steps_;
        // What the game flow does with a lost life.
        if (ship.life_lost) {
            ship.life_lost = ship.dying = 0;
            --progress.lives;
            Reset_Level_State();
            progress.jumps_left = JUMPS_PER_LIFE;
            progress.weapon = 0;
        }
    }
    template <typename Done, typename Policy>
    bool play_until(Done done, Policy policy) {
        for (int i = 0; i < kStepLimit; ++i) {
            if (done()) return true;
            step(policy());
        }
        return done();
    }

    static double cell() { return scene_cell(); }
    // The ship's cell column holds no base: its shots fly out.
    static bool over_free_column() {
        const s32 column = static_cast<s32>(ship.x / cell());
        return column < BASE_FIRST_COLUMN || column > BASE_FIRST_COLUMN + 13 || (column - BASE_FIRST_COLUMN) % 4 >= 2;
    }
    // Steers toward x; `fire` only where the shots miss the bases.
    static u8 toward(double x, bool fire) {
        u8 input = fire && over_free_column() ? INPUT_FIRE : 0;
        const double dx = x - ship.x;
        if (dx > 0.3) input |= INPUT_RIGHT;
        if (dx < -0.3) input |= INPUT_LEFT;
        return input;
    }
    // The middle of the free column nearest the nearest standing enemy.
    static double hunting_x() {
        double best = ship.x, distance = 1e9;
        for (s32 slot = 0; slot < formation.size; ++slot) {
            const s32 object = object_pools.enemies[slot];
            if (is_parked(object) || std::fabs(objects[object].x - ship.x) >= distance) continue;
            distance = std::fabs(objects[object].x - ship.x);
            best = objects[object].x;
        }
        const s32 column = static_cast<s32>(best / cell());
        const s32 place = (column - BASE_FIRST_COLUMN) % 4;
        s32 free = column;
        if (column >= BASE_FIRST_COLUMN && column <= BASE_FIRST_COLUMN + 13 && place < 2)
            free = column + (place == 0 ? -1 : 1);
        return (free + 0.5) * cell();
    }
    // A bomb about to reach the ship, with no base in its way: 0 when none.
    static double threat() {
        for (u16 bomb : object_pools.bombs) {
            const WorldObject& b = objects[bomb];
            if (is_parked(bomb) || parameter(bomb, 4) >= 50 || b.z < ship.z - 12.0 || b.z > ship.z + 1.0) continue;
            if (std::fabs(b.x - ship.x) < 3.0) return b.x;
        }
        return 0.0;
    }
    // Hunts, out of the way of what falls toward the ship.
    static u8 hunt() {
        const double danger = threat();
        if (danger == 0.0) return toward(hunting_x(), true);
        const bool go_left = danger > ship.x ? ship.x - 4.0 > ship.x_min : ship.x + 4.0 > ship.x_max;
        return go_left ? INPUT_LEFT : INPUT_RIGHT;
    }
    // Under the deepest bomb that no base stands in the way of.
    static u8 meet_a_bomb() {
        double x = ship.x, deepest = -1.0;
        for (u16 bomb : object_pools.bombs) {
            if (is_parked(bomb) || objects[bomb].z <= deepest) continue;
            const s32 column = static_cast<s32>(objects[bomb].x / cell());
            const bool free = column < BASE_FIRST_COLUMN || column > BASE_FIRST_COLUMN + 13 ||
                              (column - BASE_FIRST_COLUMN) % 4 >= 2 || bases[(column - BASE_FIRST_COLUMN) / 4].stage == 3;
            if (!free) continue;
            deepest = objects[bomb].z;
            x = objects[bomb].x;
        }
        return toward(x, false);
    }

    std::array<uint8_t, 768> palette_{};
    std::vector<uint8_t> frame_;
    std::array<u8, KEY_TABLE_SIZE> keys_{};
    int steps_ = 0;
};

bool base_worn() {
    for (const BaseState& base : bases)
        if (base.stage >= 1) return true;
    return false;
}

TEST_F(SpaceGameScenario, TheFirstWavePlayedThrough) {
    Setup_Level(0, 0);
    ASSERT_TRUE(scene_loaded);
    ASSERT_EQ(formation.size, 34);
    std::vector<uint64_t> hashes;
    hashes.push_back(frame("space_game_0_level_start"));
    const auto idle = [] { return u8{0}; };

    ASSERT_TRUE(play_until([] { return !camera.fly_in; }, idle));
    const int fly_in_steps = steps_;
    hashes.push_back(frame("space_game_1_fly_in_over"));

    ASSERT_TRUE(play_until([] { return formation.alive <= 26; }, [this] { return hunt(); }));
    EXPECT_GE(progress.score, 1000);
    hashes.push_back(frame("space_game_2_enemies_shot"));

    ASSERT_TRUE(play_until(base_worn, [this] { return hunt(); }));
    hashes.push_back(frame("space_game_3_base_worn"));

    ASSERT_TRUE(play_until([] { return ship.dying != 0; }, [this] { return meet_a_bomb(); }));
    hashes.push_back(frame("space_game_4_ship_destroyed"));
    const s32 lives = progress.lives;
    ASSERT_TRUE(play_until([lives] { return progress.lives == lives - 1; }, idle));
    EXPECT_EQ(camera.fly_in, 1);
    EXPECT_GT(formation.alive, 0);  // the formation stays as it was

    ASSERT_TRUE(play_until([] { return formation.alive == 0; }, [this] { return hunt(); }));
    hashes.push_back(frame("space_game_5_wave_cleared"));
    ASSERT_TRUE(play_until([] { return camera.level_complete != 0; }, idle));
    const int score = progress.score;
    ASSERT_TRUE(play_until([] { return camera.x > ship.x + 2.0; }, idle));
    hashes.push_back(frame("space_game_6_leaving"));
    ASSERT_TRUE(play_until([] { return progress.level == 2; }, idle));
    EXPECT_EQ(camera.fly_in, 1);
    EXPECT_EQ(progress.score, score);
    for (const BaseState& base : bases) EXPECT_EQ(base.stage, 0);  // a new wave, new bases
    ASSERT_TRUE(play_until([] { return !camera.fly_in; }, idle));
    EXPECT_EQ(formation.size, 40);
    hashes.push_back(frame("space_game_7_next_wave"));

    EXPECT_EQ(fly_in_steps, 222);
    // Looked at in the pictures before they were kept.
    const std::vector<uint64_t> expected = {0x0c294f7809b4397eull, 0x3fa7378ad4bdfebdull, 0xc9149ec7628f0d1dull,
                                            0x24e4ebcfef91a297ull, 0x788fc0a362acd9abull, 0x4c2533b7e3272cd1ull,
                                            0xe1e33542083360fdull, 0x7131ac12d73380d1ull};
    EXPECT_EQ(hashes, expected);
}

}  // namespace
