/*
 * Checks the high-score table from its file to the screen. The file tests write bytes to
 * data/hi_score.dat, load them into the global high_scores, perhaps insert a row, save, and
 * compare the file byte for byte. The drawing tests set the global name-entry state by hand, draw
 * into the fixture's frame and read the characters back with their positions and shading. Because
 * the table and the entry state are globals, the fixture resets the entry state around each of its
 * tests and frees the table afterwards.
 */
#include "shell/high_scores.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/hud_fixture.h"

namespace {

// One record of the file: the score and the first 4 bytes of `name`.
void append_record(std::vector<uint8_t>& bytes, int32_t score, const char* name) {
    // The score is stored low byte first: 900 (0x384) becomes 84 03 00 00. The cast to unsigned
    // comes before the shift so that a negative score gives its two's complement bytes.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(score) >> (8 * i)));
    // Four bytes are read whatever the text's length, so `name` needs at least three characters;
    // with exactly three, the fourth byte is the terminating 0.
    bytes.insert(bytes.end(), name, name + 4);
}

// The name of row `row` in the fixture's file, "RAX" .. "RJX".
std::string row_name(int row) { return std::string("R") + static_cast<char>('A' + row) + "X"; }

class HighScoresTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        name_entry_open = 0;
        edited_high_score = -1;
        name_letter_index = 0;
        name_cursor_blink = 0;
    }
    void TearDown() override {
        Free_Hi_Scores();
        name_entry_open = 0;
        edited_high_score = -1;
        HudTest::TearDown();
    }

    // Ten records: scores 900, 800, ... 0, named by row_name in order.
    static std::vector<uint8_t> ten_rows() {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 10; ++i) append_record(bytes, 900 - 100 * i, row_name(i).c_str());
        return bytes;
    }
};

TEST_F(HighScoresTest, WithoutAFileTheDefaultsAreSavedAsTheGoldenFile) {
    Load_Hi_Scores();
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        EXPECT_EQ(high_scores.score[i], 100);
        EXPECT_STREQ(high_scores.name[i], "AAA");
    }
    ASSERT_TRUE(Save_Hi_Scores());
    std::vector<uint8_t> golden;
    for (int i = 0; i < 10; ++i) golden.insert(golden.end(), {0x64, 0, 0, 0, 'A', 'A', 'A', 0});
    EXPECT_EQ(file_bytes("data/hi_score.dat"), golden);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(HighScoresTest, ANewScoreShiftsTheRowsBelowAndTheTenthIsLost) {
    write_bytes("data/hi_score.dat", ten_rows());
    Load_Hi_Scores();
    // A rank needs a strictly higher score: 500 only equals row index 4 and gets -1, while 501
    // passes it.
    EXPECT_EQ(High_Score_Rank(500), -1) << "equal to the fifth row";
    EXPECT_EQ(High_Score_Rank(501), 4);
    EXPECT_EQ(High_Score_Rank(100000), 0);
    // The insertion gets only a row and a score, so the name is written separately; "NEW" with its
    // 0 fills the four bytes of a name.
    Insert_High_Score(1, 850);
    std::strcpy(high_scores.name[1], "NEW");
    ASSERT_TRUE(Save_Hi_Scores());

    std::vector<uint8_t> golden;
    append_record(golden, 900, "RAX");
    append_record(golden, 850, "NEW");
    // The old rows 800 down to 100 follow the two records above, which makes ten records of 8
    // bytes.
    for (int i = 1; i < 9; ++i) append_record(golden, 900 - 100 * i, row_name(i).c_str());
    ASSERT_EQ(golden.size(), 80u);
    EXPECT_EQ(file_bytes("data/hi_score.dat"), golden) << "rows 2-9 moved down, row 10 (RJX) dropped";
}

