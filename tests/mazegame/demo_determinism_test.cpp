// Every recorded game of the generated playlist (DATA\DEMOS.DAT) replayed
// through the attract mode as the game runs it: Demo_Init starts the entry,
// the game flow runs before each frame's steps, and the main loop's step
// runner turns the frame's ticks into logic steps. The game's state is
// hashed after every step. The replay must not depend on how the ticks
// arrive (1, 3 or 20 a frame) nor on the C runtime generator's seed, and
// must end after the demo's N steps having drawn exactly its M values.
//
// A strip of six moments of each demo is kept as a picture for a person to
// look at (demo_<n>.png beside the test program).
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "platform/crt_random.h"
#include "shell/app_shell.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/shell_state.h"
#include "test_paths.h"
#include "tile3d/frame_png.h"
#include "tile3d/tile3d_fixture.h"
#include "tile3d/viewport.h"

namespace {

constexpr unsigned kSeeds[] = {1, 0xC0FFEE};
constexpr int kTicksPerFrame[] = {1, 3, 20};
constexpr int kWidth = 320, kHeight = 200;
constexpr int kMoments = 6;              // pictures in a demo's strip
constexpr int kMostFrames = 40000;       // far more than any demo takes

// What one replay leaves: the state's hash after every step while the demo
// ran, and the replay's counts at its end.
struct Replay {
    std::vector<uint64_t> trace;
    s32 steps_after_countdown = 0;  // steps run with the countdown over, the one that ends the demo included
    s32 rand_index_at_end = -1;     // the random index once the demo is over
};

Replay* running_replay = nullptr;    // the replay the hashing step adds to; set by replay()
std::vector<u8>* strip = nullptr;    // the pictures being taken, null when none; set by the test
std::vector<s32> moments;            // the steps pictured, in order; set by the test

uint64_t hash_state() {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const double value : Maze_Demo_State()) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof value; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    return hash;
}

void picture_moment(s32 step) {
    if (!strip) return;
    for (size_t m = 0; m < moments.size(); ++m) {
        if (moments[m] != step) continue;
        Maze_Draw_View();
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(frame_buffer + y * kWidth, kWidth, strip->begin() + (y * kMoments + m) * kWidth);
    }
}

// The game's step, hashed after it while the demo runs.
void hashing_step() {
    Replay& replay = *running_replay;
    const bool running = !demo_over;
    maze_variant.game_step();
    if (!running) return;
    replay.trace.push_back(hash_state());
    if (level_start_timer == 0.0f) ++replay.steps_after_countdown;
    if (demo_over) replay.rand_index_at_end = rand_index;
    picture_moment(static_cast<s32>(replay.trace.size()));
}

class DemoDeterminismTest : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        const std::string data = TestDataDir() + "/mazegame";
        ASSERT_TRUE(std::filesystem::exists(data + "/DATA/DEMOS.DAT")) << "run gen_mazegame first: " << data;
        std::filesystem::current_path(data);
        Game_Data_Init(0);
        frame_.assign(kWidth * kHeight, 0);
        frame_buffer = frame_.data();
        game_max_x = kWidth - 1;
        game_max_y = kHeight - 1;
        first_demo = 0;  // no song: nothing here plays it
        menu_open = 0;
        hashing_variant_ = maze_variant;
        hashing_variant_.game_step = hashing_step;
        game_variant = &hashing_variant_;
    }
    void TearDown() override {
        Unload_Level();
        Free_Game_Tables();
        demo_playback = 0;
        no_death = 0;
        game_variant = nullptr;
        frame_buffer = nullptr;
        running_replay = nullptr;
        strip = nullptr;
        Tile3dTest::TearDown();
    }

    // The playlist numbers of the recorded games, in playlist order.
    static std::vector<s32> recorded_games() {
        std::ifstream in("DATA/DEMOS.DAT", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<s32> games;
        s32 entry = 0;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find("\r\n", at);
            const char kind = text[at];
            if (kind == '#') games.push_back(entry);
            if (kind == '#' || kind == '$' || kind == '@') ++entry;
            at = end == std::string::npos ? text.size() : end + 2;
        }
        return games;
    }

    // Plays playlist entry `entry` to its end with `ticks` ticks a frame.
    Replay replay(s32 entry, unsigned seed, int ticks) {
        Replay result;
        running_replay = &result;
        crt_srand(seed);
        // The score a demo leaves runs on into the next one (nothing shows
        // it); every replay here starts from none.
        game_progress = GameProgress{};
        playlist_index = entry;
        Demo_Init();
        EXPECT_EQ(playlist_index, entry + 1);
        for (int frame = 0; frame < kMostFrames && !demo_over; ++frame) {
            game_variant->game_flow(static_cast<float>(ticks + 1));
            timer_ticks = ticks;
            Run_Logic_Steps();
            Clear_Keys();
        }
        EXPECT_EQ(demo_over, 1) << "entry " << entry << " never ended";
        running_replay = nullptr;
        return result;
    }

    std::vector<u8> frame_;
    GameVariant hashing_variant_{};
};

TEST_F(DemoDeterminismTest, EveryDemoReplaysAlikeWhateverTheTicksPerFrameAndTheGeneratorsSeed) {
    const std::vector<s32> games = recorded_games();
    ASSERT_FALSE(games.empty());
    std::array<uint8_t, 768> palette{};
    std::ifstream pal("DATA/GAME.PAL", std::ios::binary);
    const std::vector<char> pal_bytes((std::istreambuf_iterator<char>(pal)), std::istreambuf_iterator<char>());
    ASSERT_GE(pal_bytes.size(), palette.size());
    std::copy(pal_bytes.end() - palette.size(), pal_bytes.end(), palette.begin());

    for (const s32 entry : games) {
        SCOPED_TRACE("playlist entry " + std::to_string(entry));
        const Replay first = replay(entry, kSeeds[0], kTicksPerFrame[0]);
        const s32 steps = demo_step_count, values = rand_count;
        ASSERT_GT(steps, 0) << "the entry is not a recorded game";
        EXPECT_EQ(first.steps_after_countdown, steps + 1) << "the step that finds the demo over is the N+1st";
        EXPECT_EQ(first.rand_index_at_end, values) << "the demo draws exactly its M values";

        // The first of the replays below also takes the pictures.
        std::vector<u8> pictures(kWidth * kHeight * kMoments, 0);
        moments.clear();
        for (int m = 1; m <= kMoments; ++m)
            moments.push_back(static_cast<s32>(first.trace.size() * m / (kMoments + 1)));
        strip = &pictures;
        for (const unsigned seed : kSeeds)
            for (const int ticks : kTicksPerFrame) {
                const Replay again = replay(entry, seed, ticks);
                strip = nullptr;
                EXPECT_EQ(again.trace, first.trace) << "seed " << seed << ", " << ticks << " ticks a frame";
                EXPECT_EQ(again.rand_index_at_end, values);
            }
        if (!TestBinDir().empty()) {
            EXPECT_TRUE(write_frame_png(TestBinDir() + "/demo_" + std::to_string(entry) + ".png", pictures.data(),
                                        kWidth * kMoments, kHeight, kWidth * kMoments, palette));
        }
    }
}

}  // namespace
