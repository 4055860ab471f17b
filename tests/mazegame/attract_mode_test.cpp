// The attract mode's playlist played entry after entry over a small level:
// the order of the entries, what each kind starts, the recorded games' files
// (loose or packed) with the heads and lengths that are refused, the end of
// a replay, the attract song, and the playlists that can never start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "flic_writer.h"
#include "maze_play_fixture.h"
#include "mazegame/attract_mode.h"
#include "mazegame/game_flow.h"
#include "mazegame/game_menu.h"
#include "mazegame/maze_shell.h"
#include "mazegame/world_list.h"
#include "shell/shell_media.h"
#include "text_file_writer.h"
#include "writers/flic_animations.h"

namespace {

const std::vector<std::string> kRoom = {
    "#######",
    "#o.P.o#",
    "#.....#",
    "#..E..#",
    "#######",
};

constexpr s32 kLevelCounts[WORLD_COUNT] = {3, 2, 1};

// A recorded game's file, laid out field by field.
struct DemoFileFields {
    u8 world = 0;
    u8 level[WORLDS] = {1, 1, 1};
    u8 lap[WORLDS] = {1, 1, 1};
    u32 steps = 0;  // N as the head gives it
    u32 rands = 0;  // M as the head gives it
    std::vector<u8> step_bytes;
    std::vector<u32> values;
};

std::vector<u8> demo_bytes(const DemoFileFields& d) {
    ByteWriter out;
    out.u8(d.world);
    for (s32 w = 0; w < WORLDS; ++w) {
        out.u8(d.level[w]);
        out.u8(d.lap[w]);
    }
    out.u32(d.steps);
    out.u32(d.rands);
    out.bytes(d.step_bytes.data(), d.step_bytes.size());
    for (u32 v : d.values) out.u32(v);
    return out.data();
}

// Whole head and body for N steps and M values.
DemoFileFields whole_demo(u32 steps, u32 rands) {
    DemoFileFields d;
    d.steps = steps;
    d.rands = rands;
    d.step_bytes.assign(steps, 0);
    d.values.assign(rands, 7);
    return d;
}

class AttractModeTest : public MazePlayTest {
protected:
    void SetUp() override {
        MazePlayTest::SetUp();
        for (s32 w = 0; w < WORLD_COUNT; ++w) {
            saved_worlds_[w] = WorldList[w];
            WorldList[w].level_count = static_cast<u8>(kLevelCounts[w]);
        }
        write_maze(kRoom);
        write_play_definition(kRoom);
        // Every entry's level is the same room under its own name.
        for (const char* stem : {"A", "B", "C", "DEMO", "BAD", "PACKED"}) level_as(stem);
        playlist_index = 0;
        first_demo = 0;
        menu_open = 0;
        game_over_timer = 0.0f;
        no_death = 1;  // as the game flow keeps it during the attract mode
    }
    void TearDown() override {
        for (s32 w = 0; w < WORLD_COUNT; ++w) WorldList[w] = saved_worlds_[w];
        zq_flic_free(&game_animation);
        zq_flic_set_draw_routine(nullptr);
        screen_image = ZQ_IMAGE{};
        animation_state = 0;
        still_screen = 0.0f;
        playlist_index = 0;
        first_demo = 1;
        menu_open = 0;
        MazePlayTest::TearDown();
    }