TEST_F(HighScoresTest, LoadingAndSavingKeepsTheFileByteForByte) {
    std::vector<uint8_t> bytes = ten_rows();
    // 72 bytes are nine whole records, so the record appended next takes the tenth place.
    bytes.resize(72);
    append_record(bytes, -5, "Z.=");  // out of the ranked rows, yet kept
    write_bytes("data/hi_score.dat", bytes);
    Load_Hi_Scores();
    ASSERT_TRUE(Save_Hi_Scores());
    EXPECT_EQ(file_bytes("data/hi_score.dat"), bytes);
}

TEST_F(HighScoresTest, ADamagedFileKeepsDefaultsForWhatItLacksAndCutsNames) {
    std::vector<uint8_t> bytes;
    bytes.insert(bytes.end(), {0x10, 0x27, 0, 0, 'A', 'B', 'C', 'D'});  // 10000, a name without its 0
    bytes.insert(bytes.end(), {0xE8, 0x03, 0, 0, 'Q'});                // 1000, the name cut short
    write_bytes("data/hi_score.dat", bytes);
    Load_Hi_Scores();
    EXPECT_EQ(high_scores.score[0], 10000);
    EXPECT_STREQ(high_scores.name[0], "ABC");
    EXPECT_EQ(high_scores.score[1], 1000);
    EXPECT_STREQ(high_scores.name[1], "AAA") << "a name the file holds in part keeps its default";
    EXPECT_EQ(high_scores.score[2], 100);

    // Two bytes are less than one score, so even row 0 falls back to 100; a leftover 10000 would
    // show that the earlier load had survived.
    write_bytes("data/hi_score.dat", {0x10, 0x27});
    Load_Hi_Scores();  // a second load replaces the first
    EXPECT_EQ(high_scores.score[0], 100);
}

TEST_F(HighScoresTest, AFailedSaveIsReportedAndTheGameGoesOn) {
    Load_Hi_Scores();
    std::filesystem::remove_all("data");
    EXPECT_FALSE(Save_Hi_Scores());
    EXPECT_EQ(last_box(), "Error: Cant create hi_score file");
    EXPECT_FALSE(std::filesystem::exists("data"));
}

