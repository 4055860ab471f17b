/*
 * Checks how Levels_Init turns DATA/LEVELS.TXT into LevelTable and level_count, and which faults
 * in the text end the program. A test builds its lines, writes them into the scratch directory,
 * loads them and compares the slots with what was written. Slots the text doesn't fill must hold
 * defaults, and Level_Info falls back on the slot after the last complete level. The fixture frees
 * the table after a test and checks that the memory total is back where it began.
 */
#include <string>
#include <vector>

#include "shell/data_lines.h"
#include "spacegame/levels_file.h"
#include "text_file_writer.h"
#include "tile3d/tile3d_fixture.h"

namespace {

// A level of nine key lines.
std::vector<std::string> level_lines(const std::string& type, const std::vector<std::string>& enemies,
                                     const std::string& speed = "38", const std::string& kinds = "0123334555") {
    // The order of the keys matters, as the loader refuses a level whose keys are missing,
    // repeated or swapped. Speed is in tenths: "38" loads as 3.8. The default speed and kinds
    // equal those of an untouched slot, so a test that must tell read values from defaults passes
    // others.
    return {"!" + type, "@" + speed, "#15", "$85", "%" + kinds, "^" + enemies[0], "&" + enemies[1],
            "*" + enemies[2], "(" + enemies[3]};
}

// A grid line must have exactly ten places. Each row has its own letter, so a row stored in the
// wrong place shows up.
const std::vector<std::string> kGrid = {"AAAAAAAAAA", "BBBBBBBBBB", "CCCCCCCCCC", "DDDDDDDDDD"};
// The lengths 16, 12, 8 and 4 are the places of the four rings, outermost first; any other length
// is refused.
const std::vector<std::string> kRings = {"ABCDEFGHIJKLMNOP", "QRSTUVWXYZAB", "CDEFGHIJ", "KLMN"};

class LevelsFileTest : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        std::filesystem::create_directories(scratch_.file("DATA"));
        // Taken after the base set-up, so that only what a test itself leaves allocated counts as
        // a difference.
        held_ = zq_mem_total();
    }
    void TearDown() override {
        // Also runs after tests that have already freed the table, so Free_Levels has to bear a
        // second call in a row. Both releases must come before the total is compared.
        Free_Levels();
        release_data_lines();
        EXPECT_EQ(zq_mem_total(), held_);
        Tile3dTest::TearDown();
    }
    void write_levels(const std::vector<std::string>& lines) {
        // A failed ASSERT leaves only this helper; the calling test would go on with whatever file
        // is there.
        ASSERT_TRUE(save_text_file(scratch_.file("DATA/LEVELS.TXT"), lines));
    }
    void expect_refused(const std::vector<std::string>& lines, const std::string& message) {
        write_levels(lines);
        expect_fatal([] { Levels_Init(); }, "Error: " + message);
        // Clears what the stopped load had built, so that the next case starts from an empty
        // table.
        Free_Levels();
    }
    s32 held_ = 0;
};

TEST_F(LevelsFileTest, GridAndRingLevelsAreReadWithCommentsBetween) {
    std::vector<std::string> lines = {"- the first wave", " !2 a blank-led line is a comment too"};
    for (const std::string& l : level_lines("1", kGrid, "45", "0011")) lines.push_back(l);
    lines.push_back("");
    for (const std::string& l : level_lines("2", kRings, "20")) lines.push_back(l);
    write_levels(lines);
    Levels_Init();
    EXPECT_EQ(level_count, 2);
    const LevelInfo& grid = LevelTable[1];
    EXPECT_EQ(grid.type, FORMATION_GRID);
    EXPECT_FLOAT_EQ(grid.speed, 4.5f);
    EXPECT_EQ(grid.bomb_interval, 15);
    EXPECT_EQ(grid.bomb_chance, 85);
    EXPECT_STREQ(grid.bomb_kinds, "0011");
    for (int r = 0; r < 4; ++r) EXPECT_EQ(grid.lines[r], kGrid[r]);
    const LevelInfo& rings = LevelTable[2];
    EXPECT_EQ(rings.type, FORMATION_RINGS);
    EXPECT_FLOAT_EQ(rings.speed, 2.0f);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(rings.lines[r], kRings[r]);
    // The slot after the last level keeps the defaults.
    const LevelInfo& next = LevelTable[3];
    EXPECT_EQ(next.type, FORMATION_GRID);
    EXPECT_FLOAT_EQ(next.speed, 3.8f);
    EXPECT_STREQ(next.bomb_kinds, "0123334555");
    EXPECT_STREQ(next.lines[3], "AAAAAAAAAA");
    // With two levels loaded, numbers outside 1 to 2 all give slot 3: the next one, 0 and the far
    // end of the table alike.
    EXPECT_EQ(&Level_Info(3), &next);
    EXPECT_EQ(&Level_Info(0), &next);
    EXPECT_EQ(&Level_Info(49), &next);
}