    static void level_as(const std::string& stem) {
        for (const char* extension : {".DEF", ".MAP"})
            std::filesystem::copy_file("LEVEL/TEST" + std::string(extension), "LEVEL/" + stem + extension,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    static void write_list(const std::vector<std::string>& lines) {
        ASSERT_TRUE(save_text_file("data/demos.dat", lines));
    }
    static void write_demo(const std::string& path, const DemoFileFields& d) {
        ByteWriter out;
        const std::vector<u8> bytes = demo_bytes(d);
        out.bytes(bytes.data(), bytes.size());
        ASSERT_TRUE(out.save(path));
    }

    // The level the entry in play set up, by its definition's name.
    static std::string level() { return level_loaded ? level_definition_path : "<none>"; }

    // Boxes whose text names `part`.
    int boxes_naming(const std::string& part) const {
        return static_cast<int>(std::count_if(boxes().begin(), boxes().end(), [&](const auto& box) {
            return box.text.find(part) != std::string::npos;
        }));
    }

    // A screen and an animation file for Start_Animation to play.
    void ready_animation(const char* path) {
        screen_pixels_.assign(16 * 12, 0);
        screen_image.width = screen_image.created_width = 16;
        screen_image.height = screen_image.created_height = 12;
        screen_image.pixels = screen_pixels_.data();
        zq_flic_set_draw_routine([](ZQ_IMAGE*, u32) {});
        const TestAnimation animation = moving_block(8, 6, 2, 3);  // the frames are views into it
        ByteWriter out;
        ASSERT_TRUE(build_flic({FlicFormat::Flc, 8, 6, 5, animation.frames()}, out));
        ASSERT_TRUE(out.save(path));
    }

    WorldInfo saved_worlds_[WORLD_COUNT];
    std::vector<u8> screen_pixels_;
};

TEST_F(AttractModeTest, ThePlaylistPlaysInTurnAndStartsOver) {
    write_list({"$100 LEVEL\\A.PCX", "; not an entry", "$200 LEVEL\\B.PCX", "$300 LEVEL\\C"});
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        Demo_Init();
        shown.push_back(level() + " " + std::to_string(int(still_screen)));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"LEVEL\\A.DEF 100", "LEVEL\\B.DEF 200", "LEVEL\\C.DEF 300",
                                               "LEVEL\\A.DEF 100"}));
    EXPECT_EQ(std::string(level_map_path), "LEVEL\\A.MAP");
    EXPECT_EQ(playlist_index, 1);
}

// A still picture stops the steps and the view for its ticks; it has no
// steps or values to replay, whatever the entry before it had.
TEST_F(AttractModeTest, AStillPictureShowsForItsTicksWithTheStepsStopped) {
    write_demo("LEVEL/DEMO.DEM", whole_demo(5, 5));
    write_list({"#LEVEL\\DEMO.DEM", "$500 LEVEL\\A.PCX"});
    game_paused = 1;
    demo_over = 1;
    timer_ticks = 9;
    Demo_Init();
    EXPECT_EQ(demo_step_count, 5);
    EXPECT_EQ(still_screen, 0.0f);
    EXPECT_EQ(maze_variant.step_suppressed(), 0);

    Demo_Init();
    EXPECT_EQ(level(), "LEVEL\\A.DEF");
    EXPECT_EQ(still_screen, 500.0f);
    EXPECT_EQ(maze_variant.step_suppressed(), 1);
    EXPECT_EQ(demo_step_count, 0);
    EXPECT_EQ(rand_count, 0);
    EXPECT_EQ(demo_playback, 1);
    EXPECT_EQ(game_paused, 0);
    EXPECT_EQ(demo_over, 0);
    EXPECT_EQ(timer_ticks.load(), 0);
}

// A picture of no ticks would never end; it is passed over.
TEST_F(AttractModeTest, AStillPictureOfNoTicksIsPassedOver) {
    write_list({"$000 LEVEL\\A.PCX", "$-5 LEVEL\\B.PCX", "$050 LEVEL\\C.PCX"});
    Demo_Init();
    EXPECT_EQ(level(), "LEVEL\\C.DEF");
    EXPECT_EQ(still_screen, 50.0f);
}

TEST_F(AttractModeTest, AnAnimationStartsOnlyWhileTheMenuIsClosed) {
    ready_animation("DATA.FLC");
    write_list({"@DATA.FLC", "$100 LEVEL\\A.PCX"});
    menu_open = 1;
    Demo_Init();
    EXPECT_EQ(animation_state, 0);
    EXPECT_EQ(level(), "LEVEL\\A.DEF");
    EXPECT_EQ(playlist_index, 2);

    Unload_Level();
    menu_open = 0;
    std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "UNCHANGED");
    Demo_Init();
    EXPECT_EQ(animation_state, 1);
    EXPECT_EQ(level_loaded, 0);
    EXPECT_EQ(std::string(level_definition_path), "UNCHANGED");
    EXPECT_EQ(still_screen, 1.0f);
    EXPECT_EQ(playlist_index, 1);
}

TEST_F(AttractModeTest, AnAnimationThatDoesNotLoadIsPassedOver) {
    write_list({"@NONE.FLC", "$100 LEVEL\\B.PCX"});
    Demo_Init();
    EXPECT_EQ(animation_state, 0);
    EXPECT_EQ(level(), "LEVEL\\B.DEF");
}

