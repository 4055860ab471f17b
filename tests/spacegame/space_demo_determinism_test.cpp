// Every recorded game of the generated playlist (DATA\DEMOS.DAT) replayed
// through the attract mode as the game runs it: Demo_Init starts the entry
// and the main loop's step runner turns the frame's ticks into logic
// steps. The game's state is hashed after every step. The replay must not
// depend on how the ticks arrive (1, 3 or 20 a frame) nor on the standard
// generator's seed, and must end on the step after its N steps having
// drawn exactly its M values.
//
// A strip of six moments of each demo, with the credits over them, is kept
// as a picture for a person to look at (space_demo_<n>.png beside the test
// program).
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/crt_random.h"
#include "shell/app_shell.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/shell_state.h"
#include "space_demo_recorder.h"
#include "spacegame/credits.h"
#include "spacegame/scene_render.h"
#include "spacegame/space_attract.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_shell.h"
#include "spacegame/space_state.h"
#include "test_paths.h"
#include "tile3d/frame_png.h"
#include "tile3d/renderer.h"
#include "tile3d/tile3d_fixture.h"
#include "tile3d/viewport.h"

namespace {

constexpr unsigned kSeeds[] = {1, 0xC0FFEE};
constexpr int kTicksPerFrame[] = {1, 3, 20};
constexpr int kWidth = 320, kHeight = 200;
constexpr int kMoments = 6;         // pictures in a demo's strip
constexpr int kMostFrames = 40000;  // far more than any demo takes

// What one replay leaves: the state's hash after every step while the demo
// ran, and the random index once it ended.
struct Replay {
    std::vector<uint64_t> trace;
    s32 rand_index_at_end = -1;
};

Replay* running_replay = nullptr;  // the replay the hashing step adds to; set by replay()
std::vector<u8>* strip = nullptr;  // the pictures being taken, null when none; set by the test
std::vector<s32> moments;          // the steps pictured, in order; set by the test

uint64_t hash_state() {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const double value : Space_Demo_State()) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof value; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    return hash;
}

void picture_moment(s32 step) {
    if (!strip) return;
    for (size_t m = 0; m < moments.size(); ++m) {
        if (moments[m] != step) continue;
        Draw_Scene();
        Draw_Credits();
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(frame_buffer + y * kWidth, kWidth, strip->begin() + (y * kMoments + m) * kWidth);
    }
}

// The game's step, hashed after it while the demo runs.
void hashing_step() {
    Replay& replay = *running_replay;
    const bool running = !demo_ended;
    space_variant.game_step();
    if (!running) return;
    replay.trace.push_back(hash_state());
    if (demo_ended) replay.rand_index_at_end = rand_index;
    picture_moment(static_cast<s32>(replay.trace.size()));
}

class SpaceDemoDeterminismTest : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        const std::string data = TestDataDir() + "/spacegame";
        ASSERT_TRUE(std::filesystem::exists(data + "/DATA/DEMOS.DAT")) << "run gen_spacegame first: " << data;
        std::filesystem::current_path(data);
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
        hashing_variant_ = space_variant;
        hashing_variant_.game_step = hashing_step;
        game_variant = &hashing_variant_;
    }
    void TearDown() override {
        Free_Credits();
        Free_Game_Tables();
        attract_mode = 0;
        still_scene = 0;
        game_variant = nullptr;
        frame_buffer = nullptr;
        running_replay = nullptr;
        strip = nullptr;
        Tile3dTest::TearDown();
    }

    // The playlist numbers of the entries of one kind, in playlist order.
    static std::vector<s32> entries(char wanted) {
        std::ifstream in("DATA/DEMOS.DAT", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<s32> games;
        s32 entry = 0;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find("\r\n", at);
            const char kind = text[at];
            if (kind == wanted) games.push_back(entry);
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
        // The score and ammunition a demo leaves run on into the next one
        // (nothing shows them); every replay here starts from none.
        progress = SpaceProgress{};
        attract_playlist_index = entry;
        Demo_Init();
        EXPECT_EQ(attract_playlist_index, entry + 1);
        for (int frame = 0; frame < kMostFrames && !demo_ended; ++frame) {
            timer_ticks = ticks;
            Run_Logic_Steps();
            Clear_Keys();
        }
        EXPECT_EQ(demo_ended, 1) << "entry " << entry << " never ended";
        running_replay = nullptr;
        return result;
    }

    // The game palette, the last 768 bytes of its file.
    static std::array<uint8_t, 768> palette() {
        std::array<uint8_t, 768> colours{};
        std::ifstream pal("DATA/SPACE.PAL", std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(pal)), std::istreambuf_iterator<char>());
        EXPECT_GE(bytes.size(), colours.size());
        if (bytes.size() >= colours.size()) std::copy(bytes.end() - colours.size(), bytes.end(), colours.begin());
        return colours;
    }

    std::vector<u8> frame_;
    GameVariant hashing_variant_{};
};