TEST_F(LevelsFileTest, RingConstantsAndMothershipDefaultsBySlot) {
    // An empty file is no fault: it gives no levels and leaves the defaults in every slot looked
    // at here.
    write_levels({});
    Levels_Init();
    EXPECT_EQ(level_count, 0);
    struct Ring {
        int places;
        float x, z;
        int turn;
    };
    // The sign of the turn alternates, so neighbouring rings turn in opposite directions.
    const Ring rings[] = {{16, 24.0f, 7.0f, 5}, {12, 18.0f, 5.5f, -6}, {8, 12.0f, 4.0f, 12}, {4, 8.0f, 2.5f, -8}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(RingFormation[r].places, rings[r].places);
        EXPECT_EQ(RingFormation[r].x_radius, rings[r].x);
        EXPECT_EQ(RingFormation[r].z_radius, rings[r].z);
        EXPECT_EQ(RingFormation[r].turn, rings[r].turn);
    }
    // The delays fit 300 + 50 per slot up to 700, and the speeds 26 + 3 per slot up to 48. Slot 7
    // gives 650 and 47; slot 8 would reach a speed of 50 but is held at 48.
    const int slots[][3] = {{0, 300, 26}, {1, 350, 29}, {7, 650, 47}, {8, 700, 48}, {49, 700, 48}};
    for (const auto& [slot, delay, speed] : slots) {
        EXPECT_EQ(LevelTable[slot].mothership_delay, delay) << slot;
        EXPECT_EQ(LevelTable[slot].mothership_speed, speed) << slot;
    }
}

// Numbers convert as the C library's decimal conversion does, into the
// slot's 16-bit fields.
TEST_F(LevelsFileTest, NumbersStopAtTheFirstNonDigit) {
    // The blank before 38 is skipped and the x after it ends the number. -5 wraps in the unsigned
    // 16-bit field to 65536 - 5 = 65531.
    write_levels({"!1", "@ 38", "#-5", "$38x", "%0", "^" + kGrid[0], "&" + kGrid[1], "*" + kGrid[2], "(" + kGrid[3]});
    Levels_Init();
    EXPECT_FLOAT_EQ(LevelTable[1].speed, 3.8f);
    EXPECT_EQ(LevelTable[1].bomb_interval, 65531);
    EXPECT_EQ(LevelTable[1].bomb_chance, 38);
}

TEST_F(LevelsFileTest, FortyEightLevelsFitAndAFortyNinthEndsTheProgram) {
    std::vector<std::string> lines;
    for (int i = 0; i < 48; ++i)
        for (const std::string& l : level_lines("1", kGrid)) lines.push_back(l);
    write_levels(lines);
    Levels_Init();
    EXPECT_EQ(level_count, 48);
    // Even with a full table the default slot exists: levels take slots 1 to 48 and slot 49 stays
    // behind them.
    EXPECT_EQ(&Level_Info(49), &LevelTable[49]);
    Free_Levels();
    for (const std::string& l : level_lines("1", kGrid)) lines.push_back(l);
    expect_refused(lines, "Too many levels in levels.txt file");
}

// A level without its closing line is the default slot, with what it read.
TEST_F(LevelsFileTest, ALevelWithoutItsLastLineBecomesTheDefaultSlot) {
    std::vector<std::string> lines = level_lines("1", kGrid);
    std::vector<std::string> open = level_lines("2", kRings, "50", "5");
    // Drops the "(" line, the one that completes a level and lets it count. The count stays 1, so
    // Level_Info(2) falls back on the half-read slot, whose fourth line is still the default.
    open.pop_back();
    lines.insert(lines.end(), open.begin(), open.end());
    write_levels(lines);
    Levels_Init();
    EXPECT_EQ(level_count, 1);
    const LevelInfo& slot = Level_Info(2);
    EXPECT_EQ(slot.type, FORMATION_RINGS);
    EXPECT_FLOAT_EQ(slot.speed, 5.0f);
    EXPECT_STREQ(slot.bomb_kinds, "5");
    EXPECT_EQ(slot.lines[2], kRings[2]);
    EXPECT_STREQ(slot.lines[3], "AAAAAAAAAA");
}