// Scores the player may not read are not written over by the defaults: the
// load says so on one line, the table shows the defaults and a save writes
// nothing.
TEST_F(HighScoresTest, AFileThePlayerCannotReadIsKept) {
    const std::vector<uint8_t> bytes = ten_rows();
    write_bytes("data/hi_score.dat", bytes);
    ASSERT_EQ(::chmod("data/hi_score.dat", 0), 0);
    // The statement runs in a child process, so the rights given up and the table changed there do
    // not reach the parent. A child that cannot become the player exits with another code and
    // fails the test too.
    EXPECT_EXIT(
        {
            become_player();
            Load_Hi_Scores();
            const bool defaults = high_scores.score[0] == HIGH_SCORE_DEFAULT;
            Insert_High_Score(0, 5000);
            const bool saved = Save_Hi_Scores();
            std::_Exit(defaults && !saved && boxes().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), ::testing::MatchesRegex("data/hi_score\\.dat: Permission denied; [^\n]*\n"));
    // The parent needs the read permission back to compare the bytes, since it may not be running
    // as root.
    ASSERT_EQ(::chmod("data/hi_score.dat", 0600), 0);
    EXPECT_EQ(file_bytes("data/hi_score.dat"), bytes);
}

TEST_F(HighScoresTest, ThePageShowsFiveRowsAndTheFirstLit) {
    std::vector<uint8_t> bytes = ten_rows();
    // Byte 20 is past two records of 8 bytes and the third one's 4-byte score: "RCX" becomes
    // "aCX".
    bytes[4 + 8 * 2] = 'a';  // row 3's name starts with a character no name has
    write_bytes("data/hi_score.dat", bytes);
    Load_Hi_Scores();
    Draw_Hi_Scores();
    for (int row = 0; row < 5; ++row) {
        const int y = 23 + 19 * row + 7;
        const std::vector<ReadGlyph> line = read_line(y);
        // One rank digit, three letters and three score digits make 7 glyphs; the blank in row
        // index 2 leaves 6.
        ASSERT_EQ(line.size(), row == 2 ? 6u : 7u) << row << " " << text_of(y);
        EXPECT_EQ(line[0], (ReadGlyph{column_of(10, 11), static_cast<char>('1' + row), row != 0})) << "the rank";
        EXPECT_EQ(line[1].x, column_of(row == 2 ? 38 + 9 : 38, 11)) << "the name";
        // The score field starts at 88 with seven places 9 apart, so three digits take places 4 to
        // 6 and the last starts at 88 + 54 = 142.
        EXPECT_EQ(line.back().x, column_of(88 + 9 * 4 + 2 * 9, 11)) << "three digits right-aligned to seven";
    }
    EXPECT_EQ(text_of(23 + 19 * 2 + 7), "3CX700") << "the unknown character is a blank";
    EXPECT_EQ(text_of(23 + 19 * 5 + 7), "") << "rows 6-10 are not shown";
}

TEST_F(HighScoresTest, TheNameEntryLightsItsRowAndBlinksTheEndMarker) {
    char marker[] = "END";
    game_messages[48] = marker;
    Load_Hi_Scores();
    name_entry_open = 1;
    edited_high_score = 3;
    const int y = 23 + 19 * 3 + 7;
    const struct {
        int letter;
        bool blink;
        std::string line;
        // The marker is shaded while a letter before it is being edited; at index 3 the marker
        // itself is the selection and is lit or absent with the blink.
        bool marker_shaded;
    } cases[] = {
        {1, false, "4AAAEND100", true},
        {3, true, "4AAAEND100", false},
        {3, false, "4AAA100", false},
    };
    for (const auto& c : cases) {
        // Without clearing, the marker drawn by the case before would still be read in the case
        // where it is absent.
        frame.assign(frame.size(), 0);
        name_letter_index = c.letter;
        name_cursor_blink = c.blink;
        Draw_Hi_Scores();
        EXPECT_EQ(text_of(y), c.line) << c.letter << c.blink;
        for (const ReadGlyph& g : read_line(y)) {
            // The range 66 to 86 lies between the name, whose last letter starts near 56, and the
            // first score digit, near 124, so only the marker's glyphs fall in it.
            const bool in_marker = g.x >= 66 && g.x < 66 + 3 * 7;  // three characters advancing 7
            EXPECT_EQ(g.shaded, in_marker && c.marker_shaded) << g.character;
        }
        EXPECT_TRUE(read_line(23 + 7)[0].shaded) << "the first row is not lit during an entry";
    }
}

TEST_F(HighScoresTest, TheCursorMarksTheLetterAboveAndBelow) {
    Load_Hi_Scores();
    name_entry_open = 1;
    edited_high_score = 1;
    name_letter_index = 2;
    name_cursor_blink = 1;
    Draw_Name_Cursor();
    // Letter index 2 stands two advances of 9 after the name's start at 38, hence 56.
    const std::vector<ReadGlyph> cursor = {{column_of(56, 11), '-', false}};
    // Row index 1 is drawn at 23 + 19 = 42, and the two dashes at 32 and 52, ten units above and
    // below it.
    for (int y : {19 + 13 + 7, 19 + 33 + 7}) EXPECT_EQ(read_line(y), cursor) << y;
    frame.assign(frame.size(), 0);
    name_cursor_blink = 0;
    Draw_Name_Cursor();
    // All 64000 pixels still hold colour 0, so the blink's off phase draws nothing.
    EXPECT_EQ(box_of(0).count, 320 * 200);
}

TEST(NameLettersTest, TheCycleWrapsAtBothEnds) {
    const struct {
        char letter;
        int step;
        char next;
    } cases[] = {{' ', 1, 'A'}, {'A', -1, ' '}, {' ', -1, '='}, {'=', 1, ' '},
                 {'Z', 1, '.'}, {'a', 1, 'A'}, {0, -1, '='}};
    // A character outside the cycle steps as the blank does: 'a' goes forward to 'A' and 0 goes
    // back to '='.
    for (const auto& c : cases) EXPECT_EQ(Next_Name_Letter(c.letter, c.step), c.next) << c.letter << c.step;
}

}  // namespace
