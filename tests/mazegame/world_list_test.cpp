/*
 * Writes small world files into a scratch DATA folder, has Load_Worlds_Filenames read them into
 * the global WorldList, and checks the parsed levels or the message of the fatal stop. The fixture
 * supplies three valid worlds, and a test overwrites or removes just the files it is about. A load
 * has to be undone with Free_Worlds before the next one. The last test runs the whole start-up and
 * shut-down and compares the memory held before and after.
 */
#include <string>
#include <vector>

#include "editor_font_writer.h"
#include "mazegame/game_tables.h"
#include "mazegame/level_setup.h"
#include "mazegame/world_list.h"
#include "shell/data_lines.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/high_scores.h"
#include "text_file_writer.h"
#include "tile3d/tile3d_fixture.h"
#include "tile3d/viewport.h"

namespace {

class WorldListTest : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        std::filesystem::create_directories(scratch_.file("DATA"));
        // File numbers start at 1 but WorldList at 0, so WORLD2.DAT is checked as WorldList[1].
        for (int w = 1; w <= 3; ++w) write_world(w, {"@WORLD", "#W" + std::to_string(w) + "L1 SONG.S3M"});
    }
    void TearDown() override {
        // Several tests have already freed the lists when they get here, so Free_Worlds has to
        // accept being called twice in a row.
        Free_Worlds();
        release_data_lines();
        Tile3dTest::TearDown();
    }

    void write_world(int w, const std::vector<std::string>& lines) {
        ASSERT_TRUE(save_text_file(scratch_.file("DATA/WORLD" + std::to_string(w) + ".DAT"), lines));
    }

    struct Level {
        std::string stem, song;
        std::vector<int> speeds;
        bool operator==(const Level&) const = default;
    };
    // Copies the names and speeds into value types, so that a whole world compares by content in
    // one EXPECT_EQ.
    static std::vector<Level> levels(int w) {
        std::vector<Level> out;
        const WorldInfo& world = WorldList[w];
        for (int i = 0; i < world.level_count; ++i)
            out.push_back({world.level[i].stem, world.level[i].song,
                           std::vector<int>(world.level[i].speed, world.level[i].speed + ENEMY_SPEED_LAPS)});
        return out;
    }
};

TEST_F(WorldListTest, LevelLinesGiveStemSongAndFiveSpeeds) {
    // Runs of blanks and commas count as one separator. A level without speeds gets 100
    // throughout, a short list repeats its last speed (80,90 becomes 80 90 90 90 90) and a sixth
    // speed is dropped. A number stops at the first character that is not a digit, so 12X is 12,
    // and 99999 wraps to 16 bits: 99999 - 131072 = -31073.
    write_world(2, {"; a comment",
                    "#STEM1 SONG1.S3M",
                    "",
                    "#STEM2 SONG2.S3M 80,90",
                    "NOT A LEVEL",
                    "#STEM3,SONG3.S3M, 80 ,, 90 110",
                    "#STEM4",
                    "#  STEM5 S5.S3M 1,2,3,4,5,6",
                    "#STEM6 S6.S3M 12X -7 99999"});
    Load_Worlds_Filenames();
    // WORLD2.DAT was written without an @ line, so its name is the default.
    EXPECT_STREQ(WorldList[1].name, "NO NAME");
    EXPECT_STREQ(WorldList[0].name, "WORLD");
    const std::vector<Level> expected = {
        {"STEM1", "SONG1.S3M", {100, 100, 100, 100, 100}}, {"STEM2", "SONG2.S3M", {80, 90, 90, 90, 90}},
        {"STEM3", "SONG3.S3M", {80, 90, 110, 110, 110}},   {"STEM4", "", {100, 100, 100, 100, 100}},
        {"STEM5", "S5.S3M", {1, 2, 3, 4, 5}},              {"STEM6", "S6.S3M", {12, -7, -31073, -31073, -31073}},
    };
    EXPECT_EQ(levels(1), expected);
}

TEST_F(WorldListTest, TheWorldNameIsTheLastAtLineCutTo99Characters) {
    // The second @ line replaces FIRST although a level line stands between them.
    write_world(3, {"@FIRST", "#L1 S.S3M", "@" + std::string(150, 'N')});
    Load_Worlds_Filenames();
    EXPECT_EQ(std::string(WorldList[2].name), std::string(99, 'N'));
}

TEST_F(WorldListTest, TwentyFourLevelsFitAndATwentyFifthEndsTheProgram) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 24; ++i) lines.push_back("#L" + std::to_string(i) + " S.S3M");
    write_world(1, lines);
    Load_Worlds_Filenames();
    EXPECT_EQ(WorldList[0].level_count, 24);
    EXPECT_STREQ(WorldList[0].level[23].stem, "L24");
    Free_Worlds();
    lines.push_back("#L25 S.S3M");
    write_world(1, lines);
    expect_fatal([] { Load_Worlds_Filenames(); }, "Error: Too many levels in a world.dat file!!");
}

