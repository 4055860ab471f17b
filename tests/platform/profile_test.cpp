/*
 * Checks WritePrivateProfileString by comparing the whole text of the ini file after the writes,
 * so line endings, order and blank lines count as much as values. Successful writes leave the file
 * with CRLF endings, whatever it had before. Refused writes must return false and leave the
 * contents alone, and the folder listing shows that no stray file was left beside it.
 */
#include "profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scratch_dir.h"

namespace {

class ProfileTest : public ::testing::Test {
protected:
    BOOL write(const char* section, const char* key, const char* value) {
        return WritePrivateProfileString(section, key, value, ini_.c_str());
    }

    ScratchDir scratch_;
    // Built from scratch_, so it must stay declared after it. This only names the file; the first
    // write creates it.
    std::string ini_ = scratch_.file("maze.ini");
};

TEST_F(ProfileTest, CreatesTheFileAndBuildsSections) {
    EXPECT_TRUE(write("Sound", "MusicVolume", "80"));
    EXPECT_TRUE(write("Sound", "SoundVolume", "60"));
    EXPECT_TRUE(write("Display", "Resolution", "640x480x8"));
    // Sound is no longer the last section, so the new key has to go in after SoundVolume, above
    // the blank line that separates Display.
    EXPECT_TRUE(write("Sound", "Interpolation", "1"));
    EXPECT_TRUE(write("Sound", "MusicVolume", "75"));  // replaced in place
    EXPECT_TRUE(write("Display", "WindowPosition", "10,20,650,500"));
    EXPECT_EQ(read_text(ini_),
              "[Sound]\r\n"
              "MusicVolume=75\r\n"
              "SoundVolume=60\r\n"
              "Interpolation=1\r\n"
              "\r\n"
              "[Display]\r\n"
              "Resolution=640x480x8\r\n"
              "WindowPosition=10,20,650,500\r\n");
    EXPECT_EQ(scratch_.entries(), (std::set<std::string>{"maze.ini"}));
}

TEST_F(ProfileTest, KeepsOtherLinesAndMatchesWithoutCase) {
    // LF endings, comments, odd lines, blanks around names, no final newline.
    write_text(ini_,
               "; saved settings\n"
               "odd line\n"
               "[ sound ]\n"
               "MusicVolume=10\n"
               "; MusicVolume=99\n"
               "  SoundVolume = 5\n"
               "\n"
               "[Display]\n"
               "Language=1\n"
               "[Soundtrack]\n"
               "Fullscreen=1");
    // The section header keeps its spelling, but the key line is rewritten as the caller gave it:
    // "  SoundVolume = 5" becomes "soundvolume=7". The commented-out key and the [Soundtrack]
    // section are no match.
    EXPECT_TRUE(write("SOUND", "soundvolume", "7"));
    EXPECT_TRUE(write("Sound", "Music", "1"));  // a prefix of a key is another key
    // The Language key under [Display] must not be taken for this one, since a key counts only
    // within its section. The last line, which had no newline, gets one before the new section is
    // added.
    EXPECT_TRUE(write("Application", "Language", "2"));
    EXPECT_EQ(read_text(ini_),
              "; saved settings\r\n"
              "odd line\r\n"
              "[ sound ]\r\n"
              "MusicVolume=10\r\n"
              "; MusicVolume=99\r\n"
              "soundvolume=7\r\n"
              "Music=1\r\n"
              "\r\n"
              "[Display]\r\n"
              "Language=1\r\n"
              "[Soundtrack]\r\n"
              "Fullscreen=1\r\n"
              "\r\n"
              "[Application]\r\n"
              "Language=2\r\n");
}

TEST_F(ProfileTest, NewSectionAfterTrailingBlankAddsNoSecondBlank) {
    write_text(ini_, "[Sound]\r\nMusicVolume=1\r\n\r\n");
    EXPECT_TRUE(write("Preferences", "Stars", "1"));
    // The key goes above the blank line, which stays as the separator between the two sections.
    EXPECT_TRUE(write("Sound", "SoundVolume", "2"));
    EXPECT_EQ(read_text(ini_), "[Sound]\r\nMusicVolume=1\r\nSoundVolume=2\r\n\r\n[Preferences]\r\nStars=1\r\n");
}

TEST_F(ProfileTest, FileNameIsResolvedWithoutCase) {
    write_text(scratch_.file("Maze.Ini"), "[Application]\r\nLanguage=1\r\n");
    // The backslash is accepted as a separator, and the existing Maze.Ini is updated; a second
    // file named MAZE.INI would show in the listing below.
    EXPECT_TRUE(WritePrivateProfileString("Application", "Language", "3", (scratch_.path() + "\\MAZE.INI").c_str()));
    EXPECT_EQ(read_text(scratch_.file("Maze.Ini")), "[Application]\r\nLanguage=3\r\n");
    EXPECT_EQ(scratch_.entries(), (std::set<std::string>{"Maze.Ini"}));
}

TEST_F(ProfileTest, RefusalsLeaveTheFileUntouched) {
    const std::string original = "[Sound]\nMusicVolume=10\n";
    write_text(ini_, original);
    // Null parts, line breaks in any part (they would add lines of their own to the file) and keys
    // that are empty or only blanks. On Windows a null key or value deletes entries; here it is
    // refused.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {nullptr, "Key", "1"},   {"Sound", nullptr, "1"}, {"Sound", "Key", nullptr}, {"So\nund", "Key", "1"},
        {"Sound\r", "Key", "1"}, {"Sound", "K\ney", "1"}, {"Sound", "Key\r", "1"},   {"Sound", "Key", "1\r\n2"},
        {"Sound", "", "1"},      {"Sound", "  ", "1"},
    };
    for (const auto& r : refused) EXPECT_FALSE(write(r.section, r.key, r.value)) << (r.key ? r.key : "(null key)");
    EXPECT_FALSE(WritePrivateProfileString("Sound", "Key", "1", nullptr));
    EXPECT_FALSE(WritePrivateProfileString("Sound", "Key", "1", ""));
    // The missing folder is not created either, as the listing below shows.
    EXPECT_FALSE(WritePrivateProfileString("Sound", "Key", "1", scratch_.file("missing/maze.ini").c_str()));
    EXPECT_EQ(read_text(ini_), original);
    EXPECT_EQ(scratch_.entries(), (std::set<std::string>{"maze.ini"}));
}

TEST_F(ProfileTest, RefusesOversizedOrUnreadableFiles) {
    // 2 MiB, over the size the writer accepts; it must refuse rather than cut the file short or
    // replace it.
    const std::string huge(2u << 20, 'x');
    write_text(ini_, huge);
    EXPECT_FALSE(write("Sound", "MusicVolume", "1"));
    EXPECT_EQ(read_text(ini_).size(), huge.size());

    std::filesystem::create_directory(scratch_.file("folder.ini"));
    EXPECT_FALSE(WritePrivateProfileString("Sound", "Key", "1", scratch_.file("folder.ini").c_str()));
}

}  // namespace
