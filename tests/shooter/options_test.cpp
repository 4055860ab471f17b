// The settings file (golden default bytes, round trip, malformed files), the
// options screen's pointer and items, and the high-score insertion with its
// name entry, typed one character per presented frame.
#include "options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "options_golden.h"
#include "graphics_kit.h"
#include "player.h"
#include "platform/scratch_dir.h"
#include "win_defs.h"

namespace {

// A file that is missing or cannot be opened comes back as an empty vector, because the failed
// stream ends the iteration at once. A comparison then fails on content instead of on an error
// here.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opening truncates an existing file, so a shorter case leaves no tail of a longer one written
// before it. Write errors are not reported here and would show up in the caller's expectations.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Saving and loading use "options.cfg" in the current folder, so each test runs inside its own
// scratch folder. Both the current folder and g_options belong to the whole process, which is why
// both are put back afterwards.
class OptionsFile : public ::testing::Test {
protected:
    void SetUp() override {
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        OptionsSetDefaults();
    }
    void TearDown() override {
        // dir_ is destroyed after TearDown, so the process has to leave the folder first.
        std::filesystem::current_path(oldDir_);
        OptionsSetDefaults();
    }
    ScratchDir dir_;
    std::filesystem::path oldDir_;
};

TEST_F(OptionsFile, DefaultsAreSavedAsTheGoldenBytes) {
    OptionsSave();
    const std::vector<uint8_t> bytes = ReadFile(dir_.file("options.cfg"));
    EXPECT_EQ(bytes, DefaultOptionsBytes());
    EXPECT_EQ(dir_.entries(), std::set<std::string>{"options.cfg"});  // no temporary left behind
}

TEST_F(OptionsFile, RoundTripKeepsEverySettingButTheCheatMode) {
    g_options.startingLives = 9;
    g_options.freshField = 1;
    g_options.difficulty = 2;
    g_options.soundOn = 0;
    g_options.musicOn = 0;
    g_options.cheatsOn = 1;
    // Eight characters and the NUL fill a nine-byte name slot exactly, the longest name that fits.
    std::strcpy(g_options.names[2], "ABCDEFGH");
    g_options.scores[0] = 123456789;
    OptionsSave();
    // Offset 5 holds the cheat flag. It reaches the file as 1, yet the load below gives 0, so it
    // is the loading that drops it.
    EXPECT_EQ(ReadFile(dir_.file("options.cfg"))[5], 1);  // written as it was

    // Resetting first means that the values checked below can come from nowhere but the file.
    OptionsSetDefaults();
    OptionsLoad();
    EXPECT_EQ(OptionsStartingLives(), 9);
    EXPECT_EQ(OptionsFreshField(), 1);
    EXPECT_EQ(OptionsDifficulty(), 2);
    EXPECT_EQ(OptionsSoundOn(), 0);
    EXPECT_EQ(OptionsMusicOn(), 0);
    EXPECT_EQ(OptionsCheatsOn(), 0);
    EXPECT_STREQ(HighScoreName(2), "ABCDEFGH");
    EXPECT_EQ(HighScoreScore(0), 123456789);
    EXPECT_STREQ(HighScoreName(4), "Vexmor");
}

TEST_F(OptionsFile, MalformedFilesGiveTheDefaultsOrCheckedFields) {
    // This is a copy; the shared golden bytes must stay unchanged for the other tests.
    std::vector<uint8_t> good = DefaultOptionsBytes();
    good[0] = 5;  // a valid non-default value, to see whether the file was taken
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint8_t lives, fresh, difficulty, sound, music;
        const char* name0;
        int32_t score0;
    };
    // Returns a copy of the good file with the bytes from offset `at` replaced. at() throws if a
    // patch would run past the end, so a case cannot change the file's length by mistake.
    auto with = [&](size_t at, std::vector<uint8_t> values) {
        std::vector<uint8_t> b = good;
        for (size_t i = 0; i < values.size(); ++i) b.at(at + i) = values[i];
        return b;
    };
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    // A wrong length rejects the whole file, so lives fall back to 3 and not to the 5 in `good`.
    // With the right length each field is checked by itself: lives of 0 or 10 become 3, nine
    // letters without a NUL are cut to eight, and a score of four 0xFF bytes, which is -1, becomes
    // 0.
    const Case cases[] = {
        {"empty", {}, 3, 0, 1, 1, 1, "Orlo", 10000},
        {"short", std::vector<uint8_t>(good.begin(), good.end() - 1), 3, 0, 1, 1, 1, "Orlo", 10000},
        {"long", longer, 3, 0, 1, 1, 1, "Orlo", 10000},
        {"valid", good, 5, 0, 1, 1, 1, "Orlo", 10000},
        {"no lives", with(0, {0}), 3, 0, 1, 1, 1, "Orlo", 10000},
        {"ten lives", with(0, {10, 2, 3, 2, 7}), 3, 0, 1, 1, 1, "Orlo", 10000},
        {"flags at their top", with(0, {9, 1, 2, 0, 0}), 9, 1, 2, 0, 0, "Orlo", 10000},
        {"name without NUL", with(6, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'}), 5, 0, 1, 1, 1, "ABCDEFGH", 10000},
        {"negative score", with(52, {0xFF, 0xFF, 0xFF, 0xFF}), 5, 0, 1, 1, 1, "Orlo", 0},
    };
    for (const Case& c : cases) {
        OptionsSetDefaults();
        // The cases expect 3, 5 or 9 lives, so a 7 left over means that the load did not touch the
        // settings.
        g_options.startingLives = 7;  // shows whether the load replaced it
        WriteFile(dir_.file("options.cfg"), c.bytes);
        OptionsLoad();
        EXPECT_EQ(OptionsStartingLives(), c.lives) << c.what;
        EXPECT_EQ(OptionsFreshField(), c.fresh) << c.what;
        EXPECT_EQ(OptionsDifficulty(), c.difficulty) << c.what;
        EXPECT_EQ(OptionsSoundOn(), c.sound) << c.what;
        EXPECT_EQ(OptionsMusicOn(), c.music) << c.what;
        EXPECT_STREQ(HighScoreName(0), c.name0) << c.what;
        EXPECT_EQ(HighScoreScore(0), c.score0) << c.what;
        EXPECT_STREQ(HighScoreName(1), "Quaser") << c.what;  // the next name is not disturbed
    }

    // A missing file gives the defaults too.
    std::filesystem::remove(dir_.file("options.cfg"));
    g_options.startingLives = 7;
    OptionsLoad();
    EXPECT_EQ(OptionsStartingLives(), 3);
}

TEST_F(OptionsFile, ASaveThatCannotBeWrittenIsSilent) {
    std::filesystem::create_directory(dir_.file("options.cfg"));  // in the way
    OptionsSave();
    EXPECT_TRUE(std::filesystem::is_directory(dir_.file("options.cfg")));
    // The directory must be the sole entry: a failed save may not leave a partly written file
    // beside it.
    EXPECT_EQ(dir_.entries(), std::set<std::string>{"options.cfg"});
}

// A file its owner cannot read gives the defaults (root reads it anyway),
// and the save that follows leaves it readable: the next start reads it.
TEST_F(OptionsFile, AnUnreadableFileIsReadableAgainAfterTheNextSave) {
    WriteFile(dir_.file("options.cfg"), DefaultOptionsBytes());
    ASSERT_EQ(::chmod(dir_.file("options.cfg").c_str(), 0), 0);
    // The file holds the default bytes, so the outcome is the same whether or not the read is
    // allowed.
    OptionsLoad();
    HighScoreSetScore(0, 4321);
    OptionsSave();
    struct stat state;
    ASSERT_EQ(::stat(dir_.file("options.cfg").c_str(), &state), 0);
    // The owner may read and write, and nobody else has access; the mode of 0 set above must not
    // carry over.
    EXPECT_EQ(state.st_mode & 0777, 0600u);
    // Puts score 0 back to 10000, so the 4321 below has to come from the saved file.
    OptionsSetDefaults();
    OptionsLoad();
    EXPECT_EQ(HighScoreScore(0), 4321);
}

// Entries run from 0 to 4. Reads outside them give an empty name or a zero score, and writes
// outside them must leave the table usable.
TEST(HighScoreTable, EntriesOutsideTheTableAreEmpty) {
    OptionsSetDefaults();
    EXPECT_STREQ(HighScoreName(-1), "");
    EXPECT_STREQ(HighScoreName(5), "");
    EXPECT_EQ(HighScoreScore(5), 0);
    HighScoreSetScore(5, 99);
    HighScoreSetScore(-1, 99);
    HighScoreSetScore(4, 77);
    EXPECT_EQ(HighScoreScore(4), 77);
    OptionsSetDefaults();
}

// ---------------------------------------------------------------- the options screen

class OptionsScreen : public ShooterGame {
protected:
    void SetUp() override {
        ShooterGame::SetUp();
        OptionsSetDefaults();
        PlayerReadMouse();  // the pointer at the centre: no motion in later steps
        g_optionsScreen = OptionsScreenState{240, 240, 0, 0, 0xFF};
        Step();
    }
    void TearDown() override {
        // Some tests end with fire still held, so it is released here before the base fixture is
        // taken down.
        ControlsKeyUp('Z');
        ShooterGame::TearDown();
        OptionsSetDefaults();
    }
    bool Step() { return OptionsScreenStep(); }
    // Pressed for one step, released for the next.
    bool Press(uint32_t vk) {
        ControlsKeyDown(vk);
        const bool going = Step();
        ControlsKeyUp(vk);
        Step();
        // The result is that of the step with the key down. The extra step after the release lets
        // the next Press count as a new one.
        return going;
    }
    bool FireAt(int32_t y) {
        g_optionsScreen.pointerY = y;
        return Press('Z');
    }
};

TEST_F(OptionsScreen, ItemsFollowThePointersRow) {
    // Rows are 50 high and start at 90, so from 90 to 439 the item is (y - 40) / 50: 139 gives 1
    // and 140 gives 2. Above and below that range the item is 0.
    const struct {
        int32_t y;
        uint8_t item;
    } rows[] = {{10, 0}, {89, 0}, {90, 1}, {139, 1}, {140, 2}, {239, 3}, {290, 5}, {389, 6}, {390, 7}, {439, 7},
                {440, 0}, {450, 0}};
    for (const auto& row : rows) {
        g_optionsScreen.pointerY = row.y;
        Step();
        EXPECT_EQ(g_optionsScreen.selected, row.item) << row.y;
    }
}

TEST_F(OptionsScreen, KeysMoveThePointerARowWithinItsBounds) {
    // A key moves the pointer by 50 unless that would leave 90 to 439: 140 goes up to 90, but 139
    // stays. From 5 the move up is refused too, and the clamp to the field then raises the pointer
    // to 10.
    const struct {
        int32_t from;
        uint32_t vk;
        int32_t to;
    } moves[] = {{240, VK_UP, 190}, {140, VK_UP, 90}, {139, VK_UP, 139}, {240, VK_DOWN, 290},
                 {389, VK_DOWN, 439}, {390, VK_DOWN, 390}, {5, VK_UP, 10}};
    for (const auto& move : moves) {
        g_optionsScreen.pointerY = move.from;
        Press(move.vk);
        EXPECT_EQ(g_optionsScreen.pointerY, move.to) << move.from;
    }
    // The mouse moves it too, clamped to the screen's field.
    g_optionsScreen.pointerX = 400;
    // The cursor moves 100 right and 300 up from the centre. 400 + 100 is cut to 460, and 10 - 300
    // is raised to 10.
    kit_cursor_move(320 + 100, 240 - 300);
    Step();
    EXPECT_EQ(g_optionsScreen.pointerX, 460);
    EXPECT_EQ(g_optionsScreen.pointerY, 10);
}

TEST_F(OptionsScreen, EveryItemChangesItsSetting) {
    FireAt(90);
    EXPECT_EQ(OptionsFreshField(), 1);
    FireAt(90);
    EXPECT_EQ(OptionsFreshField(), 0);

    // Normal, then hard, easy and normal again.
    const uint8_t difficulties[] = {2, 0, 1};
    for (uint8_t want : difficulties) {
        FireAt(140);
        EXPECT_EQ(OptionsDifficulty(), want);
    }

    FireAt(190);
    EXPECT_EQ(OptionsStartingLives(), 4);
    // Nine is the highest number of lives, and one more press wraps round to 1, not 0.
    g_options.startingLives = 9;
    FireAt(190);
    EXPECT_EQ(OptionsStartingLives(), 1);

    FireAt(240);
    EXPECT_EQ(OptionsSoundOn(), 0);
    FireAt(290);
    EXPECT_EQ(OptionsMusicOn(), 0);
    FireAt(290);
    EXPECT_EQ(OptionsMusicOn(), 1);

    // This item clears the high-score table, names as well as scores.
    FireAt(340);
    for (int32_t entry = 0; entry < 5; ++entry) {
        EXPECT_EQ(HighScoreScore(entry), 0);
        EXPECT_STREQ(HighScoreName(entry), "");
    }

    // Fire outside the items does nothing; "done" ends the screen.
    EXPECT_TRUE(FireAt(50));
    // The step that acts on "done" returns false, which is what tells the caller to stop.
    EXPECT_FALSE(FireAt(400));
}

TEST_F(OptionsScreen, HeldFireActsOnlyOnceAndAClickActsToo) {
    g_optionsScreen.pointerY = 90;
    ControlsKeyDown('Z');
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(OptionsFreshField(), 1);

    // Z is still down here, so a held key must not keep the mouse button from counting as a new
    // press. The second toggle brings the setting back to 0.
    display_->SetLeftDown(1);
    Step();
    display_->SetLeftDown(0);
    Step();
    EXPECT_EQ(OptionsFreshField(), 0);
}

TEST_F(OptionsScreen, EscEndsTheRunningScreen) {
    // Fire is held when the screen opens: it must not act.
    ControlsKeyDown('Z');
    const size_t start = host_.presents();
    bool typed = false;
    // OptionsScreenRun returns when the screen ends, so the Esc has to come from this hook while
    // it runs. It is typed once, after the tenth present.
    player_ = [&] {
        if (!typed && host_.presents() == start + 10) {
            Type(27);
            typed = true;
        }
    };
    OptionsScreenRun();
    EXPECT_TRUE(typed);
    // The screen ends on the Esc without presenting another frame.
    EXPECT_EQ(host_.presents(), start + 10);
    EXPECT_EQ(g_optionsScreen.pointerX, 240);
    EXPECT_EQ(g_optionsScreen.pointerY, 240);
    // The pointer opens at row 240, the sound item, so a held fire that acted would have turned
    // the sound off.
    EXPECT_EQ(OptionsSoundOn(), 1);
}

// ---------------------------------------------------------------- high scores

class HighScores : public ShooterGame {
protected:
    void SetUp() override {
        ShooterGame::SetUp();
        OptionsSetDefaults();
    }
    void TearDown() override {
        ShooterGame::TearDown();
        OptionsSetDefaults();
    }
    // Types `keys` one character after each present, as a player would.
    void TypePerFrame(const std::string& keys) {
        size_t next = 0;
        size_t seen = host_.presents();
        // The lambda outlives this call, so it keeps its own copies of the keys and counters. It
        // types at most one key for each new present and does nothing once the keys run out.
        player_ = [this, keys, next, seen]() mutable {
            const size_t presents = host_.presents();
            if (presents == seen || next == keys.size()) return;
            seen = presents;
            Type(static_cast<uint8_t>(keys[next++]));
        };
    }
    void Insert(int32_t score, const std::string& keys) {
        g_player.score = score;
        TypePerFrame(keys);
        HighScoreInsert();
        // Removes the hook so that keys left untyped, as when the score does not qualify, cannot
        // reach a later insertion.
        player_ = nullptr;
    }
};

TEST_F(HighScores, AScoreGoesBelowEqualOnesAndTheLastIsLost) {
    // 2500 lands below the 2500 already there and pushes out the last entry. 6 beats the last
    // score of 5 and takes its place, while 5 only equals it and is not entered.
    const struct {
        int32_t score;
        std::vector<int32_t> scores;
        std::vector<std::string> names;
    } cases[] = {
        {2500, {10000, 5000, 2500, 2500, 1250}, {"Orlo", "Quaser", "Brunk", "Me", "Tobbin"}},
        {10001, {10001, 10000, 5000, 2500, 1250}, {"Me", "Orlo", "Quaser", "Brunk", "Tobbin"}},
        {6, {10000, 5000, 2500, 1250, 6}, {"Orlo", "Quaser", "Brunk", "Tobbin", "Me"}},
        {5, {10000, 5000, 2500, 1250, 5}, {"Orlo", "Quaser", "Brunk", "Tobbin", "Vexmor"}},
        {4, {10000, 5000, 2500, 1250, 5}, {"Orlo", "Quaser", "Brunk", "Tobbin", "Vexmor"}},
    };
    for (const auto& c : cases) {
        OptionsSetDefaults();
        const size_t presents = host_.presents();
        Insert(c.score, "Me\r");
        for (int32_t entry = 0; entry < 5; ++entry) {
            EXPECT_EQ(HighScoreScore(entry), c.scores[entry]) << c.score << " entry " << entry;
            EXPECT_EQ(HighScoreName(entry), c.names[entry]) << c.score << " entry " << entry;
        }
        // Nothing is shown for a score that does not qualify.
        if (c.score <= 5) {
            EXPECT_EQ(host_.presents(), presents);
        }
    }
}

TEST_F(HighScores, NameEntryKeys) {
    // A ninth letter is ignored, and backspace on an empty name does nothing. Esc discards what
    // was typed and stores eight question marks, while Enter alone stores an empty name. With
    // cheats on, the typed name is replaced.
    const struct {
        const char* keys;
        bool cheats;
        const char* name;
    } cases[] = {
        {"ABCDEFGHI\r", false, "ABCDEFGH"},
        {"\b\bAB\r", false, "AB"},
        {"ABC\bD\r", false, "ABD"},
        {"AB\x1b", false, "????????"},
        {"\r", false, ""},
        {"AB\r", true, "CHEATER!"},
    };
    for (const auto& c : cases) {
        // Without this reset the 20000 from the case before would stay on top, and the new one
        // would go below it to entry 1.
        OptionsSetDefaults();
        OptionsSetCheats(c.cheats);
        Insert(20000, c.keys);
        EXPECT_STREQ(HighScoreName(0), c.name) << c.keys;
        EXPECT_EQ(HighScoreScore(0), 20000);
    }
}

TEST_F(HighScores, TheStoredNameFollowsTheTypingAndAPendingCharacterIsDropped) {
    display_->SetLastChar('Q');  // typed before the entry began
    g_player.score = 20000;
    std::vector<std::string> seen;
    size_t presents = host_.presents();
    const std::string keys = "XY\b\r";
    size_t next = 0;
    player_ = [&] {
        // Takes one sample per present, before the next key is typed, so each sample shows the
        // effect of the keys typed so far. The empty first sample proves that the pending Q was
        // dropped.
        if (host_.presents() == presents) return;
        presents = host_.presents();
        seen.push_back(HighScoreName(0));
        if (next < keys.size()) Type(static_cast<uint8_t>(keys[next++]));
    };
    HighScoreInsert();
    player_ = nullptr;
    // The comparison below reads the first four samples, so fewer must stop the test here.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 4), (std::vector<std::string>{"", "X", "XY", "X"}));
    EXPECT_STREQ(HighScoreName(0), "X");
}

}  // namespace
