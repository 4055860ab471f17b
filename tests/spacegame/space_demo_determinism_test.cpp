// Every recorded game of the generated playlist (DATA\DEMOS.DAT) replayed
// through the attract mode as the game runs it (shell/demo_replay.h):
// Demo_Init starts the entry and the main loop's step runner turns the
// frame's ticks into logic steps. The game's state is hashed after every
// step. The replay must not depend on how the ticks arrive (1, 3 or 20 a
// frame) nor on the standard generator's seed, must end on the step after
// its N steps having drawn exactly its M values, and must trace as the
// generated demos did when their trace was kept below.
//
// A strip of six moments of each demo, with the credits over them, is kept
// as a picture for a person to look at (space_demo_<n>.png beside the test
// program).
#include <string>
#include <vector>

#include "shell/demo_replay.h"
#include "shell/game_data_folder.h"
#include "space_demo_recorder.h"
#include "spacegame/credits.h"
#include "spacegame/scene_render.h"
#include "spacegame/space_attract.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_shell.h"
#include "spacegame/space_state.h"
#include "tile3d/renderer.h"
#include "tile3d/tile3d_fixture.h"

namespace {

using demo_replay::kHeight;
using demo_replay::kWidth;

// The whole trace of each generated demo: its playlist number, the steps
// hashed, the values it draws and the trace's digest. When the demos are
// recorded again on purpose, the failure prints each line to keep.
const std::vector<demo_replay::StoredTrace> kStoredTraces = {
    {1, 4723, 109, 0x5b45f013012ff4daull},
    {3, 5223, 168, 0x47e4c09222fa04c2ull},
    {4, 4723, 162, 0xefcca106786a8bf2ull},
};

// The space game as the replay sees it.
const demo_replay::Game kSpaceGame = {
    [] { space_variant.game_step(); },
    Space_Demo_State,
    [] { return demo_ended != 0; },
    nullptr,
    [] {
        Draw_Scene();
        Draw_Credits();
    },
    [](s32 entry) {
        // The score and ammunition a demo leaves run on into the next one
        // (nothing shows them); every replay here starts from none.
        progress = SpaceProgress{};
        attract_playlist_index = entry;
        Demo_Init();
        return attract_playlist_index;
    },
    nullptr,
};

class SpaceDemoDeterminismTest : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        ASSERT_TRUE(EnterDataFolder("spacegame", "DATA/DEMOS.DAT"));
        time_step = 0.3;
        Game_Data_Init(0);
        Load_Credits("DATA\\CRD_ENG.TXT");
        frame_.assign(kWidth * kHeight, 0);
        frame_buffer = frame_.data();
        view_max_x = kWidth - 1;
        view_max_y = kHeight - 1;
        set_3d_viewport(view_max_y, view_max_x);
        attract_music = 0;  // no song: nothing here plays it
        menu_open = 0;
        demo_replay::Start(kSpaceGame, space_variant);
    }
    void TearDown() override {
        Free_Credits();
        Free_Game_Tables();
        attract_mode = 0;
        still_scene = 0;
        demo_replay::Stop();
        frame_buffer = nullptr;
        Tile3dTest::TearDown();
    }

    std::vector<u8> frame_;
};

// A still picture loads its own scene and shows its panorama for its ticks;
// the recorded game after it has the space scene back.
TEST_F(SpaceDemoDeterminismTest, AStillPictureShowsItsScenesPanoramaThenTheSpaceSceneComesBack) {
    const std::vector<s32> stills = demo_replay::PlaylistEntries('$');
    ASSERT_FALSE(stills.empty());
    attract_playlist_index = stills[0];
    Demo_Init();
    EXPECT_EQ(still_scene, 1);
    EXPECT_GT(still_screen, 0.0f);
    EXPECT_EQ(formation.size, 0);
    Draw_View();
    std::array<uint8_t, 768> colours{};
    EXPECT_TRUE(ReadPalette("DATA/SPACE.PAL", colours));
    if (!TestBinDir().empty()) {
        EXPECT_TRUE(write_frame_png(TestBinDir() + "/space_demo_still.png", frame_.data(), kWidth, kHeight, kWidth,
                                    colours));
    }
    Demo_Init();  // the entry after it, a recorded game in the generated list
    ASSERT_GT(demo_step_count, 0);
    EXPECT_EQ(still_scene, 0);
    EXPECT_GT(formation.size, 0);
}

TEST_F(SpaceDemoDeterminismTest, EveryDemoReplaysAlikeWhateverTheTicksPerFrameAndTheGeneratorsSeed) {
    const std::vector<s32> games = demo_replay::PlaylistEntries('#');
    ASSERT_GE(games.size(), 3u);
    std::array<uint8_t, 768> colours{};
    ASSERT_TRUE(ReadPalette("DATA/SPACE.PAL", colours));

    for (const s32 entry : games) {
        SCOPED_TRACE("playlist entry " + std::to_string(entry));
        const demo_replay::Replay first = demo_replay::Play(entry, demo_replay::kSeeds[0], demo_replay::kTicksPerFrame[0]);
        const s32 values = rand_count;
        ASSERT_GT(demo_step_count, 0) << "the entry is not a recorded game";
        EXPECT_GT(first.trace.size(), static_cast<size_t>(demo_step_count)) << "the fly-in counts steps too";
        EXPECT_EQ(first.rand_index_at_end, values) << "the demo draws exactly its M values";
        demo_replay::ExpectStoredTrace(entry, first, values, kStoredTraces);
        credits_position = CREDITS_START;  // the pictures show the credits' first pass
        demo_replay::ExpectReplaysAlike(entry, first, values, "space_demo_" + std::to_string(entry) + ".png", colours);
    }
}

}  // namespace
