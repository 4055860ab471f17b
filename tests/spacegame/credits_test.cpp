// The credits: which lines load, the table's limit, the scroll's restarts,
// the language change, and the preferences in the user's INI file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io.h"
#include "platform/scratch_dir.h"  // read_text
#include "shell/data_lines.h"
#include "shell/kept_view.h"
#include "shell/shell_state.h"
#include "spacegame/credits.h"
#include "spacegame/scene_render.h"
#include "spacegame/space_state.h"
#include "text_file_writer.h"
#include "tile3d/background.h"
#include "tile3d/tile3d_fixture.h"
#include "tile3d/viewport.h"

namespace {

class CreditsTest : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        std::filesystem::create_directories("DATA");
        credits_position = CREDITS_START;
        time_step = 0.3;
        stars_on = planets_on = 1;
    }
    void TearDown() override {
        Free_Credits();
        release_data_lines();
        stars_on = planets_on = 1;
        Tile3dTest::TearDown();
    }
    static void write(const std::string& path, const std::vector<std::string>& lines) {
        ASSERT_TRUE(save_text_file(path, lines));
    }
    static std::string ini_text() { return read_text("game.ini"); }
};

TEST_F(CreditsTest, OnlyHashLinesLoadAndFreeingLeavesEmptySlots) {
    write("DATA/CREDITS.TXT", {"; a note", "#ZORBITAL", "", "#", "# A TEAM OF FEW", "plain text"});
    Load_Credits("DATA\\CREDITS.TXT");
    ASSERT_EQ(game_credits_count, 3);
    EXPECT_STREQ(game_credits[0], "ZORBITAL");
    EXPECT_STREQ(game_credits[1], "");
    EXPECT_STREQ(game_credits[2], " A TEAM OF FEW");
    EXPECT_STREQ(game_credits[3], "");
    EXPECT_STREQ(game_credits[CREDITS_SLOTS - 1], "");
    Free_Credits();
    EXPECT_EQ(game_credits_count, 0);
    EXPECT_STREQ(game_credits[0], "");
}

// Before the first load the slots are null, as a program that draws
// without loading them (a benchmark, a tool) finds them: nothing is drawn.
TEST_F(CreditsTest, SlotsNeverLoadedDrawNothing) {
    for (const char*& line : game_credits) line = nullptr;
    credits_position = 0;
    Draw_Credits();
    for (const char*& line : game_credits) line = "";
}

TEST_F(CreditsTest, TheTableTakes149LinesAndA150thEndsTheProgram) {
    std::vector<std::string> lines(CREDITS_SLOTS - 1, "#LINE");
    write("DATA/CREDITS.TXT", lines);
    Load_Credits("DATA\\CREDITS.TXT");
    EXPECT_EQ(game_credits_count, CREDITS_SLOTS - 1);
    Free_Credits();
    lines.push_back("#ONE TOO MANY");
    write("DATA/CREDITS.TXT", lines);
    expect_fatal([] { Load_Credits("DATA\\CREDITS.TXT"); }, "Error: Too many credits messages !!");
    Free_Credits();
}

TEST_F(CreditsTest, AMissingFileOrAnOverlongLineEndsTheProgram) {
    expect_fatal([] { Load_Credits("DATA\\NONE.TXT"); }, "Error: Cant open credits.txt file");
    expect_fatal([] { Load_Credits("..\\CREDITS.TXT"); }, "Error: Cant open credits.txt file");
    write("DATA/LONG.TXT", {"#" + std::string(1200, 'A')});
    try {
        Load_Credits("DATA\\LONG.TXT");
        ADD_FAILURE() << "an overlong line was taken";
    } catch (const FatalExit&) {
    }
    Free_Credits();
}

// The scroll restarts once past the last line and five more: first from
// -150 (the pass after start-up), then from -1500; it moves 0.15 a step.
TEST_F(CreditsTest, TheScrollRestartsFromMinus150ThenMinus1500) {
    write("DATA/CREDITS.TXT", {"#A", "#B"});
    Load_Credits("DATA\\CREDITS.TXT");
    Advance_Credits();
    EXPECT_FLOAT_EQ(credits_position, -150.0f + 0.15f);
    credits_position = 12.0f * 7;  // (2 + 5) lines: not yet past
    Advance_Credits();
    EXPECT_FLOAT_EQ(credits_position, 84.15f);
    Advance_Credits();
    EXPECT_FLOAT_EQ(credits_position, -1500.0f + 0.15f);
}

