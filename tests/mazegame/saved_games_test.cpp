/*
 * Checks the ten-slot saved-game file and the pages that show it. Each test writes raw bytes to
 * data/games.dat or leaves the file out, loads it into the global slots, then looks at the slots,
 * the text and boxes read back from the drawn frame, or the bytes saved again. A store changes
 * only a slot in memory; the file changes when the slots are saved. The fixture replaces three
 * global worlds with small known ones, on which the level limits in the tests depend.
 */
#include "mazegame/saved_games.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "mazegame/maze_state.h"
#include "mazegame/world_list.h"
#include "shell/hud_fixture.h"

namespace {

// One record of the file: three single bytes, then two 32-bit numbers, 11 bytes in all.
struct Slot {
    uint8_t lap, world, level;
    int32_t score, lives;
};

// Builds the record byte by byte, low byte first, so the result does not depend on the padding of
// Slot or the machine's byte order. Lives of 3 become 3, 0, 0, 0; the unsigned cast makes -1 four
// bytes of 0xFF.
std::vector<uint8_t> slot_bytes(const Slot& s) {
    std::vector<uint8_t> bytes = {s.lap, s.world, s.level};
    for (int32_t value : {s.score, s.lives})
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    return bytes;
}

// Records follow one another with no header, so slot n begins at byte 11 * n.
std::vector<uint8_t> file_of(const std::vector<Slot>& slots) {
    std::vector<uint8_t> bytes;
    for (const Slot& s : slots) {
        const std::vector<uint8_t> record = slot_bytes(s);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// Worlds "EARTH" of 24 levels, "SEA" of 10 and "SKY" of none; the messages
// the pages show.
class SavedGamesTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The world table is global and its names will point into this fixture's own arrays, so
        // TearDown must put the old entries back before the arrays go.
        saved_worlds_ = {WorldList[0], WorldList[1], WorldList[2]};
        const char* names[] = {earth_, sea_, sky_};
        const u8 counts[] = {24, 10, 0};
        for (int w = 0; w < 3; ++w) {
            WorldList[w].name = const_cast<char*>(names[w]);
            WorldList[w].level_count = counts[w];
        }
        const std::pair<int, char*> messages[] = {{30, lap_}, {31, hub_}, {33, empty_}, {34, load_}, {35, save_}};
        for (const auto& [number, text] : messages) game_messages[number] = text;
        game_progress = GameProgress{};
        saved_game_cursor = 0;
    }
    void TearDown() override {
        for (int w = 0; w < 3; ++w) WorldList[w] = saved_worlds_[w];
        game_progress = GameProgress{};
        saved_game_cursor = 0;
        HudTest::TearDown();
    }

    // Slots are 11 rows apart from row 13, and the text is read 4 rows further down: slot 1 has
    // its box at 24 and its text at 28.
    static int slot_text_y(int slot) { return 13 + 11 * slot + 4; }

    std::array<WorldInfo, 3> saved_worlds_;
    char earth_[6] = "EARTH", sea_[4] = "SEA", sky_[4] = "SKY";
    char lap_[4] = "LAP", hub_[4] = "HUB", empty_[6] = "EMPTY", load_[5] = "LOAD", save_[5] = "SAVE";
};

TEST_F(SavedGamesTest, WithoutAFileEverySlotIsEmpty) {
    Load_Saved_Games();
    Draw_Saved_Games(0);
    for (int slot = 0; slot < SAVED_GAME_SLOTS; ++slot) {
        EXPECT_FALSE(Saved_Game_Used(slot)) << slot;
        EXPECT_EQ(text_of(slot_text_y(slot)), "EMPTY") << slot;
        const ReadGlyph first = {column_of(10, 7), 'E', slot != 0};
        EXPECT_EQ(read_line(slot_text_y(slot))[0], first) << "the cursor's slot lit";
    }
    // Four letters advancing 8 take 32, so the title starts at 81 - 16 = 65.
    EXPECT_EQ(read_line(6)[0].x, column_of(65, 10)) << "\"LOAD\" centred on 81";
    EXPECT_EQ(text_of(6), "LOAD");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SavedGamesTest, ALongTitleIsNarrowedToFitAndAMissingOneIsEmpty) {
    char long_title[] = "ABCDEFGHIJKLMNOPQRST";  // 20 x (10 - 2) is over 125: 8 wide, advance 6
    game_messages[34] = long_title;
    Draw_Saved_Games(0);
    const std::vector<ReadGlyph> title = read_line(6);
    ASSERT_EQ(title.size(), 20u);
    EXPECT_EQ(title[0].x, 81 - 20 * 6 / 2);
    EXPECT_EQ(title[1].x - title[0].x, 6);
    // Wipes the first title, which would otherwise still be read back when the missing message
    // draws nothing.
    frame.assign(frame.size(), 0);
    game_messages[34] = nullptr;
    Draw_Saved_Games(0);
    EXPECT_EQ(text_of(6), "");
}

TEST_F(SavedGamesTest, ASaveFillsItsSlotAndKeepsTheOthersAsTheFileHadThem) {
    const std::vector<Slot> before = {
        {1, 0, 3, 1234, 2}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
        {5, 7, 1, 0, 3},  // a damaged slot (no world 8): shown empty, yet written back as it was
        {0, 0, 0, 0, 0},    {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {2, 0xFF, 4, 0, 9},
    };
    write_bytes("data/games.dat", file_of(before));
    Load_Saved_Games();
    game_progress.lap[0] = 2;
    game_progress.world = 1;
    game_progress.level[1] = 5;
    game_progress.score = 4321;
    game_progress.lives = 4;
    ASSERT_TRUE(Store_Saved_Game(3, 0, 0.0f));
    // With 1 as second argument the world byte becomes the hub's 0xFF, while the level is still
    // the 5 of world 1.
    ASSERT_TRUE(Store_Saved_Game(7, 1, 0.0f));
    ASSERT_TRUE(Save_Saved_Games());

    // Starting from the old file makes a change to any slot other than 3 and 7 show up, the
    // damaged one included.
    std::vector<uint8_t> golden = file_of(before);
    const std::vector<uint8_t> slot3 = {2, 1, 5, 0, 0, 0, 0, 4, 0, 0, 0};      // the score is saved as 0
    const std::vector<uint8_t> slot7 = {2, 0xFF, 5, 0, 0, 0, 0, 4, 0, 0, 0};  // the hub
    std::copy(slot3.begin(), slot3.end(), golden.begin() + 3 * 11);
    std::copy(slot7.begin(), slot7.end(), golden.begin() + 7 * 11);
    ASSERT_EQ(golden.size(), 110u);
    EXPECT_EQ(file_bytes("data/games.dat"), golden);

    // Loading again makes the checks below see what the file holds, not what the stores left in
    // memory.
    Load_Saved_Games();
    EXPECT_TRUE(Saved_Game_Used(3));
    EXPECT_EQ(saved_games[3].score, 0);
    EXPECT_EQ(saved_games[7].world, SAVED_GAME_HUB);
    EXPECT_FALSE(Saved_Game_Used(5));
}

TEST_F(SavedGamesTest, OnlyASlotAGameCanStartFromIsUsed) {
    // The cases sit on both sides of each limit: lap from 1, level from 1 to the world's count (24
    // passes, 25 fails), lives from 1 to 99. The hub needs no entry in the world table, but its
    // level must still not be 0.
    const struct {
        Slot slot;
        bool used;
    } cases[] = {
        {{1, 0, 1, 0, 1}, true},      {{255, 0, 24, 0, 99}, true},  {{1, 0xFF, 1, 0, 3}, true},
        {{1, 1, 10, 0, 3}, true},     {{0, 0, 1, 0, 3}, false},     {{1, 3, 1, 0, 3}, false},
        {{1, 0xFE, 1, 0, 3}, false},  {{1, 0, 0, 0, 3}, false},     {{1, 0, 25, 0, 3}, false},
        {{1, 1, 11, 0, 3}, false},    {{1, 2, 1, 0, 3}, false},     {{1, 0xFF, 0, 0, 3}, false},
        {{1, 0, 1, 0, 0}, false},     {{1, 0, 1, 0, 100}, false},   {{1, 0, 1, 0, -1}, false},
    };
    for (const auto& c : cases) {
        write_bytes("data/games.dat", slot_bytes(c.slot));
        Load_Saved_Games();
        EXPECT_EQ(Saved_Game_Used(0), c.used) << int(c.slot.lap) << " " << int(c.slot.world) << " "
                                              << int(c.slot.level) << " " << c.slot.lives;
    }
    std::vector<uint8_t> short_file = file_of({{1, 0, 1, 0, 3}, {1, 0, 1, 0, 3}});
    // The file is now 21 bytes. The lost byte is the top one of the second slot's lives, a zero,
    // so only the file's length can tell that the slot is incomplete.
    short_file.pop_back();
    write_bytes("data/games.dat", short_file);
    Load_Saved_Games();
    EXPECT_TRUE(Saved_Game_Used(0));
    EXPECT_FALSE(Saved_Game_Used(1)) << "a slot the file holds in part";
    EXPECT_FALSE(Saved_Game_Used(-1));
    EXPECT_FALSE(Saved_Game_Used(SAVED_GAME_SLOTS));
}

TEST_F(SavedGamesTest, NoSaveDuringAGameOverNorWithoutLives) {
    Load_Saved_Games();
    game_progress.lives = 2;
    // Two lives are left, so the nonzero timer alone refuses the save.
    EXPECT_FALSE(Game_Can_Be_Saved(100.0f));
    EXPECT_FALSE(Store_Saved_Game(0, 0, 0.5f));
    game_progress.lives = 0;
    EXPECT_FALSE(Store_Saved_Game(0, 0, 0.0f));
    EXPECT_EQ(saved_games[0].lap, 0) << "a refused save leaves the slot";
    game_progress.lives = 150;
    EXPECT_FALSE(Store_Saved_Game(SAVED_GAME_SLOTS, 0, 0.0f));
    ASSERT_TRUE(Store_Saved_Game(0, 0, 0.0f));
    // 150 is cut to 99 because a slot with 100 lives counts as unused when loaded.
    EXPECT_EQ(saved_games[0].lives, 99) << "kept loadable";
    EXPECT_TRUE(Saved_Game_Used(0));
}

TEST_F(SavedGamesTest, UsedSlotsShowTheirWorldLevelAndLap) {
    write_bytes("data/games.dat", file_of({{1, 0, 3, 0, 2}, {12, 0xFF, 1, 0, 2}, {5, 9, 1, 0, 2}}));
    Load_Saved_Games();
    saved_game_cursor = 1;
    Draw_Saved_Games(1);
    EXPECT_EQ(text_of(6), "SAVE");
    const std::vector<ReadGlyph> world_slot = read_line(slot_text_y(0));
    EXPECT_EQ(text_of(slot_text_y(0)), "EARTH3LAP1");
    // EARTH takes five places and a blank the sixth, so the level starts at 10 + 36 = 46. The text
    // read back leaves such blanks out.
    EXPECT_EQ(world_slot[5].x, column_of(10 + 6 * 6, 7)) << "the level one character after the name";
    EXPECT_EQ(world_slot[6].x, column_of(110, 7));
    EXPECT_EQ(world_slot[9].x, column_of(110 + 6 * 4, 7)) << "the lap one character after its prefix";
    EXPECT_EQ(text_of(slot_text_y(1)), "HUBLAP12");
    EXPECT_FALSE(read_line(slot_text_y(1))[0].shaded) << "the cursor's slot is lit";
    EXPECT_TRUE(read_line(slot_text_y(0))[0].shaded);
    EXPECT_EQ(text_of(slot_text_y(2)), "EMPTY") << "a world that does not exist";
    const Box cursor = box_of(kCursorColour);
    EXPECT_EQ(cursor.left, column_of(0, 9));
    EXPECT_EQ(cursor.top, 13 + 11);
    EXPECT_EQ(cursor.count, 9 * 8);
}

// Saves the player may not read end the game with its box instead of
// showing ten empty slots, which the next save would write over them.
TEST_F(SavedGamesTest, AFileThePlayerCannotReadIsFatalAndNeverWrittenOver) {
    const Slot empty = {0, 0, 0, 0, 0};
    const std::vector<uint8_t> bytes =
        file_of({empty, empty, empty, empty, {3, 1, 7, 0, 2}, empty, empty, empty, empty, empty});
    write_bytes("data/games.dat", bytes);
    ASSERT_EQ(::chmod("data/games.dat", 0), 0);
    // The block runs in a child process, so its exit and its changes to globals do not reach the
    // later tests. The file on disk is shared, which lets the parent compare its bytes afterwards.
    EXPECT_EXIT(
        {
            become_player();
            game_progress.lives = 3;
            try {
                Load_Saved_Games();
            } catch (const FatalExit& exit) {
                // Nor may a save that comes after it replace the file.
                Store_Saved_Game(0, 0, 0.0f);
                // Exit code 1 means the save went through after the failed load, and 2 below means
                // the load did not throw; only the fatal exit's own code passes.
                std::_Exit(Save_Saved_Games() ? 1 : exit.code);
            }
            Store_Saved_Game(0, 0, 0.0f);
            Save_Saved_Games();
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(ZQ_FAILURE_EXIT_CODE),
        ::testing::MatchesRegex("data/games\\.dat: Permission denied\n"
                                "\\[box\\] [^\n]*: Error: Cant open saved games file\n"));
    ASSERT_EQ(::chmod("data/games.dat", 0600), 0);
    EXPECT_EQ(file_bytes("data/games.dat"), bytes);
}

TEST_F(SavedGamesTest, AFailedSaveIsReportedAndTheGameGoesOn) {
    Load_Saved_Games();
    // The load before this succeeds, so the save can fail only because its folder is gone.
    std::filesystem::remove_all("data");
    EXPECT_FALSE(Save_Saved_Games());
    EXPECT_EQ(last_box(), "Error: Cant create saved games file");
}

}  // namespace
