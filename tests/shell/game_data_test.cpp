/*
 * Checks how the message texts are loaded, which data names are accepted and what clearing the key
 * table touches. The message tests write text files into the scratch folder, load them by the
 * game's backslash names and compare the globals game_messages and game_message_count. Loads that
 * must fail run inside expect_fatal, with the box text and, in two of the tests, the first line on
 * stderr compared. Those globals outlive a test, so a test that has loaded texts frees them before
 * it loads again, and the teardown frees what is left.
 */
#include <string>
#include <vector>

#include "shell/data_lines.h"
#include "shell/data_names.h"
#include "shell/game_data.h"
#include "text_file_writer.h"
#include "tile3d/tile3d_fixture.h"

namespace {

class GameDataTest : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        std::filesystem::create_directories(scratch_.file("DATA"));
    }
    void TearDown() override {
        Free_Game_Messages();
        release_data_lines();
        Tile3dTest::TearDown();
    }

    // Returns void because gtest's ASSERT macros can only be used in functions that do.
    void write_lines(const std::string& name, const std::vector<std::string>& lines) {
        ASSERT_TRUE(save_text_file(scratch_.file(name), lines));
    }

    // The loaded texts, "<none>" for an empty slot.
    static std::vector<std::string> texts() {
        std::vector<std::string> out;
        // Stops at game_message_count, so slots past the count have to be checked directly.
        for (s32 i = 0; i < game_message_count; ++i) out.push_back(game_messages[i] ? game_messages[i] : "<none>");
        return out;
    }
};

TEST_F(GameDataTest, EachHashLineIsTheNextMessageKeptAsWritten) {
    write_lines("DATA/MSG_ENG.TXT", {"; the main menu", "#NEW GAME", "", "NOT A MESSAGE", "#", "# TWO  BLANKS "});
    // Only the lines starting with # count, and just that one character is dropped: the comment,
    // the blank line and the unmarked line take no message number, a bare # is an empty message,
    // and the blanks around and inside a text stay.
    Load_Game_Messages("DATA\\MSG_ENG.TXT");
    EXPECT_EQ(texts(), (std::vector<std::string>{"NEW GAME", "", " TWO  BLANKS "}));
}

// A language change frees the texts and reads the other file from message 0:
// numbers the new file lacks have no text.
TEST_F(GameDataTest, ReloadingReplacesEveryText) {
    write_lines("DATA/MSG_ENG.TXT", {"#NEW GAME", "#ABANDON GAME", "#HIGH SCORES"});
    write_lines("DATA/MSG_FRE.TXT", {"#NOUVELLE PARTIE"});
    Load_Game_Messages("DATA\\MSG_ENG.TXT");
    ASSERT_EQ(game_message_count, 3);
    Free_Game_Messages();
    Load_Game_Messages("DATA\\MSG_FRE.TXT");
    EXPECT_EQ(texts(), (std::vector<std::string>{"NOUVELLE PARTIE"}));
    // The first file filled slots 0 to 2 and the second only slot 0, so these two would still hold
    // old pointers if freeing did not reset them.
    EXPECT_EQ(game_messages[1], nullptr);
    EXPECT_EQ(game_messages[2], nullptr);
}

TEST_F(GameDataTest, SixtyNineMessagesFitAndTheSeventiethEndsTheProgram) {
    std::vector<std::string> lines(69, "#TEXT");
    write_lines("DATA/MSG.TXT", lines);
    Load_Game_Messages("DATA\\MSG.TXT");
    EXPECT_EQ(game_message_count, 69);
    Free_Game_Messages();
    lines.push_back("#ONE TOO MANY");
    write_lines("DATA/MSG.TXT", lines);
    testing::internal::CaptureStderr();
    expect_fatal([] { Load_Game_Messages("DATA\\MSG.TXT"); }, "Error: Too many game messages !!");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.substr(0, said.find('\n') + 1), "DATA/MSG.TXT: the box's fault is on line 70\n");
}

