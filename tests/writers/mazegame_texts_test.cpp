// The maze game's texts, messages and world lists as the generator checks
// and writes them, from small content folders made in the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "mazegame_texts.h"
#include "platform/scratch_dir.h"

namespace {

// Read in binary so that CR LF reaches the checks unchanged. A file that cannot be opened gives an
// empty string, which then fails the comparisons.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& text) {
    // An output stream does not create folders, so the parents are made first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before anything reads it back.
    std::ofstream(path, std::ios::binary) << text;
}

// A complete source that the generator accepts, so each refusal below comes from the one thing its
// case changes.
std::string texts_source() {
    std::string text =
        "; notes are left out\n"
        "[Application]\nStartSplash=Splash\nINIFile=GAME.INI\nMultiLanguage=1\nLanguage=1\nTitle=Test Title\n"
        "Class=ZQMAZRUN\nHLPFile=GAME.HLP\nPALFile=DATA\\GAME.PAL\nVersion=Version 1\nWorldSelection=0\n"
        "[Messages]\nMessages_eng=DATA\\MSG_ENG.TXT\nMessages_fre=DATA\\MSG_FRE.TXT\nMessages_spa=DATA\\MSG_SPA.TXT\n";
    // Every language gets its about box directly followed by its splash section. The case of the
    // key missing in one language relies on this order to find its place.
    for (const char* code : kMazeLanguageCodes) {
        text += std::string("[AboutBox_") + code +
                "]\nTitle=À propos de %s\nMemory=%d\nCopyright1=a\nCopyright2=b\nReserved=c\nLicense=d\n";
        text += std::string("[Splash_") + code +
                "]\nBitmap=DATA\\SPLASH.PCX\nText=t\nPosX=1\nPosY=2\nColorR=3\nColorG=4\nColorB=5\n";
    }
    return text;
}

// One numbered line per message, without gaps from 0. Numbers 39 and 41 are volume bars of ten
// dashes, the others plain capitals.
std::string messages_source() {
    std::string text;
    for (int n = 0; n < kMazeMessagesUsed; ++n)
        text += std::to_string(n) + (n == 39 || n == 41 ? " BAR ----------\n" : " TEXT " + std::to_string(n) + "\n");
    return text;
}

// Three worlds of one level each; a level line holds the level, its song and one or more speeds.
// The speeds differ between worlds, so a replacement can pick out a single world by its line.
const char* const kWorlds = "world ONE\nW01 S.S3M 90 100\nworld TWO\nW01 S.S3M 100\nworld THREE\nW01 S.S3M 110\n";

// Keeps the source texts in memory, where a test can alter them, and writes them out only when
// generate() runs.
class MazegameTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folders_ = {scratch_.file("content"), scratch_.file("out")};
        // Assigns the whole map, so calling SetUp again undoes every replacement made so far.
        sources_ = {{"texts.txt", texts_source()}, {"worlds.txt", kWorlds}};
        for (const char* code : kMazeLanguageCodes) sources_[std::string("messages_") + code + ".txt"] = messages_source();
        // What the texts and worlds name, as the other modules write it.
        for (const char* file : {"DATA/GAME.PAL", "GAME.HLP", "LEVEL/W01.DEF", "LEVEL/W01.MAP", "SND/S.S3M"})
            write_file(folders_.output + "/" + file, "x");
    }

    // Writes the sources as they now stand and returns the generator's verdict. The summary is not
    // examined.
    bool generate() {
        for (const auto& [name, text] : sources_) write_file(folders_.content + "/" + name, text);
        MazeTextsSummary summary;
        return write_mazegame_texts("test", folders_, summary);
    }

    // Changes the first occurrence only, so the pattern has to be long enough to hit the intended
    // place.
    void replace(const std::string& source, const std::string& from, const std::string& to) {
        std::string& text = sources_[source];
        const size_t at = text.find(from);
        // Without this a mistyped pattern would leave the source valid, and the case would no
        // longer test what it names. The assertion leaves this helper only, not the calling test.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    ScratchDir scratch_;
    GeneratorFolders folders_;
    // Source text by file name within the content folder.
    std::map<std::string, std::string> sources_;
};