// The head becomes the game's progress, the steps and values (top bit
// cleared) the replay's tables, and the replay ends at its last step.
TEST_F(AttractModeTest, ARecordedGameReplaysItsStepsAndValuesThenEnds) {
    DemoFileFields d;
    d.world = 2;
    d.level[0] = 3;
    d.lap[0] = 4;
    d.level[1] = 2;
    d.lap[1] = 5;
    d.lap[2] = 6;
    d.steps = 3;
    d.step_bytes = {0x08, 0x18, 0x01};
    d.rands = 2;
    d.values = {0xFFFFFFFFu, 0x80000005u};
    write_demo("LEVEL/DEMO.DEM", d);
    write_list({"#LEVEL\\DEMO.DEM"});
    rand_index = 9;
    demo_step_index = 9;
    // Left by an earlier demo: the byte after the last step and the score.
    movements_[3] = 0x04;
    game_progress.score = 1230;
    Demo_Init();
    EXPECT_EQ(level(), "LEVEL\\DEMO.DEF");
    EXPECT_EQ(movements_[3], 0) << "the step that ends the demo reads no input of an earlier one";
    EXPECT_EQ(game_progress.score, 0);
    EXPECT_EQ(game_progress.world, 2);
    EXPECT_EQ((std::vector<s32>(game_progress.level, game_progress.level + WORLDS)), (std::vector<s32>{3, 2, 1}));
    EXPECT_EQ((std::vector<s32>(game_progress.lap, game_progress.lap + WORLDS)), (std::vector<s32>{4, 5, 6}));
    EXPECT_EQ((std::vector<u8>(movements_.begin(), movements_.begin() + 3)), d.step_bytes);
    EXPECT_EQ(randoms_[0], 0x7FFFFFFFu);
    EXPECT_EQ(randoms_[1], 5u);
    EXPECT_EQ(demo_step_count, 3);
    EXPECT_EQ(rand_count, 2);
    EXPECT_EQ(rand_index, 0);
    EXPECT_EQ(demo_step_index, 0);
    EXPECT_EQ(still_screen, 0.0f);

    run_start();  // the step that ends the countdown replays the first recorded step
    steps(2);
    EXPECT_EQ(demo_over, 0);
    steps(1);
    EXPECT_EQ(demo_over, 1);
}

// The first step with the countdown over is the one that ends it.
TEST_F(AttractModeTest, ARecordedGameOfNoStepsEndsAtTheFirstStepAfterTheCountdown) {
    write_demo("LEVEL/DEMO.DEM", whole_demo(0, 0));
    write_list({"#LEVEL\\DEMO.DEM"});
    Demo_Init();
    ASSERT_GT(level_start_timer, 0.0f);
    while (level_start_timer > 0.0f) {
        ASSERT_EQ(demo_over, 0);
        Maze_Step();
    }
    EXPECT_EQ(demo_over, 1);
}

// The longest demo the tables take plays to its end; the step's index then
// stands one past it, still inside its table.
TEST_F(AttractModeTest, TheLongestRecordedGamePlaysToItsEnd) {
    write_demo("LEVEL/DEMO.DEM", whole_demo(DEMO_MAX_STEPS, RAND_TABLE_SIZE));
    write_list({"#LEVEL\\DEMO.DEM"});
    Demo_Init();
    ASSERT_EQ(demo_step_count, DEMO_MAX_STEPS);
    run_start();
    s32 played = 1;  // the countdown's last step
    while (!demo_over && played <= DEMO_MAX_STEPS) {
        Maze_Step();
        ++played;
    }
    EXPECT_EQ(played, DEMO_MAX_STEPS + 1);
}

