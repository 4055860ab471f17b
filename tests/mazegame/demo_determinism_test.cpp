// Every recorded game of the generated playlist (DATA\DEMOS.DAT) replayed
// through the attract mode as the game runs it (shell/demo_replay.h): Demo_Init
// starts the entry, the game flow runs before each frame's steps, and the
// main loop's step runner turns the frame's ticks into logic steps. The
// game's state is hashed after every step. The replay must not depend on
// how the ticks arrive (1, 3 or 20 a frame) nor on the C runtime
// generator's seed, must end after the demo's N steps having drawn exactly
// its M values, and must trace as the generated demos did when their trace
// was kept below.
//
// A strip of six moments of each demo is kept as a picture for a person to
// look at (demo_<n>.png beside the test program).
#include <string>
#include <vector>

#include "maze_demo_recorder.h"
#include "mazegame/attract_mode.h"
#include "mazegame/game_menu.h"
#include "mazegame/game_tables.h"
#include "mazegame/level_setup.h"
#include "mazegame/maze_shell.h"
#include "mazegame/maze_state.h"
#include "mazegame/player_state.h"
#include "shell/demo_replay.h"
#include "shell/game_data_folder.h"
#include "tile3d/tile3d_fixture.h"

namespace {

using demo_replay::kHeight;
using demo_replay::kWidth;

// The whole trace of each generated demo: its playlist number, the steps
// hashed, the values it draws and the trace's digest. When the demos are
// recorded again on purpose, the failure prints each line to keep.
const std::vector<demo_replay::StoredTrace> kStoredTraces = {
    {0, 4967, 700, 0x8690d46404b0785bull},
    {2, 5167, 684, 0x0edb9c5e6fa05797ull},
    {4, 5367, 1029, 0xd65d97d480d1c46full},
};

// The maze game as the replay sees it.
const demo_replay::Game kMazeGame = {
    [] { maze_variant.game_step(); },
    Maze_Demo_State,
    [] { return demo_over != 0; },
    [] { return level_start_timer == 0.0f; },
    Maze_Draw_View,
    [](s32 entry) {
        // The score a demo leaves runs on into the next one (nothing shows
        // it); every replay here starts from none.
        game_progress = GameProgress{};
        playlist_index = entry;
        Demo_Init();
        return playlist_index;
    },
    [](int ticks) { game_variant->game_flow(static_cast<float>(ticks + 1)); },
};

class DemoDeterminismTest : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        ASSERT_TRUE(EnterDataFolder("mazegame", "DATA/DEMOS.DAT"));
        Game_Data_Init(0);
        frame_.assign(kWidth * kHeight, 0);
        frame_buffer = frame_.data();
        game_max_x = kWidth - 1;
        game_max_y = kHeight - 1;
        first_demo = 0;  // no song: nothing here plays it
        menu_open = 0;
        demo_replay::Start(kMazeGame, maze_variant);
    }
    void TearDown() override {
        Unload_Level();
        Free_Game_Tables();
        demo_playback = 0;
        no_death = 0;
        demo_replay::Stop();
        frame_buffer = nullptr;
        Tile3dTest::TearDown();
    }

    std::vector<u8> frame_;
};

TEST_F(DemoDeterminismTest, EveryDemoReplaysAlikeWhateverTheTicksPerFrameAndTheGeneratorsSeed) {
    const std::vector<s32> games = demo_replay::PlaylistEntries('#');
    ASSERT_FALSE(games.empty());
    std::array<uint8_t, 768> palette{};
    ASSERT_TRUE(ReadPalette("DATA/GAME.PAL", palette));

    for (const s32 entry : games) {
        SCOPED_TRACE("playlist entry " + std::to_string(entry));
        const demo_replay::Replay first = demo_replay::Play(entry, demo_replay::kSeeds[0], demo_replay::kTicksPerFrame[0]);
        const s32 steps = demo_step_count, values = rand_count;
        ASSERT_GT(steps, 0) << "the entry is not a recorded game";
        EXPECT_EQ(first.steps_after_countdown, steps + 1) << "the step that finds the demo over is the N+1st";
        EXPECT_EQ(first.rand_index_at_end, values) << "the demo draws exactly its M values";
        demo_replay::ExpectStoredTrace(entry, first, values, kStoredTraces);
        demo_replay::ExpectReplaysAlike(entry, first, values, "demo_" + std::to_string(entry) + ".png", palette);
    }
}

}  // namespace
