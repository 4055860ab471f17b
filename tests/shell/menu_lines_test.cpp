// The menu lines both 3D games share: the volume bars and their steps, the
// lines' layout and the selection's wrap.
#include "shell/menu_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "tile3d/tile3d_fixture.h"

namespace {

using MenuLinesTest = Tile3dTest;  // a bar without a '-' ends the program

constexpr char kBar[] = "MUSIC ----------";

// The volume lines mark one '-' of their bar per ten percent, in a copy of
// the message; odd or out-of-range volumes from a settings file stay within
// the bar.
TEST_F(MenuLinesTest, VolumeLinesMarkTheirBarInACopy) {
    struct Case {
        s32 volume;
        const char* line;
    };
    const Case cases[] = {
        {0, "MUSIC OFF"},          {5, "MUSIC *---------"},   {10, "MUSIC *---------"},
        {75, "MUSIC ------*---"},  {100, "MUSIC ---------*"}, {115, "MUSIC ---------*"},
    };
    char line[MENU_LINE_SIZE];
    for (const Case& c : cases) {
        Menu_Volume_Line(line, sizeof line, kBar, "MUSIC OFF", c.volume, "none");
        EXPECT_STREQ(line, c.line) << c.volume;
    }
    EXPECT_STREQ(kBar, "MUSIC ----------");
    // A short bar is marked at its last character, not past it.
    Menu_Volume_Line(line, sizeof line, "BAR --", "OFF", 100, "none");
    EXPECT_STREQ(line, "BAR -*");
    // Missing messages draw as empty text; a bar without a '-' ends the program.
    Menu_Volume_Line(line, sizeof line, nullptr, nullptr, 50, "none");
    EXPECT_STREQ(line, "");
    Menu_Volume_Line(line, sizeof line, nullptr, nullptr, 0, "none");
    EXPECT_STREQ(line, "");
    expect_fatal([&] { Menu_Volume_Line(line, sizeof line, "MUSIC", "OFF", 50, "Cant find volume bar for music!"); }, "Error: Cant find volume bar for music!");
}

TEST(MenuVolumes, StepByTensWithinTheBar) {
    struct Case {
        s32 volume, up, down;
    };
    for (const Case& c : {Case{0, 10, 0}, Case{5, 10, 0}, Case{10, 20, 0}, Case{75, 80, 70}, Case{90, 100, 80},
                          Case{100, 100, 90}, Case{115, 100, 90}}) {
        EXPECT_EQ(Volume_Step_Up(c.volume), c.up) << c.volume;
        EXPECT_EQ(Volume_Step_Down(c.volume), c.down) << c.volume;
    }
}

// Lines are centred on 79 with the cursor 14 units left of the first
// character; a line that does not fit 115 units gets narrower characters.
// The maze game counts the line without its first character, the space
// game the whole line ("SOUND AND VIDEO": 10 wide against 9).
TEST(MenuLineLayout, LinesAreCentredAndNarrowedToFit) {
    constexpr MenuFit kMaze = MenuFit::ALL_BUT_FIRST, kSpace = MenuFit::WHOLE_LINE;
    struct Case {
        s32 length, width;
        MenuFit fit;
        MenuLineLayout at;
    };
    const Case cases[] = {
        {0, 14, kMaze, {14, 12, 79, 65}},  {8, 14, kMaze, {14, 12, 31, 17}},  {10, 14, kMaze, {14, 12, 19, 5}},
        {11, 14, kMaze, {13, 11, 19, 5}},  {16, 8, kMaze, {8, 6, 31, 17}},    {21, 8, kMaze, {7, 5, 27, 13}},
        {15, 14, kMaze, {10, 8, 19, 5}},   {15, 14, kSpace, {9, 7, 27, 13}},  {10, 14, kSpace, {13, 11, 24, 10}},
        {9, 14, kSpace, {14, 12, 25, 11}}, {20, 8, kMaze, {8, 6, 19, 5}},    {20, 8, kSpace, {7, 5, 29, 15}},
    };
    for (const Case& c : cases) {
        const MenuLineLayout at = Menu_Line_Layout(c.length, c.width, c.fit);
        const std::string name = std::to_string(c.length) + (c.fit == kMaze ? " maze" : " space");
        EXPECT_EQ(at.width, c.at.width) << name;
        EXPECT_EQ(at.advance, c.at.advance) << name;
        EXPECT_EQ(at.x, c.at.x) << name;
        EXPECT_EQ(at.cursor_x, c.at.cursor_x) << name;
    }
}

TEST(MenuSelection, WrapsAtBothEndsAndClampsIntoTheSelectableLines) {
    const MenuPage page = {{0, 0, 0, 0, 0, 0}, 1, 3};
    EXPECT_EQ(Menu_Selection_Moved(page, 3, 1), 1);
    EXPECT_EQ(Menu_Selection_Moved(page, 1, -1), 3);
    EXPECT_EQ(Menu_Selection_Moved(page, 2, 1), 3);
    EXPECT_EQ(Menu_Selection_Clamped(page, 0), 1) << "an empty heading line is never selected";
    EXPECT_EQ(Menu_Selection_Clamped(page, 5), 3);
    EXPECT_EQ(Menu_Selection_Clamped(page, 2), 2);
}

}  // namespace
