// The 3D view from the camera that follows the player, on the generated
// first level: pictures of the start, a win and a death for a person to
// look at, and the player drawn in each.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "maze_play_fixture.h"
#include "mazegame/maze_shell.h"
#include "shell/game_variant.h"
#include "shell/kept_view.h"
#include "tile3d/background.h"
#include "tile3d/frame_png.h"
#include "tile3d/renderer.h"
#include "tile3d/viewport.h"
#include "tile3d/world_objects.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;

class PlayerViewTest : public FirstLevelTest {
protected:
    void SetUp() override {
        FirstLevelTest::SetUp();
        pictures_ = TestBinDir();
        ASSERT_TRUE(ReadPalette("DATA/GAME.PAL", palette_));
        frame_.assign(kWidth * kHeight, 0);
        frame_buffer = frame_.data();
        Setup_Level(kWidth - 1, kHeight - 1);
    }
    void TearDown() override {
        frame_buffer = nullptr;
        FirstLevelTest::TearDown();
    }

    // A ghost out of its house stands on the grounded player, who starts
    // dying within a few steps.
    void caught_by_a_ghost() {
        Enemy& ghost = EnemyTable[0];
        ghost.in_house = ghost.waiting = 0;
        ghost.frightened = 0;
        ghost.x = maze_player.x;
        ghost.z = maze_player.z;
        maze_player.jumping = 0;
        maze_player.jump_height = 0.0;
        for (int i = 0; i < 5 && !maze_player.death_state; ++i) Maze_Step();
        ASSERT_EQ(maze_player.death_state, 1);
    }

    // Draws the view, keeps it as a picture, and tells whether the player
    // shows: the frame differs from the same view without the player.
    bool view(const std::string& name) {
        Render_View();
        const std::vector<u8> with = frame_;
        if (!pictures_.empty()) {
            EXPECT_TRUE(write_frame_png(pictures_ + "/player_view_" + name + ".png", frame_.data(), kWidth, kHeight,
                                        kWidth, palette_));
        }
        const WorldObject saved = objects[player_object];
        place_object(player_object, -999.0, -999.0, -999.0);
        Render_View();
        place_object(player_object, saved.x, saved.y, saved.z);
        return frame_ != with;
    }

    std::string pictures_;
    std::array<uint8_t, 768> palette_{};
    std::vector<u8> frame_;
};

// While the steps are held the view is kept only when it fills the frame:
// drawn over the level's panorama. Without it, or without a level, pixels
// would show what the frame held.
TEST_F(PlayerViewTest, OnlyAViewThatFillsTheFrameIsKept) {
    ViewInputs inputs;
    EXPECT_TRUE(maze_variant.view_inputs(inputs)) << "the first level's panorama";
    level_loaded = 0;
    inputs.clear();
    EXPECT_FALSE(maze_variant.view_inputs(inputs)) << "no level";
    level_loaded = 1;
    free_background();
    inputs.clear();
    EXPECT_FALSE(maze_variant.view_inputs(inputs)) << "no panorama";
}

TEST_F(PlayerViewTest, ThePlayerShowsAtTheStartWhileWinningAndWhileDying) {
    Maze_Step();
    EXPECT_TRUE(view("start"));
    run_start();
    steps(60);
    EXPECT_TRUE(view("playing"));

    // The last pellet: the player put on one, facing left.
    s32 pellet = 1;
    while (pellet <= last_object && (objects[pellet].sprite < 1 || objects[pellet].sprite > 9)) ++pellet;
    ASSERT_LE(pellet, last_object);
    const double cell = level_settings.cell_size;
    maze_player.x = (static_cast<int>(objects[pellet].x / cell) + 0.5) * cell;
    maze_player.z = (static_cast<int>(objects[pellet].z / cell) + 0.5) * cell;
    maze_player.direction = maze_player.wanted_direction = DIRECTION_LEFT;
    game_progress.pellets_left = 1;
    Maze_Step();
    ASSERT_EQ(level_complete, 1);
    for (int n : {10, 30, 100}) {
        steps(n == 10 ? 10 : n == 30 ? 20 : 70);
        EXPECT_TRUE(view("win_" + std::to_string(n))) << n;
    }
}

TEST_F(PlayerViewTest, ThePlayerShowsWhileDying) {
    run_start();
    steps(30);
    ASSERT_NO_FATAL_FAILURE(caught_by_a_ghost());
    steps(5);
    EXPECT_TRUE(view("dying"));
    while (maze_player.death_rise < 20.0f) Maze_Step();
    EXPECT_TRUE(view("rising"));
}

// A death in a corridor along x with a wall behind the player: the camera
// comes down to 15 units behind the player, over the wall, and rises out of
// the maze with it; all the while its eye stays well above the wall's top,
// which would otherwise fill the bottom of the view as a grey band.
TEST_F(PlayerViewTest, TheDeathCameraKeepsClearOfTheWallBehindThePlayer) {
    run_start();
    steps(30);
    ASSERT_EQ(maze_player.direction, DIRECTION_LEFT);
    ASSERT_NO_FATAL_FAILURE(caught_by_a_ghost());
    const double player_floor = floor_height_at(maze_player.x, maze_player.z);
    bool came_close = false;
    for (int i = 0; i < 300 && maze_player.death_state && !life_lost; ++i) {
        Maze_Step();
        const MazeCameraPoint camera = Maze_Camera_Point();
        const double floor = floor_height_at(camera.x, camera.z);
        EXPECT_GE(camera.height, floor + 8.0) << "step " << i << ", " << camera.z - maze_player.z << " behind";
        if (maze_camera.distance == 15.0 && !came_close) {
            came_close = true;
            EXPECT_GT(floor, player_floor) << "the camera over the wall behind the player";
            EXPECT_TRUE(view("dying_at_a_wall"));
        }
    }
    EXPECT_TRUE(came_close);
}

}  // namespace