TEST_F(AttractModeTest, RecordedGamesWithABadHeadOrCutShortArePassedOver) {
    struct Case {
        const char* what;
        DemoFileFields file;
    };
    std::vector<Case> cases;
    auto add = [&cases](const char* what, auto change) {
        DemoFileFields d = whole_demo(4, 3);
        change(d);
        cases.push_back({what, d});
    };
    add("world 3", [](DemoFileFields& d) { d.world = 3; });
    add("level 0", [](DemoFileFields& d) { d.level[1] = 0; });
    add("level past the world's count", [](DemoFileFields& d) { d.level[2] = 2; });
    add("lap 0", [](DemoFileFields& d) { d.lap[2] = 0; });
    add("too many steps", [](DemoFileFields& d) {
        d.steps = DEMO_MAX_STEPS + 1;
        d.step_bytes.assign(d.steps, 0);
    });
    add("too many values", [](DemoFileFields& d) {
        d.rands = RAND_TABLE_SIZE + 1;
        d.values.assign(d.rands, 1);
    });
    add("steps cut short", [](DemoFileFields& d) {
        d.step_bytes.resize(3);
        d.values.clear();
    });
    add("values cut short", [](DemoFileFields& d) { d.values.resize(2); });
    add("a huge step count", [](DemoFileFields& d) { d.steps = 0xFFFFFFF0u; });
    add("a huge value count", [](DemoFileFields& d) { d.rands = 0x40000001u; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_demo("LEVEL/BAD.DEM", c.file);
        write_list({"#LEVEL\\BAD.DEM", "$100 LEVEL\\A.PCX"});
        movements_.fill(0xEE);
        randoms_.fill(0xEEEEu);
        game_progress = GameProgress{};
        playlist_index = 0;
        Demo_Init();
        EXPECT_EQ(level(), "LEVEL\\A.DEF");
        EXPECT_EQ(movements_[0], 0xEE);
        EXPECT_EQ(randoms_[0], 0xEEEEu);
        EXPECT_EQ(game_progress.lap[2], 1);
        EXPECT_EQ(demo_step_count, 0);
    }
    // A head of fewer than its 15 bytes.
    ByteWriter head;
    head.zeros(DEMO_HEAD_BYTES - 1);
    ASSERT_TRUE(head.save("LEVEL/BAD.DEM"));
    playlist_index = 0;
    Demo_Init();
    EXPECT_EQ(level(), "LEVEL\\A.DEF");
}

// In the packed file, a member's length bounds the read: the member after a
// cut-short demo does not make it whole.
TEST_F(AttractModeTest, RecordedGamesAreReadFromThePackedFileWithinTheirMember) {
    const std::vector<u8> good = demo_bytes(whole_demo(2, 1));
    std::vector<u8> cut = demo_bytes(whole_demo(4, 3));
    cut.resize(cut.size() - 4);
    const std::vector<u8> after(64, 0);
    const ResourceMember members[] = {{"LEVEL\\PACKED.DEM", "", good, 0x5A},
                                      {"LEVEL\\BAD.DEM", "", cut, 0x21},
                                      {"AFTER", "", after, 0}};
    write_resource(members);
    stop_io();
    start_io();
    write_list({"#LEVEL\\PACKED.DEM", "#LEVEL\\BAD.DEM", "$100 LEVEL\\A.PCX"});
    Demo_Init();
    EXPECT_EQ(level(), "LEVEL\\PACKED.DEF");
    EXPECT_EQ(demo_step_count, 2);
    EXPECT_EQ(randoms_[0], 7u);
    Demo_Init();
    EXPECT_EQ(level(), "LEVEL\\A.DEF");
}

TEST_F(AttractModeTest, TheAttractSongStartsOnceEachTimeTheFlagIsSet) {
    write_list({"$100 LEVEL\\A.PCX", "$100 LEVEL\\B.PCX"});
    first_demo = 1;
    Demo_Init();
    EXPECT_EQ(first_demo, 0);
    const int first = boxes_naming("DEMOS.S3M");  // the song is missing: its box shows each try
    EXPECT_GT(first, 0);
    Demo_Init();
    EXPECT_EQ(boxes_naming("DEMOS.S3M"), first);
    first_demo = 1;
    Demo_Init();
    EXPECT_EQ(boxes_naming("DEMOS.S3M"), 2 * first);
}

// After one whole round of the playlist without an entry that starts, the
// program ends rather than looking again for ever.
TEST_F(AttractModeTest, APlaylistWhereNothingCanStartEndsTheProgram) {
    DemoFileFields bad;
    bad.world = 7;
    write_demo("LEVEL/BAD.DEM", bad);
    ready_animation("DATA.FLC");
    const std::vector<std::vector<std::string>> lists = {
        {"#LEVEL\\BAD.DEM", "@NONE.FLC", "$000 LEVEL\\A.PCX"},
        {"@DATA.FLC", "@DATA.FLC"},  // with the menu open
    };
    menu_open = 0;
    for (const auto& list : lists) {
        write_list(list);
        playlist_index = 1;
        expect_fatal(Demo_Init, "Error: No entry of demos.dat can be played");
        menu_open = 1;
    }
}

TEST_F(AttractModeTest, ADemoFileThatDoesNotOpenEndsTheProgram) {
    write_list({"#LEVEL\\MISSING.DEM", "$100 LEVEL\\A.PCX"});
    expect_fatal(Demo_Init, "Error: Cant open demo file");
}

}  // namespace