TEST_F(CreditsTest, WithoutLinesTheScrollRestartsPast60) {
    write("DATA/CREDITS.TXT", {"no credits here"});
    Load_Credits("DATA\\CREDITS.TXT");
    EXPECT_EQ(game_credits_count, 0);
    credits_position = 60.0f;
    Advance_Credits();
    EXPECT_FLOAT_EQ(credits_position, 60.15f);
    Advance_Credits();
    EXPECT_FLOAT_EQ(credits_position, -1500.0f + 0.15f);
}

TEST_F(CreditsTest, ALanguageChangeReplacesTheLinesAndKeepsTheScroll) {
    write("DATA/TEXTS.TXT", {"[Messages]", "Credits_eng=DATA\\CRD_ENG.TXT", "Credits_fre=DATA\\CRD_FRE.TXT"});
    write("DATA/CRD_ENG.TXT", {"#MADE BY", "#FEW"});
    write("DATA/CRD_FRE.TXT", {"#FAIT PAR"});
    Credits_Language_Changed("eng");
    ASSERT_EQ(game_credits_count, 2);
    credits_position = 33.0f;
    Credits_Language_Changed("fre");
    ASSERT_EQ(game_credits_count, 1);
    EXPECT_STREQ(game_credits[0], "FAIT PAR");
    EXPECT_STREQ(game_credits[1], "");
    EXPECT_FLOAT_EQ(credits_position, 33.0f);
    // A language without credits keeps the lines it has.
    Credits_Language_Changed("spa");
    EXPECT_EQ(game_credits_count, 1);
}

// The bytes of every input the 3D view is drawn from, besides the engine's,
// for a loaded scene whose panorama fills a small frame.
std::vector<unsigned char> view_input_bytes() {
    std::vector<u8> frame(16), copy(16);
    frame_buffer = frame.data();
    viewport.max_x = viewport.max_y = 3;
    panorama.scaled = {4, 4, copy.data(), 1};
    scene_loaded = 1;
    ViewInputs inputs;
    EXPECT_TRUE(Scene_View_Inputs(inputs));
    std::vector<unsigned char> bytes;
    for (s32 i = 0; i < inputs.count(); ++i) {
        const auto* data = static_cast<const unsigned char*>(inputs.data(i));
        bytes.insert(bytes.end(), data, data + inputs.size(i));
    }
    scene_loaded = 0;
    panorama.scaled = {};
    viewport = ViewportState{};
    frame_buffer = nullptr;
    return bytes;
}

// The kept 3D view shows the credits: lines of another language, even at
// the old lines' addresses, are new inputs to it.
TEST_F(CreditsTest, ALanguageChangeIsANewInputToTheView) {
    write("DATA/TEXTS.TXT", {"[Messages]", "Credits_eng=DATA\\CRD_ENG.TXT", "Credits_fre=DATA\\CRD_FRE.TXT"});
    // Lines of one length, longer than any name or path met on the way, come
    // back where the freed ones were.
    write("DATA/CRD_ENG.TXT", {"#MADE BY THE LANTERNMOTH BURROWING CREW, 1998"});
    write("DATA/CRD_FRE.TXT", {"#FAIT PAR L'EQUIPE DE LANTERNMOTH EN 1998 !!!"});
    Credits_Language_Changed("eng");
    const std::vector<unsigned char> before = view_input_bytes();
    Credits_Language_Changed("fre");
    EXPECT_NE(view_input_bytes(), before);
}

TEST_F(CreditsTest, PreferencesAreOnWithoutTheFileOrTheirKeys) {
    stars_on = planets_on = 0;
    Load_Preferences();
    EXPECT_EQ(stars_on, 1);
    EXPECT_EQ(planets_on, 1);
    write("game.ini", {"[Preferences]", "Stars=0"});
    Load_Preferences();
    EXPECT_EQ(stars_on, 0);
    EXPECT_EQ(planets_on, 1);
}

// Saved through the profile writer: the other settings stay, and the values
// come back after a restart (a fresh read of the file).
TEST_F(CreditsTest, PreferencesSurviveARoundTripBesideOtherSettings) {
    write("game.ini", {"[Sound]", "Music=1", "[Application]", "Language=2"});
    stars_on = 0;
    planets_on = 1;
    Save_Preferences();
    EXPECT_EQ(ini_text(),
              "[Sound]\r\nMusic=1\r\n[Application]\r\nLanguage=2\r\n\r\n[Preferences]\r\nStars=0\r\nPlanets=1\r\n");
    stars_on = planets_on = 1;
    Load_Preferences();
    EXPECT_EQ(stars_on, 0);
    EXPECT_EQ(planets_on, 1);
    planets_on = 0;
    Save_Preferences();
    stars_on = planets_on = 1;
    Load_Preferences();
    EXPECT_EQ(stars_on, 0);
    EXPECT_EQ(planets_on, 0);
}

}  // namespace
