// The attract mode on a small scene: the playlist's entries in turn, still
// pictures, recorded games' files read and refused, the song, and the flags
// the attract mode starts with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "engine/engine.h"
#include "shell/app_shell.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/shell_state.h"
#include "space_scene_fixture.h"
#include "spacegame/space_attract.h"
#include "spacegame/space_menu.h"

namespace {

struct DemoFile {
    u32 level = 1, steps = 700, rands = 3;
    u32 cut = 0;  // bytes left off the end
};

class SpaceAttract : public SpaceSceneTest {
protected:
    void SetUp() override {
        SpaceSceneTest::SetUp();
        Rand_Table = rands_.data();
        Player_Movement_Table = steps_.data();
        attract_playlist_index = 0;
        attract_music = 0;
        menu_open = 0;
        demo_ended = 0;
        still_screen = 0.0f;
    }
    void TearDown() override {
        attract_mode = 0;
        Rand_Table = nullptr;
        Player_Movement_Table = nullptr;
        rand_count = demo_step_count = 0;
        SpaceSceneTest::TearDown();
    }
    static std::vector<uint8_t> demo_bytes(const DemoFile& d) {
        ByteWriter out;
        out.u32(d.level);
        out.u32(d.steps);
        out.u32(d.rands);
        for (u32 i = 0; i < d.steps; ++i) out.u8(static_cast<uint8_t>(i % 64));
        for (u32 i = 0; i < d.rands; ++i) out.u32(0x80000000u + i);
        std::vector<uint8_t> bytes = out.data();
        bytes.resize(bytes.size() - std::min<size_t>(d.cut, bytes.size()));
        return bytes;
    }
    static void write_demo(const std::string& path, const DemoFile& d) {
        const std::vector<uint8_t> bytes = demo_bytes(d);
        ByteWriter out;
        out.bytes(bytes.data(), bytes.size());
        ASSERT_TRUE(out.save(path));
    }
    static void write_playlist(const std::vector<std::string>& lines) {
        ASSERT_TRUE(save_text_file("data/demos.dat", lines));
    }
    // A second scene for still pictures.
    void write_still_scene() {
        const FixtureLevel level = space_scene({});
        ASSERT_TRUE(save_def_file("level/title.def", level.definition));
        ASSERT_TRUE(save_map_file("level/title.map", level.map));
    }