// Lines end at CR: a file of LF-only lines is its first key line, whose
// value runs on over the rest.
TEST_F(LevelsFileTest, AnLfOnlyFileIsOneLine) {
    std::string text;
    for (const std::string& l : level_lines("1", kGrid)) text += l + "\n";
    // Written as raw bytes to keep the bare LFs. The number after "!" stops at the first LF, so
    // the type is still read as 1, while the other keys are never seen as lines.
    write_raw("DATA/LEVELS.TXT", bytes_of(text));
    Levels_Init();
    EXPECT_EQ(level_count, 0);
    EXPECT_EQ(LevelTable[1].type, FORMATION_GRID);
    EXPECT_STREQ(LevelTable[1].bomb_kinds, "0123334555");
}

TEST_F(LevelsFileTest, FaultsEndTheProgramWithTheirMessage) {
    const std::string missing = "Parameter missing in levels.txt file, during definition of level ";
    std::vector<std::string> first = level_lines("1", kGrid);
    // Puts the faulty level behind a good one, so that the message must name level 2 and not just
    // the first.
    auto with_second = [&](std::vector<std::string> second) {
        std::vector<std::string> lines = first;
        lines.insert(lines.end(), second.begin(), second.end());
        return lines;
    };
    std::vector<std::string> no_speed = level_lines("1", kGrid);
    no_speed.erase(no_speed.begin() + 1);
    std::vector<std::string> twice = level_lines("1", kGrid);
    // The second "#" stands where "$" is due.
    twice.insert(twice.begin() + 3, "#20");
    std::vector<std::string> swapped = level_lines("1", kGrid);
    std::swap(swapped[5], swapped[6]);
    // One digit more than the longest list allowed, which TheLongestBombKindsFit loads.
    const std::string long_kinds(200, '1');
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    const Case cases[] = {
        {with_second(no_speed), missing + "2"},
        {with_second(twice), missing + "2"},
        {with_second(swapped), missing + "2"},
        {{"@38"}, missing + "1"},
        {level_lines("3", kGrid), "Level type should be 1 or 2!"},
        {level_lines("0", kGrid), "Level type should be 1 or 2!"},
        {level_lines("1", {"AAAAAAAAAA", "AAAAAAAAA", "AAAAAAAAAA", "AAAAAAAAAA"}),
         "The lenght of an enemy forces line in level type 1 should be 10"},
        {level_lines("1", {"AAAAAAAAAA", "AAAAAAAAAA", "AAAAAAAAAA", "AAAAAAAAAAA"}),
         "The lenght of an enemy forces line in level type 1 should be 10"},
        {level_lines("2", {"AAAAAAAAAA", kRings[1], kRings[2], kRings[3]}),
         "The lenght of an enemy forces line in level type 2 should be 16 for the first line"},
        {level_lines("2", {kRings[0], "AAAA", kRings[2], kRings[3]}),
         "The lenght of an enemy forces line in level type 2 should be 12 for the second line"},
        {level_lines("2", {kRings[0], kRings[1], "AAAA", kRings[3]}),
         "The lenght of an enemy forces line in level type 2 should be 8 for the 3rd line"},
        {level_lines("2", {kRings[0], kRings[1], kRings[2], "AAAAA"}),
         "The lenght of an enemy forces line in level type 2 should be 4 for the 4th line"},
        {level_lines("1", kGrid, "38", ""),
         "Bomb kinds in levels.txt file should be 1 to 199 digits from 0 to 5, in level 1"},
        {level_lines("1", kGrid, "38", "0126"),
         "Bomb kinds in levels.txt file should be 1 to 199 digits from 0 to 5, in level 1"},
        {with_second(level_lines("1", kGrid, "38", long_kinds)),
         "Bomb kinds in levels.txt file should be 1 to 199 digits from 0 to 5, in level 2"},
    };
    for (const Case& c : cases) expect_refused(c.lines, c.message);
    // Comes last because the cases above have left a file behind; a missing file has its own
    // message, unlike an empty one.
    std::filesystem::remove(scratch_.file("DATA/LEVELS.TXT"));
    expect_fatal([] { Levels_Init(); }, "Error: Cant open levels.txt file");
}

TEST_F(LevelsFileTest, TheLongestBombKindsFit) {
    const std::string kinds(199, '3');
    write_levels(level_lines("1", kGrid, "38", kinds));
    Levels_Init();
    EXPECT_EQ(LevelTable[1].bomb_kinds, kinds);
}

}  // namespace