// Beside the box, one line on stderr names the file as found on disk and
// why it did not open; a name that would lead outside the game's folder is
// not opened, not even to name it.
TEST_F(GameDataTest, AMissingOrUnsafeFileEndsTheProgramUnopened) {
    write_lines("secret.txt", {"#SECRET"});
    std::filesystem::create_directories(scratch_.file("DATA/Folder.Txt"));
    const std::string outside = ": the name is not a file's name inside the game's folder\n";
    // A name that passes the check is reported as found on disk, so data\folder.txt becomes
    // DATA/Folder.Txt; a refused name is repeated exactly as it was given.
    const std::pair<const char*, std::string> cases[] = {
        {"DATA\\NONE.TXT", "DATA/NONE.TXT: the file does not exist\n"},
        {"data\\folder.txt", "DATA/Folder.Txt: the name is a folder\n"},
        {"..\\secret.txt", "..\\secret.txt" + outside},
        {"/etc/hostname", "/etc/hostname" + outside},
        {"C:secret.txt", "C:secret.txt" + outside},
        {"", outside},
    };
    for (const auto& c : cases) {
        const char* name = c.first;
        testing::internal::CaptureStderr();
        expect_fatal([name] { Load_Game_Messages(name); }, "Error: Cant open messages.txt file");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.substr(0, said.find('\n') + 1), c.second) << name;
        EXPECT_EQ(game_message_count, 0) << name;
    }
}

TEST_F(GameDataTest, ALineLongerThanTheBufferEndsTheProgram) {
    // With the # the first line is 999 characters long and still loads; the second is 1000 and
    // ends the program, which leaves the count at 1.
    write_lines("DATA/MSG.TXT", {"#" + std::string(998, 'A'), "#" + std::string(999, 'B')});
    expect_fatal([] { Load_Game_Messages("DATA\\MSG.TXT"); }, "Error: ERROR : Line is too long! ( maximun 9999 )");
    EXPECT_EQ(game_message_count, 1);
}

TEST(DataNames, OnlyPlainNamesOfSafeCharactersPass) {
    struct Case {
        const char* name;
        bool as_name, as_path;
    };
    // A path may join plain names with either slash, which a single name may not. Each part must
    // itself pass, so a leading or trailing slash and a .. between two folders are refused.
    const Case cases[] = {
        {"STAGE1.S3M", true, true},     {"W01_L-2", true, true},       {"LEVEL\\DEMO1.DEM", false, true},
        {"data/demos.dat", false, true}, {"", false, false},            {".", false, false},
        {"..", false, false},           {"LEVEL\\..\\X", false, false}, {"\\X", false, false},
        {"/etc/passwd", false, false},  {"C:X", false, false},         {"A B", false, false},
        {"LEVEL\\", false, false},      {"A%sB", false, false},        {"\xE9T\xE9", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_safe_data_name(c.name), c.as_name) << c.name;
        EXPECT_EQ(is_safe_data_path(c.name), c.as_path) << c.name;
    }
}

TEST(KeyTable, ClearKeysClearsTheFrameKeysOnly) {
    u8 keys[KEY_TABLE_SIZE];
    std::fill(std::begin(keys), std::end(keys), 1);
    MAPA_TECLADO = keys;
    Clear_Keys();
    // The table is a local array, so the global pointer is taken back before the test ends.
    MAPA_TECLADO = nullptr;
    const std::vector<int> cleared = {0x01, 0x0C, 0x0D, 0x0F, 0x19, 0x1C, 0x1E, 0x1F, 0x23, 0x39, 0x3F,
                                      0x40, 0x41, 0x42, 0x48, 0x49, 0x4A, 0x4B, 0x4D, 0x4E, 0x50, 0x51};
    std::vector<int> zero;
    for (int code = 0; code < KEY_TABLE_SIZE; ++code)
        if (keys[code] == 0) zero.push_back(code);
    // The scan runs upwards through the codes, so the expected list has to stay in ascending
    // order.
    EXPECT_EQ(zero, cleared);
    EXPECT_EQ(keys[0x17], 1);
}

}  // namespace