TEST_F(MazegameTextsTest, WritesTheGameFilesInTheirFormats) {
    ASSERT_TRUE(generate());
    const std::string texts = read_file(folders_.output + "/DATA/TEXTS.TXT");
    // 13 characters of section name plus CR LF make 15, so the note above the section must be
    // gone.
    EXPECT_EQ(texts.substr(0, 15), "[Application]\r\n");  // notes left out, CR LF
    // The source's two-byte UTF-8 letter has become the single byte 0xC0.
    EXPECT_NE(texts.find("Title=\xC0 propos de %s\r\n"), std::string::npos);  // Latin-1
    const std::string messages = read_file(folders_.output + "/DATA/MSG_FRE.TXT");
    // Each message's number is replaced by a # sign, so its position in the file is what
    // identifies it.
    EXPECT_EQ(messages.substr(0, 16), "#TEXT 0\r\n#TEXT 1");
    EXPECT_NE(messages.find("#BAR ----------\r\n"), std::string::npos);
    // The world's name follows an @ sign, and the speeds, separated by blanks in the source, are
    // joined by commas.
    EXPECT_EQ(read_file(folders_.output + "/DATA/WORLD1.DAT"), "@ONE\r\n#W01 S.S3M 90,100\r\n");
    EXPECT_EQ(read_file(folders_.output + "/DATA/WORLD3.DAT"), "@THREE\r\n#W01 S.S3M 110\r\n");
}

TEST_F(MazegameTextsTest, RefusesWhatTheGameCouldNotRead) {
    // Each case replaces one piece of an otherwise valid source; an empty replacement removes it.
    // For the language case the pattern runs on into the next section's heading, so that only the
    // Spanish about box loses its key.
    const struct {
        const char* what;
        const char* source;
        const char* from;
        const char* to;
    } cases[] = {
        {"a key that hides another", "texts.txt", "Title=Test", "Titles=x\nTitle=Test"},
        {"a key missing in one language", "texts.txt", "License=d\n[Splash_spa]", "[Splash_spa]"},
        {"two values in the memory format", "texts.txt", "Memory=%d", "Memory=%d of %d"},
        {"a name longer than its buffer", "texts.txt", "INIFile=GAME.INI", "INIFile=A_VERY_LONG_NAME.INI"},
        {"a messages file outside the data folders", "texts.txt", "DATA\\MSG_FRE.TXT", "..\\MSG_FRE.TXT"},
        {"a file the generator did not write", "texts.txt", "PALFile=DATA\\GAME.PAL", "PALFile=DATA\\NONE.PAL"},
        {"a gap in the numbers", "messages_fre.txt", "5 TEXT 5\n", ""},
        {"small letters", "messages_eng.txt", "7 TEXT 7", "7 Text 7"},
        {"a volume bar of nine", "messages_spa.txt", "41 BAR ----------", "41 BAR ---------"},
        {"a level that was not written", "worlds.txt", "W01 S.S3M 100", "W02 S.S3M 100"},
        {"a song that was not written", "worlds.txt", "W01 S.S3M 100", "W01 T.S3M 100"},
        {"six speeds", "worlds.txt", "W01 S.S3M 110", "W01 S.S3M 1 2 3 4 5 6"},
        {"two worlds", "worlds.txt", "world THREE\nW01 S.S3M 110\n", ""},
        {"a world without levels", "worlds.txt", "W01 S.S3M 110\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the valid sources, so the cases do not add up.
        SetUp();
        replace(c.source, c.from, c.to);
        // A refusal must also say something on the error stream. Capturing it keeps the expected
        // messages out of the test's output.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(generate());
        EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    }
    SetUp();
    std::string levels;
    for (int k = 0; k < kMazeLevelsPerWorld; ++k) levels += "W01 S.S3M 100\n";
    // World TWO is filled to exactly the limit, which must still be accepted.
    replace("worlds.txt", "W01 S.S3M 100\n", levels);
    EXPECT_TRUE(generate());
    // The added line goes in front of the next world's heading and so still belongs to world TWO.
    replace("worlds.txt", "world THREE", "W01 S.S3M 100\nworld THREE");  // the 25th
    testing::internal::CaptureStderr();
    EXPECT_FALSE(generate());
    // Ends the capture; the text itself is not checked here.
    testing::internal::GetCapturedStderr();
}

}  // namespace