    std::vector<u32> rands_ = std::vector<u32>(RAND_TABLE_SIZE, 0);
    std::vector<u8> steps_ = std::vector<u8>(PLAYER_MOVEMENT_TABLE_SIZE, 0);
};

// Three entries play 0, 1, 2, 0, ...; comments and blank lines are no
// entries; a still picture's three digits are its ticks.
TEST_F(SpaceAttract, ThePlaylistPlaysItsEntriesInTurn) {
    write_still_scene();
    write_demo("data/one.dem", {.steps = 700, .rands = 3});
    write_demo("data/two.dem", {.steps = 900, .rands = 0});
    write_playlist({"; the attract mode", "#data\\one.dem", "", "$050 level\\title.pcx", "#data\\two.dem"});
    struct Expected {
        s32 steps, rands;
        float still;
        u8 still_scene;
    };
    const Expected expected[] = {{700, 3, 0.0f, 0}, {0, 0, 50.0f, 1}, {900, 0, 0.0f, 0}, {700, 3, 0.0f, 0}};
    for (const Expected& e : expected) {
        demo_ended = 1;
        Demo_Init();
        EXPECT_EQ(demo_step_count, e.steps);
        EXPECT_EQ(rand_count, e.rands);
        EXPECT_FLOAT_EQ(still_screen, e.still);
        EXPECT_EQ(still_scene, e.still_scene);
        EXPECT_EQ(scene_loaded, 1);
        EXPECT_EQ(attract_mode, 1);
        EXPECT_EQ(demo_ended, 0);
        EXPECT_EQ(demo_step_index, 0);
        EXPECT_EQ(rand_index, 0);
    }
    EXPECT_STREQ(scene_definition_path, "level\\swarmers.def");
    // A still picture builds no formation on its scene.
    Demo_Init();
    EXPECT_EQ(formation.size, 0);
    EXPECT_STREQ(scene_definition_path, "level\\title.def");
}

TEST_F(SpaceAttract, AOneEntryPlaylistRepeatsIt) {
    write_demo("data/one.dem", {});
    write_playlist({"#data\\one.dem"});
    for (int i = 0; i < 3; ++i) {
        Demo_Init();
        EXPECT_EQ(attract_playlist_index, 1);
        EXPECT_EQ(demo_step_count, 700);
    }
}

// The file's values come with their top bit cleared, and nothing of an
// earlier demo stays behind the new one's counts.
TEST_F(SpaceAttract, ADemoFileFillsClearedTablesWithMaskedValues) {
    std::fill(steps_.begin(), steps_.end(), 0x3F);
    std::fill(rands_.begin(), rands_.end(), 77u);
    const std::vector<uint8_t> bytes = demo_bytes({.level = 1, .steps = 5, .rands = 2});
    SpaceDemoHead head{};
    ASSERT_TRUE(Parse_Space_Demo_File(bytes.data(), bytes.size(), &head, steps_.data(), rands_.data()));
    EXPECT_EQ(head.level, 1u);
    EXPECT_EQ(head.steps, 5u);
    EXPECT_EQ(head.rands, 2u);
    EXPECT_EQ(std::vector<u8>(steps_.begin(), steps_.begin() + 6), (std::vector<u8>{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(rands_[0], 0u);
    EXPECT_EQ(rands_[1], 1u);
    EXPECT_EQ(rands_[2], 0u);
    EXPECT_EQ(steps_.back(), 0);
}

// Files that do not fit the tables, name a level without a slot (the
// default slot is level count + 1) or end short are refused, tables
// untouched; a playlist that then has nothing left to play ends.
TEST_F(SpaceAttract, DemoFilesThatDoNotFitAreRefused) {
    const s32 slots = level_count + 1;
    const struct Case {
        const char* what;
        DemoFile file;
        bool taken;
    } cases[] = {
        {"the default slot", {.level = static_cast<u32>(slots)}, true},
        {"a full step table", {.steps = PLAYER_MOVEMENT_TABLE_SIZE, .rands = RAND_TABLE_SIZE}, true},
        {"level 0", {.level = 0}, false},
        {"past the default slot", {.level = static_cast<u32>(slots + 1)}, false},
        {"too many steps", {.steps = PLAYER_MOVEMENT_TABLE_SIZE + 1}, false},
        {"too many values", {.rands = RAND_TABLE_SIZE + 1}, false},
        {"a value cut short", {.cut = 1}, false},
        {"no head", {.steps = 0, .rands = 0, .cut = 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(steps_.begin(), steps_.end(), 0x2A);
        const std::vector<uint8_t> bytes = demo_bytes(c.file);
        SpaceDemoHead head{9, 9, 9};
        EXPECT_EQ(Parse_Space_Demo_File(bytes.data(), bytes.size(), &head, steps_.data(), rands_.data()), c.taken);
        if (!c.taken) {
            EXPECT_EQ(head.level, 9u);
            EXPECT_EQ(steps_[0], 0x2A);
        }
    }
    write_demo("data/bad.dem", {.level = 0});
    write_demo("data/good.dem", {.steps = 800});
    write_playlist({"#data\\bad.dem", "#data\\good.dem"});
    Demo_Init();
    EXPECT_EQ(attract_playlist_index, 2);
    EXPECT_EQ(demo_step_count, 800);
    write_playlist({"#data\\bad.dem", "$000 level\\swarmers.pcx"});
    expect_fatal(Demo_Init, "Error: No entry of demos.dat can be played");
}

TEST_F(SpaceAttract, MissingFilesAndEmptyPlaylistsEndTheProgram) {
    expect_fatal(Demo_Init, "Error: Cant open demo file");
    write_playlist({"#data\\none.dem"});
    expect_fatal(Demo_Init, "Error: Cant open demo file");
    write_playlist({"; nothing", "demo"});
    expect_fatal(Demo_Init, "Error: There should be at least 1 demo is demos.dat!");
}

// An animation would hide the open menu: with only animations the playlist
// has nothing to show and ends after one round instead of for ever.
TEST_F(SpaceAttract, AnimationsArePassedOverWhileTheMenuIsOpen) {
    write_demo("data/one.dem", {});
    write_playlist({"@data\\intro.flc", "#data\\one.dem"});
    menu_open = 1;
    Demo_Init();
    EXPECT_EQ(attract_playlist_index, 2);
    EXPECT_EQ(demo_step_count, 700);
    write_playlist({"@data\\intro.flc", "@data\\other.flc"});
    expect_fatal(Demo_Init, "Error: No entry of demos.dat can be played");
}

// The song starts with the first entry after the flag is set, and the
// entries after it leave it playing.
TEST_F(SpaceAttract, TheAttractSongStartsOnlyWhenAsked) {
    write_demo("data/one.dem", {});
    write_playlist({"#data\\one.dem"});
    attract_music = 1;
    Demo_Init();
    EXPECT_EQ(attract_music, 0);
    Demo_Init();
    EXPECT_EQ(attract_music, 0);
}

TEST_F(SpaceAttract, EnteringTheAttractModeClearsTheGamesFlags) {
    ZQ_CONFIG quiet{0};
    zq_player_init(&quiet);
    zq_player_add(&PlayerControls);
    progress.lives = 3;
    ship.life_lost = 1;
    menu_open = paused = 1;
    menu_page = MENU_SOUND_VIDEO;
    menu_selection = 3;
    key_repeat_guard = 12.0f;
    attract_mode = 0;
    Enter_Attract_Mode();
    EXPECT_EQ(progress.lives, 0);
    EXPECT_EQ(ship.life_lost, 0);
    EXPECT_EQ(menu_open, 0);
    EXPECT_EQ(menu_page, MENU_MAIN);
    EXPECT_EQ(menu_selection, 0);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(key_repeat_guard, 0.0f);
    EXPECT_EQ(attract_mode, 1);
    zq_player_remove(&PlayerControls);
    zq_player_deinit();
}

}  // namespace
