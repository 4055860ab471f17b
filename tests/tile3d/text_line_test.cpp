/*
 * Writes small texts as loose files and as resource members, reads them back line by line through
 * the file layer and compares the results. One table of byte strings and expected lines serves
 * both kinds of file. Further tests check that a line too long ends the program with a box, and
 * that stderr names its file and line number. Tests that use members write the resource file
 * first, then restart the file layer before reading.
 */
#include "tile3d/text_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tile3d/tile3d_fixture.h"

namespace {

class TextLineTest : public Tile3dTest {
protected:
    // Every line read from `name` with a buffer of `size` bytes, up to the
    // end (result 1); a line is followed by "|" when it ended the file.
    static std::vector<std::string> lines_of(const char* name, size_t size = 10000) {
        ZQ_FILE* file = zq_io_file_open(name, "rb");
        EXPECT_NE(file, nullptr) << name;
        // EXPECT_NE records a failure but carries on, so a null file has to be turned away here.
        if (!file) return {};
        std::vector<std::string> lines;
        // Filled with '?' so that the empty string checked after the loop must come from the
        // reader, even for an empty file, where no line is read.
        std::vector<char> buffer(size, '?');
        while (read_text_line(file, buffer.data(), size) == 0) lines.push_back(buffer.data());
        EXPECT_STREQ(buffer.data(), "");
        zq_io_file_close(file);
        return lines;
    }
};

struct LineCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
};

const std::vector<LineCase>& line_cases() {
    // Built once and kept until the program ends, so pointers into its strings stay valid. A line
    // feed right after a carriage return belongs to that line's end: "\r\n" gives one empty line,
    // while in "A\r\n\n" the second line feed starts a last line that comes out empty.
    static const std::vector<LineCase> cases = {
        {"CR LF", "ABC\r\nDEF\r\n", {"ABC", "DEF"}},
        {"last line without CR", "ABC\r\nDEF", {"ABC", "DEF"}},
        {"lone CR", "ABC\rDEF\r", {"ABC", "DEF"}},
        {"LF only: one line", "ABC\nDEF\n", {"ABCDEF"}},
        {"empty lines", "\r\n\r\nX\r\n", {"", "", "X"}},
        {"control bytes dropped", "A\tB\x01 C\x1F\r\n", {"AB C"}},
        {"bytes above 127 kept", "\xE9t\xE9\xFF\r\n", {"\xE9t\xE9\xFF"}},
        {"a last line of control bytes", "A\r\n\n", {"A", ""}},
        {"empty file", "", {}},
        {"CR LF at the very end only", "\r\n", {""}},
        {"9,999 bytes", std::string(9999, 'x') + "\r\nY", {std::string(9999, 'x'), "Y"}},
    };
    return cases;
}

TEST_F(TextLineTest, LinesOfLooseFilesAndResourceMembers) {
    std::vector<ResourceMember> members;
    for (size_t i = 0; i < line_cases().size(); ++i) {
        const LineCase& c = line_cases()[i];
        write_raw("loose" + std::to_string(i) + ".txt", bytes_of(c.bytes));
        members.push_back({"DATA\\MEMBER" + std::to_string(i) + ".TXT", "",
                           {reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()}, 0x5A});
    }
    // A member after the last keeps the others from reading on into it.
    const uint8_t tail[] = {'Z', 'Z', '\r', '\n'};
    members.push_back({"DATA\\TAIL.TXT", "", tail, 0});
    write_resource(members);
    // SetUp started the file layer before this resource file was written.
    stop_io();
    start_io();
    for (size_t i = 0; i < line_cases().size(); ++i) {
        const LineCase& c = line_cases()[i];
        // Comparing inside EXPECT_TRUE keeps 9,999-byte lines out of a failure message, which
        // shows the case's label instead.
        EXPECT_TRUE(lines_of(("loose" + std::to_string(i) + ".txt").c_str()) == c.lines) << c.what;
        EXPECT_TRUE(lines_of(("data\\member" + std::to_string(i) + ".txt").c_str()) == c.lines) << c.what;
    }
}

