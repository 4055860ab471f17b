/*
 * Checks how game file names, written with backslashes and in any case, are mapped to real files
 * on a case-sensitive file system. The fixture builds a small tree on disk and moves the process
 * into it, so that relative names resolve against known entries. Tables of names then go through
 * the read and the write resolver, and open_game_file is checked for picking between them by its
 * mode. The last two tests cover pure string checks and need no folder.
 */
#include "file_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "scratch_dir.h"

namespace {

// A small data folder in mixed case, with the working directory inside it,
// as the programs run.
class FileNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(scratch_.file("Data/Sub"));
        fs::create_directories(scratch_.file("both"));
        // "SND" stays empty while "snd" gets a file, which shows whether a search backtracks out
        // of the first matching folder. The tree needs a case-sensitive file system, or the two
        // would be one folder.
        fs::create_directories(scratch_.file("SND"));
        fs::create_directories(scratch_.file("snd"));
        write_text(scratch_.file("Data/Texts.txt"), "texts");
        write_text(scratch_.file("Data/Sub/eat.wav"), "wav");
        // Three names that differ only in case; byte-wise order is
        // "TEXTS.txt" < "Texts.txt" < "texts.TXT".
        write_text(scratch_.file("both/texts.TXT"), "lower");
        write_text(scratch_.file("both/TEXTS.txt"), "upper");
        write_text(scratch_.file("both/Texts.txt"), "mixed");
        write_text(scratch_.file("snd/x.s3m"), "lower folder");
        // Saved before the chdir, because TearDown has to put the process back; the working
        // directory is shared by all tests in this program.
        old_cwd_ = std::filesystem::current_path().string();
        ASSERT_EQ(::chdir(scratch_.path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(::chdir(old_cwd_.c_str()), 0); }

    ScratchDir scratch_;
    std::string old_cwd_;
};

struct PathCase {
    const char* name;
    const char* expected;
};

// Resolution is all or nothing: "data\\nothere.txt" comes back as "data/nothere.txt", not
// "Data/nothere.txt", although the folder was found. "data\\texts.txt\\deeper" fails the same way
// because a file cannot hold a further component.
TEST_F(FileNamesTest, ReadResolution) {
    const PathCase cases[] = {
        {"DATA\\TEXTS.TXT", "Data/Texts.txt"},
        {"data/texts.txt", "Data/Texts.txt"},
        {"Data\\Texts.txt", "Data/Texts.txt"},
        {"data\\\\texts.txt", "Data/Texts.txt"},
        {".\\data\\SUB\\EAT.WAV", "./Data/Sub/eat.wav"},
        {"data\\.\\texts.txt", "Data/./Texts.txt"},
        {"Data\\Sub\\..\\Texts.txt", "Data/Sub/../Texts.txt"},
        // A missing component anywhere leaves the name as given, with '/'.
        {"DATA\\missing\\texts.txt", "DATA/missing/texts.txt"},
        {"data\\nothere.txt", "data/nothere.txt"},
        {"data\\texts.txt\\deeper", "data/texts.txt/deeper"},
        // Only case differs: the exact name wins, else the first in byte order.
        {"both\\tExTs.TxT", "both/TEXTS.txt"},
        {"both\\texts.TXT", "both/texts.TXT"},
        {"BOTH\\Texts.txt", "both/Texts.txt"},
        {"Snd\\X.S3M", "Snd/X.S3M"},  // "SND" sorts first and lacks the file: no search past it
        {"snd\\X.S3M", "snd/x.s3m"},
    };
    for (const PathCase& c : cases) EXPECT_EQ(resolve_read_path(c.name), c.expected) << c.name;
    EXPECT_EQ(resolve_read_path(""), "");
}

// For writing, the last component may be missing and then keeps its typed case, so "DATA\\NEW.INI"
// gives "Data/NEW.INI". An existing file is reused whatever its case, which avoids a second file
// beside it. A missing folder still leaves the whole name as given.
TEST_F(FileNamesTest, WriteResolution) {
    const PathCase cases[] = {
        {"DATA\\NEW.INI", "Data/NEW.INI"},
        {"data\\sub\\Hi_Score.dat", "Data/Sub/Hi_Score.dat"},
        {"data\\TEXTS.TXT", "Data/Texts.txt"},
        {"both\\TeXtS.tXt", "both/TEXTS.txt"},
        {"new.cfg", "new.cfg"},
        {"data\\missing\\new.ini", "data/missing/new.ini"},
    };
    for (const PathCase& c : cases) EXPECT_EQ(resolve_write_path(c.name), c.expected) << c.name;
    EXPECT_EQ(resolve_write_path(""), "");
}

TEST_F(FileNamesTest, AbsoluteNamesResolvePerComponent) {
    // The scratch path is already spelled as on disk, so just the part after it changes case.
    EXPECT_EQ(resolve_read_path(scratch_.path() + "\\DATA\\TEXTS.TXT"), scratch_.file("Data/Texts.txt"));
    EXPECT_EQ(resolve_write_path(scratch_.path() + "\\DATA\\SUB\\new.ini"), scratch_.file("Data/Sub/new.ini"));
}

TEST_F(FileNamesTest, OpenGameFileChoosesResolutionFromMode) {
    FILE* out = open_game_file("DATA\\OPTIONS.CFG", "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("saved", out);
    std::fclose(out);
    EXPECT_EQ(read_text(scratch_.file("Data/OPTIONS.CFG")), "saved");

    // '+' resolves for writing but still finds the existing file in any case.
    FILE* update = open_game_file("data\\options.cfg", "r+b");
    ASSERT_NE(update, nullptr);
    // "r+b" does not truncate, so one byte replaces the first of "saved" and the rest stays.
    std::fputs("S", update);
    std::fclose(update);
    EXPECT_EQ(read_text(scratch_.file("Data/OPTIONS.CFG")), "Saved");
    // The exact listing proves that the update did not create a second "options.cfg".
    EXPECT_EQ(scratch_.entries("Data"), (std::set<std::string>{"OPTIONS.CFG", "Sub", "Texts.txt"}));

    FILE* in = open_game_file("data\\Options.Cfg", "rb");
    ASSERT_NE(in, nullptr);
    std::fclose(in);

    EXPECT_EQ(open_game_file("data\\absent.dat", "rb"), nullptr);
    // Opening for writing creates a file but no folders, so a missing folder gives null.
    EXPECT_EQ(open_game_file("missing\\new.dat", "wb"), nullptr);
    EXPECT_EQ(open_game_file("", "rb"), nullptr);
    EXPECT_EQ(open_game_file("data\\texts.txt", nullptr), nullptr);
}

// A name is refused for a leading separator, a drive letter with a colon, or ".." as a whole
// component. Hence "..x\\y" and "x.." pass, and so does "1:x", since a digit is no drive letter.
TEST(FileNames, PlainRelativeNames) {
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"DATA\\TEXTS.TXT", true},  {"snd/eat.wav", true},    {"a\\.\\b", true},      {"..x\\y", true},
        {"x..", true},              {"1:x", true},            {"", false},            {"..", false},
        {"..\\x", false},           {"a\\..\\b", false},      {"a/..", false},        {"a\\b/../c", false},
        {"/etc/passwd", false},     {"\\x", false},           {"C:\\x", false},       {"c:x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_plain_relative_name(c.name), c.plain) << c.name;
}

TEST(FileNames, AsciiCaseFolding) {
    EXPECT_TRUE(equal_ignoring_ascii_case("DATA\\Texts.TXT", "data\\texts.txt"));
    EXPECT_FALSE(equal_ignoring_ascii_case("texts", "texts.txt"));
    // '[' is 0x5B and '{' is 0x7B, the same 0x20 apart as a letter pair, so folding by that bit
    // alone would wrongly match them.
    EXPECT_FALSE(equal_ignoring_ascii_case("[", "{"));  // only letters fold
    EXPECT_FALSE(equal_ignoring_ascii_case("\xC9t\xE9", "\xE9t\xE9"));  // Latin-1 stays as it is
}

}  // namespace