// A still picture loads its own scene and shows its panorama for its ticks;
// the recorded game after it has the space scene back.
TEST_F(SpaceDemoDeterminismTest, AStillPictureShowsItsScenesPanoramaThenTheSpaceSceneComesBack) {
    const std::vector<s32> stills = entries('$');
    ASSERT_FALSE(stills.empty());
    attract_playlist_index = stills[0];
    Demo_Init();
    EXPECT_EQ(still_scene, 1);
    EXPECT_GT(still_screen, 0.0f);
    EXPECT_EQ(formation.size, 0);
    Draw_View();
    if (!TestBinDir().empty()) {
        EXPECT_TRUE(write_frame_png(TestBinDir() + "/space_demo_still.png", frame_.data(), kWidth, kHeight, kWidth,
                                    palette()));
    }
    Demo_Init();  // the entry after it, a recorded game in the generated list
    ASSERT_GT(demo_step_count, 0);
    EXPECT_EQ(still_scene, 0);
    EXPECT_GT(formation.size, 0);
}

TEST_F(SpaceDemoDeterminismTest, EveryDemoReplaysAlikeWhateverTheTicksPerFrameAndTheGeneratorsSeed) {
    const std::vector<s32> games = entries('#');
    ASSERT_GE(games.size(), 3u);
    const std::array<uint8_t, 768> colours = palette();

    for (const s32 entry : games) {
        SCOPED_TRACE("playlist entry " + std::to_string(entry));
        const Replay first = replay(entry, kSeeds[0], kTicksPerFrame[0]);
        const s32 values = rand_count;
        ASSERT_GT(demo_step_count, 0) << "the entry is not a recorded game";
        EXPECT_GT(first.trace.size(), static_cast<size_t>(demo_step_count)) << "the fly-in counts steps too";
        EXPECT_EQ(first.rand_index_at_end, values) << "the demo draws exactly its M values";

        // The first of the replays below also takes the pictures.
        std::vector<u8> pictures(kWidth * kHeight * kMoments, 0);
        moments.clear();
        for (int m = 1; m <= kMoments; ++m)
            moments.push_back(static_cast<s32>(first.trace.size() * m / (kMoments + 1)));
        strip = &pictures;
        credits_position = CREDITS_START;  // the pictures show the credits' first pass
        for (const unsigned seed : kSeeds)
            for (const int ticks : kTicksPerFrame) {
                const Replay again = replay(entry, seed, ticks);
                strip = nullptr;
                EXPECT_EQ(again.trace, first.trace) << "seed " << seed << ", " << ticks << " ticks a frame";
                EXPECT_EQ(again.rand_index_at_end, values);
            }
        if (!TestBinDir().empty()) {
            EXPECT_TRUE(write_frame_png(TestBinDir() + "/space_demo_" + std::to_string(entry) + ".png",
                                        pictures.data(), kWidth * kMoments, kHeight, kWidth * kMoments, colours));
        }
    }
}

}  // namespace