// Stems and songs become paths: only plain names of safe characters that
// fit their buffers are taken.
TEST_F(WorldListTest, UnsafeStemsAndSongsEndTheProgram) {
    // The message shows just the first 99 of these 100 characters.
    const std::string long_name(100, 'X');
    struct Case {
        std::string line, shown;
    };
    const Case cases[] = {
        {"#.. S.S3M", ".."},
        {"#LEVEL\\W01 S.S3M", "LEVEL\\W01"},
        {"#W01 ..\\..\\HOME.S3M", "..\\..\\HOME.S3M"},
        {"#C:W01 S.S3M", "C:W01"},
        {"#W01 /ETC/PASSWD", "/ETC/PASSWD"},
        {"#W%s01 S.S3M", "W%s01"},
        {"#" + long_name + " S.S3M", long_name.substr(0, 99)},
    };
    for (const Case& c : cases) {
        // A good level comes first, so the refusal has to come from the second line.
        write_world(2, {"#L1 S.S3M", c.line});
        expect_fatal([] { Load_Worlds_Filenames(); }, "Error: Unsafe file name in a world.dat file : " + c.shown);
        // The load was broken off partway; what it had built is given back before the next case
        // loads again.
        Free_Worlds();
        release_data_lines();
    }
}

TEST_F(WorldListTest, AMissingWorldFileOrAnEmptyFirstWorldEndsTheProgram) {
    std::filesystem::remove(scratch_.file("DATA/WORLD3.DAT"));
    expect_fatal([] { Load_Worlds_Filenames(); }, "Error: Cant open the world.dat file DATA\\WORLD3.DAT");
    Free_Worlds();
    // World 3 is made readable again, so that the next stop can come only from the first world
    // having a name but no levels.
    write_world(3, {"#L1"});
    write_world(1, {"@EMPTY"});
    expect_fatal([] { Load_Worlds_Filenames(); }, "Error: No levels in the world.dat file DATA\\WORLD1.DAT");
}

TEST_F(WorldListTest, TheWorldSelectionSettingIsTakenWithTheLists) {
    const std::vector<std::string> texts = {"[Application]", "WorldSelection=1"};
    ASSERT_TRUE(save_text_file(scratch_.file("DATA/TEXTS.TXT"), texts));
    Load_Worlds_Filenames();
    EXPECT_EQ(WorldSelection, 1);
    // The second load runs without the settings file and must return to 0 instead of keeping the 1
    // from before.
    Free_Worlds();
    std::filesystem::remove(scratch_.file("DATA/TEXTS.TXT"));
    Load_Worlds_Filenames();
    EXPECT_EQ(WorldSelection, 0);
}

// The whole start-up set of tables, with the optional off-screen frame, and
// everything given back at shut-down, the high-score table too when the
// window closes on its page.
TEST_F(WorldListTest, GameDataInitBuildsEveryTableAndFreeAllGivesThemBack) {
    ASSERT_TRUE(save_editor_font(scratch_.file("DATA/FONT.DAT"), editor_font_glyphs()));
    // Taken after the fixture's own set-up, so the comparison at the end covers just what
    // Game_Data_Init and the high scores allocate.
    const s32 held = zq_mem_total();
    Game_Data_Init(1);
    EXPECT_EQ(ExtraLifeTable[0], 10000);
    EXPECT_EQ(ExtraLifeTable[3], 75000);
    EXPECT_EQ(ExtraLifeTable[9], 1000000);
    ASSERT_NE(MAPA_TECLADO, nullptr);
    // The count equals the table's size only if every key entry starts at 0.
    EXPECT_EQ(std::count(MAPA_TECLADO, MAPA_TECLADO + KEY_TABLE_SIZE, 0), KEY_TABLE_SIZE);
    EXPECT_NE(Rand_Table, nullptr);
    EXPECT_NE(Player_Movement_Table, nullptr);
    // The argument 1 asked for the off-screen frame, so drawing goes there.
    EXPECT_EQ(frame_buffer, virtual_screen);
    EXPECT_NE(virtual_screen, nullptr);
    EXPECT_EQ(WorldList[2].level_count, 1);
    // Loaded here so that Free_All has a high-score table to release.
    Load_Hi_Scores();
    Free_All();
    EXPECT_FALSE(high_scores.loaded);
    EXPECT_EQ(MAPA_TECLADO, nullptr);
    EXPECT_EQ(frame_buffer, nullptr);
    EXPECT_EQ(zq_mem_total(), held);
}

}  // namespace
