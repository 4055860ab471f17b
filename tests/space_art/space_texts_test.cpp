// The space game's generated texts as the shell and the game read them: the
// settings within their buffers and naming files that exist, the messages
// and credits of every language in the sprite font's characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "shell_texts.h"
#include "test_paths.h"

namespace {

// The lines of a generated file, its CR LF endings taken off.
std::vector<std::string> lines_of(const std::string& path) {
    // Binary mode keeps each CR in the text, so the check below can see it. A file that can't be
    // opened just gives no lines, so callers must test the count.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // getline has already removed the LF, so even a blank line must still hold its CR.
        EXPECT_FALSE(line.empty() || line.back() != '\r') << path << " line " << lines.size() + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class SpaceTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = TestDataDir() + "/spacegame";
        ASSERT_TRUE(std::filesystem::exists(data_ + "/DATA/TEXTS.TXT")) << "run gen_spacegame first: " << data_;
        std::string section;
        for (const std::string& line : lines_of(data_ + "/DATA/TEXTS.TXT")) {
            // "[Messages]" is 10 long, so substr(1, 8) leaves "Messages". Other lines split at
            // their first '=', and a repeated key keeps its last value.
            if (line.front() == '[') section = line.substr(1, line.size() - 2);
            else keys_[section + "/" + line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        }
    }

    // A game path ("DATA\X.TXT") under the data folder.
    std::string file(std::string name) const {
        for (char& c : name)
            if (c == '\\') c = '/';
        return data_ + "/" + name;
    }

    std::string data_;
    std::map<std::string, std::string> keys_;  // "Section/Key" -> value
};

TEST_F(SpaceTextsTest, FileNamesFitTheGamesBuffersAndExist) {
    for (const char* key : {"INIFile", "HLPFile", "PALFile"}) {
        // Looking up a missing key inserts an empty value, which the next check reports.
        const std::string& name = keys_["Application/" + std::string(key)];
        EXPECT_FALSE(name.empty()) << key;
        EXPECT_LE(name.size(), 14u) << key;
    }
    EXPECT_EQ(keys_["Application/Class"], "ZQSPACE");
    EXPECT_TRUE(std::filesystem::exists(file(keys_["Application/HLPFile"])));
    // file_size throws when the file is missing, so this covers existence as well as the exact
    // length.
    EXPECT_EQ(std::filesystem::file_size(file(keys_["Application/PALFile"])), 768u);
    EXPECT_TRUE(std::filesystem::exists(file(keys_["Splash_eng/Bitmap"])));
    EXPECT_TRUE(std::filesystem::exists(data_ + "/ZORBITAL.DAT"));
}

TEST_F(SpaceTextsTest, MessagesAndCreditsOfEveryLanguage) {
    for (const char* code : kGameLanguageCodes) {
        const std::vector<std::string> messages = lines_of(file(keys_["Messages/Messages_" + std::string(code)]));
        ASSERT_GE(messages.size(), 49u) << code;
        ASSERT_LE(messages.size(), 69u) << code;
        // An empty line reads as a null character at m[0], so the test fails there and substr(1)
        // is not reached.
        for (const std::string& m : messages) EXPECT_TRUE(m[0] == '#' && is_sprite_font_text(m.substr(1))) << m;
        for (size_t bar : {24u, 26u}) EXPECT_EQ(messages[bar].substr(messages[bar].size() - 10), "----------") << code;
        const std::vector<std::string> credits = lines_of(file(keys_["Messages/Credits_" + std::string(code)]));
        // Without this, a missing file would pass, since the loop below would have nothing to
        // check.
        ASSERT_FALSE(credits.empty()) << code;
        // The credits table takes 149 lines, and loading a 150th ends the program.
        EXPECT_LE(credits.size(), 149u) << code;
        for (const std::string& c : credits) EXPECT_TRUE(c[0] == '#' && is_sprite_font_text(c.substr(1))) << c;
    }
}

}  // namespace