TEST_F(TextLineTest, ALineLongerThanTheLimitOrTheBufferIsFatal) {
    // A line needs a byte of the buffer for its terminator and may never pass 9,999 bytes: 999 fit
    // a buffer of 1,000, 1,000 do not, and 10,000 fail even with 20,000.
    const struct {
        size_t length, buffer;
        bool fatal;
    } cases[] = {
        {9999, 10000, false}, {10000, 10000, true}, {10000, 20000, true},
        {999, 1000, false},   {1000, 1000, true},   {5, 1, true}, {0, 1, false},
    };
    for (const auto& c : cases) {
        // Dropped bytes count toward the limit too.
        write_raw("long.txt", bytes_of(std::string(c.length / 2, 'x') + std::string(c.length - c.length / 2, '\n') + "\r\n"));
        if (c.fatal) {
            expect_fatal([&] { lines_of("long.txt", c.buffer); }, "Error: ERROR : Line is too long! ( maximun 9999 )");
        } else {
            // Only the x's come back: of 9,999 bytes, 4,999 are x's and 5,000 are dropped line
            // feeds.
            EXPECT_TRUE(lines_of("long.txt", c.buffer) == std::vector<std::string>{std::string(c.length / 2, 'x')})
                << c.length;
        }
    }
}

// The line beside the box names the file as found on disk (a member by its
// name in the resource file) and counts lines as the reader does: a carriage
// return ends one, a line feed alone does not.
TEST_F(TextLineTest, ALineTooLongIsNamedByItsFileAndItsNumber) {
    const struct {
        const char* what;
        std::string before;  // the lines before the long one
        int number;
    } cases[] = {
        {"first line", "", 1},
        {"after CR LF, a lone CR and CR LF", "A\r\nB\rC\r\n", 4},
        {"line feeds alone end no line", "A\nB\nC\n", 1},
        {"after empty lines", "\r\n\r\n\r\n\r\n\r\n", 6},
    };
    std::vector<ResourceMember> members;
    std::vector<std::string> texts;
    // All the texts are in place before the next loop takes pointers to their bytes, since a
    // growing vector could move them.
    for (const auto& c : cases) texts.push_back(c.before + std::string(1000, 'x') + "\r\nY\r\n");
    for (size_t i = 0; i < texts.size(); ++i) {
        write_raw("Long" + std::to_string(i) + ".Txt", bytes_of(texts[i]));
        members.push_back({"DATA\\LONG" + std::to_string(i) + ".TXT", "",
                           {reinterpret_cast<const uint8_t*>(texts[i].data()), texts[i].size()}, 0x5A});
    }
    write_resource(members);
    stop_io();
    start_io();
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string line =
            ": line " + std::to_string(cases[i].number) + " is longer than the 999 bytes a line may hold\n";
        // Each pair holds the name asked for and the message expected; the two differ in letter
        // case.
        const std::pair<std::string, std::string> reads[] = {
            {"LONG" + std::to_string(i) + ".TXT", "Long" + std::to_string(i) + ".Txt" + line},
            {"data\\long" + std::to_string(i) + ".txt", "DATA\\LONG" + std::to_string(i) + ".TXT in GAME.DAT" + line},
        };
        for (const auto& read : reads) {
            testing::internal::CaptureStderr();
            // The 1,000-byte buffer sets the limit here, so stderr says 999 while the box still
            // says 9999.
            expect_fatal([&] { lines_of(read.first.c_str(), 1000); },
                         "Error: ERROR : Line is too long! ( maximun 9999 )");
            const std::string said = testing::internal::GetCapturedStderr();
            // Compares the first line only. Without a line feed, npos + 1 wraps to 0 and the empty
            // result fails.
            EXPECT_EQ(said.substr(0, said.find('\n') + 1), read.second) << cases[i].what;
        }
    }
}

TEST(UpcaseString, OnlyLowerCaseLettersChange) {
    // '{' comes straight after 'z' in ASCII, so it catches a range one too wide; the bytes above
    // 127 must pass through unchanged.
    char text[] = "abz AZ 09 _-.!{} \xE0\xE9\xFF";
    upcase_string(text);
    EXPECT_STREQ(text, "ABZ AZ 09 _-.!{} \xE0\xE9\xFF");
}

}  // namespace
