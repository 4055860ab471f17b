/*
 * Tests the reader and writer of sectioned key=value text files, covering both files packed as
 * members of the resource file and loose files on disk. The parameterized tests place the same
 * text in either form and then read it by one and the same name, so a difference between the two
 * paths shows up. The remaining tests use loose settings files: lengths of zero or less, a round
 * trip through the writer, failing writes, and files produced by Python's configparser. Content
 * must be in place before start_io(), and stop_io() comes before it is replaced; results are
 * judged by the returned length, the text and the last error code.
 */
#include "engine/string_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io_fixture.h"
#include "writers/run_tool.h"

namespace {

const char kTextsName[] = "DATA\\TEXTS.TXT";

// Puts `content` where "data\texts.txt" finds it: as a resource member, or
// as a loose file (with an unrelated member in the resource file).
class StringFileTest : public IoTest, public ::testing::WithParamInterface<bool> {
protected:
    bool as_member() const { return GetParam(); }

    // Replaces the texts for one round, so it can be called repeatedly within a test. The I/O
    // layer is stopped before its files change and started again at the end.
    void place_texts(const std::string& content) {
        stop_io();
        content_ = bytes_of(content);
        const std::vector<uint8_t> other = bytes_of("other");
        std::error_code ignored;
        // Removes the loose file of an earlier round. The error_code form does not throw, and a
        // folder that is not there is no problem.
        std::filesystem::remove_all(scratch_.file("data"), ignored);
        if (as_member()) {
            const ResourceMember members[] = {{"OTHER", "", other, 1}, {kTextsName, "", content_, 0x5C}};
            write_resource(members);
        } else {
            const ResourceMember members[] = {{"OTHER", "", other, 1}};
            write_resource(members);
            std::filesystem::create_directory(scratch_.file("data"));
            write_raw("data/texts.txt", content_);
        }
        // Returns 1 because a resource file was written in both forms; the tests below that write
        // none expect 0.
        ASSERT_EQ(start_io(), 1);
    }

    std::vector<uint8_t> content_;
};

std::string repeated(char c, size_t n) { return std::string(n, c); }

struct ReadCase {
    const char* what;
    std::string content;
    const char* section;
    const char* key;
    s32 size;
    // Length of the text stored in out, without its terminator. It is 0 both for an empty value
    // and for a missing key; the error code tells them apart.
    s32 result;
    std::string out;
    s32 code;            // the File I/O code raised, or -1 for none
    std::string detail;  // the detail text left for the alert
};

std::vector<ReadCase> read_cases() {
    const std::string forty = repeated('v', 40);
    // 300 characters: the first read takes 254 of them, the rest reads as a line of its own.
    const std::string long_line = std::string("Long=") + repeated('x', 249) + std::string("Tail=5") + repeated('y', 40);
    // Sections and keys match by prefix, and one character after the key is skipped whatever it
    // is. Asking for Music in "MusicVolume=80" therefore skips the V and returns "olume=80", 8
    // characters. A 20-byte buffer takes 19 characters and the terminator: 19 fit without a code,
    // while 40 are cut, raise 15 and leave the full value in the detail text. An empty value
    // raises nothing, a missing key raises 14 and a missing section 13.
    return {
        {"CR LF lines", "[Sound]\r\nMusicVolume=80\r\n", "Sound", "MusicVolume", 256, 2, "80", -1, ""},
        {"LF lines", "[Sound]\nMusicVolume=80\n", "Sound", "MusicVolume", 256, 2, "80", -1, ""},
        {"key as a prefix", "[Sound]\r\nMusicVolume=80\r\n", "Sound", "Music", 256, 8, "olume=80", -1, ""},
        {"section as a prefix", "[Soundtrack]\r\nA=1\r\n", "Sound", "A", 256, 1, "1", -1, ""},
        {"keys are case-sensitive", "[Sound]\r\nmusicvolume=80\r\n", "Sound", "MusicVolume", 256, 0, "", 14,
         "[Sound]MusicVolume"},
        {"the character after the key is skipped", "[S]\r\nKey = 80\r\n", "S", "Key", 256, 4, "= 80", -1, ""},
        {"first key line wins", "[S]\r\nK=1\r\nK=2\r\n", "S", "K", 256, 1, "1", -1, ""},
        {"nothing after the equals sign", "[S]\r\nKey=\r\n", "S", "Key", 256, 0, "", -1, ""},
        {"nothing after the key", "[S]\r\nKey\r\n", "S", "Key", 256, 0, "", -1, ""},
        {"40 characters into 20 bytes", std::string("[S]\r\nKey=") + forty + "\r\n", "S", "Key", 20, 19, repeated('v', 19), 15,
         std::string("[S]Key=") + forty},
        {"19 characters into 20 bytes", std::string("[S]\r\nKey=") + repeated('v', 19) + "\r\n", "S", "Key", 20, 19,
         repeated('v', 19), -1, ""},
        {"key only after the next section", "[A]\r\n[B]\r\nKey=1\r\n", "A", "Key", 256, 0, "", 14, "[A]Key"},
        {"missing section", "[A]\r\nKey=1\r\n", "Nope", "Key", 256, 0, "", 13, "Nope"},
        {"300-character line, head", std::string("[S]\r\n") + long_line + "\r\n", "S", "Long", 256, 249, repeated('x', 249), -1,
         ""},
        {"300-character line, rest", std::string("[S]\r\n") + long_line + "\r\n", "S", "Tail", 256, 41, std::string("5") + repeated('y', 40), -1,
         ""},
    };
}

TEST_P(StringFileTest, ReaderRules) {
    for (const ReadCase& c : read_cases()) {
        SCOPED_TRACE(c.what);
        place_texts(c.content);
        zq_error_report(zq_error_current_module(), nullptr, -1);  // marks "no code raised"
        // Filled without a terminator, so turning it into a string below relies on the reader
        // ending the text in every case, the failing ones included.
        std::vector<char> out(c.size, '?');
        EXPECT_EQ(zq_io_strfile_get(c.section, c.key, out.data(), c.size, kTextsName), c.result);
        EXPECT_EQ(std::string(out.data()), c.out);
        EXPECT_EQ(zq_error_current_code(), c.code);
        // The detail text is compared only where a code was raised.
        if (c.code >= 0) {
            EXPECT_EQ(std::string(zq_error_detail()), c.detail);
        }
    }
}

TEST_P(StringFileTest, LastLineWithoutNewline) {
    place_texts("[S]\r\nK=1");
    char out[16];
    // In a member the last line without a newline reads as the end of the file.
    EXPECT_EQ(zq_io_strfile_get("S", "K", out, sizeof out, kTextsName), as_member() ? 0 : 1);
    EXPECT_STREQ(out, as_member() ? "" : "1");
    if (as_member()) {
        EXPECT_EQ(zq_error_current_code(), ZQ_IO_ERR_NO_KEY);
    }
}

TEST_P(StringFileTest, Integers) {
    // The result is the length of the text and not a sign of a valid number. " -12x" has 5
    // characters and gives -12, as the blank is passed over and reading stops at the x; "loud" has
    // 4 and gives 0.
    place_texts("[Sound]\r\nMusicVolume=80\r\nEmpty=\r\nWord=loud\r\nNegative= -12x\r\n");
    const struct {
        const char* key;
        s32 result;
        s32 value;
    } cases[] = {
        {"MusicVolume", 2, 80}, {"Empty", 0, 0}, {"Word", 4, 0}, {"Negative", 5, -12}, {"Missing", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A value that no case expects, so one left unwritten would be noticed.
        s32 value = 12345;
        EXPECT_EQ(zq_io_strfile_get_int("Sound", c.key, &value, kTextsName), c.result);
        EXPECT_EQ(value, c.value);  // written in every case
    }
}

// A file name is returned whole or not at all, since a shortened one could name a different file.
// "game.pal" has 8 characters and needs 9 bytes. Names that climb with .. or start at the root are
// refused as well.
TEST_P(StringFileTest, FileNamesMustFitAndStayInside) {
    place_texts("[Application]\r\nPALFile=game.pal\r\nINIFile=..\\up.ini\r\nAbs=\\root.pal\r\n");
    char out[16];
    const struct {
        const char* key;
        s32 size;
        s32 result;
        const char* out;
    } cases[] = {
        {"PALFile", 9, 8, "game.pal"},  // exactly fits
        {"PALFile", 8, 0, ""},          // would be cut to "game.pa": refused
        {"INIFile", 16, 0, ""},
        {"Abs", 16, 0, ""},
        {"Missing", 16, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Preset so that a refusal has to empty the buffer and cannot just leave it alone.
        strcpy(out, "unset");
        EXPECT_EQ(zq_io_strfile_get_file_name("Application", c.key, out, c.size, kTextsName), c.result);
        EXPECT_STREQ(out, c.out);
    }
}

// Runs each of these tests twice, with the parameter false for a loose file and true for a member,
// and puts that word into the test name.
INSTANTIATE_TEST_SUITE_P(MemberOrLoose, StringFileTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Member" : "Loose"; });

TEST_F(IoTest, StringFileLengthsOfZeroOrLessReturnNothing) {
    write_raw("t.txt", bytes_of("[S]\r\nK=1\r\n"));
    ASSERT_EQ(start_io(), 0);
    // With size 0 or below not even a terminator may be written, so "abc" must survive both calls.
    // Size 1 has room for the terminator alone, which empties the text and raises the size code.
    char out[4] = "abc";
    EXPECT_EQ(zq_io_strfile_get("S", "K", out, 0, "t.txt"), 0);
    EXPECT_EQ(zq_io_strfile_get("S", "K", out, -3, "t.txt"), 0);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(zq_io_strfile_get("S", "K", out, 1, "t.txt"), 0);  // only the terminator fits
    EXPECT_STREQ(out, "");
    EXPECT_EQ(zq_error_current_code(), ZQ_IO_ERR_VALUE_SIZE);
    EXPECT_EQ(zq_io_strfile_get("S", "K", out, sizeof out, "missing.txt"), 0);
    EXPECT_EQ(zq_error_current_code(), ZQ_IO_ERR_OPEN);
}

TEST_F(IoTest, SettingsRoundTripThroughTheProfileWriter) {
    write_raw("game.ini", bytes_of("[Other]\r\nKeep=me\r\nno key line\r\n"));
    ASSERT_EQ(start_io(), 0);
    const char* ini = zq_io_ini_path();
    ASSERT_NE(ini, nullptr);

    // A section that is not there yet is appended after a blank line, and its second key goes
    // below the first. Replacing Keep leaves the line without a key untouched.
    zq_io_strfile_put("Sound", "Interpolation", "4", ini);
    zq_io_strfile_put_int("Sound", "MusicVolume", -75, ini);
    zq_io_strfile_put_int("Other", "Keep", 10, ini);  // replaced in place
    char out[32];
    EXPECT_EQ(zq_io_strfile_get("Sound", "Interpolation", out, sizeof out, ini), 1);
    EXPECT_STREQ(out, "4");
    s32 value = 0;
    // The returned 3 is the length of "-75", sign included.
    EXPECT_EQ(zq_io_strfile_get_int("Sound", "MusicVolume", &value, ini), 3);
    EXPECT_EQ(value, -75);
    EXPECT_EQ(zq_io_strfile_get_int("Other", "Keep", &value, ini), 2);
    EXPECT_EQ(value, 10);

    const std::string text = read_text(scratch_.file("game.ini"));
    EXPECT_EQ(text, "[Other]\r\nKeep=10\r\nno key line\r\n\r\n[Sound]\r\nInterpolation=4\r\nMusicVolume=-75\r\n");
}

// A settings write that fails says why once, in the system's words: a
// file-size limit (EFBIG from the write) is not an old file too large to
// read (EFBIG from the reader's cap). Each case runs in a child, as the
// once-a-run line would hide the second.
TEST_F(IoTest, AFailedSettingsWriteGivesItsRealReason) {
    // One way for a settings write to fail, with the reason that must be printed for it.
    struct Case {
        const char* name;
        size_t old_size;       // bytes of the settings file before the write
        rlim_t size_limit;     // RLIM_INFINITY for none
        const char* reason;    // a regular expression
    };
    // In the first case the old file is tiny and the new text passes the 4096-byte limit. In the
    // second there is no limit, but the old file has 1048577 bytes, one more than the reader
    // accepts.
    const Case cases[] = {
        {"under a file-size limit", 10, 4096, "\\(File too large\\)"},
        {"an old file over the cap", (size_t{1} << 20) + 1, RLIM_INFINITY, "\\(it is larger than 1048576 bytes\\)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_raw("game.ini", std::vector<uint8_t>(c.old_size, 'x'));
        ASSERT_EQ(start_io(), 0);
        const char* ini = zq_io_ini_path();
        ASSERT_NE(ini, nullptr);
        const std::string padding(8000, 'v');  // past the limit; the child's stderr stays under it
        // Runs in the child process. Going over the limit raises SIGXFSZ, which by default ends
        // the process; with the signal ignored the write itself fails with EFBIG. The limit
        // applies to the whole process and to every file it writes. The exit code 0 shows that the
        // failed write returned to its caller.
        const auto put_under_limit = [&] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.size_limit, RLIM_INFINITY};
            if (c.size_limit != RLIM_INFINITY) ::setrlimit(RLIMIT_FSIZE, &limit);
            zq_io_strfile_put("Sound", "Padding", padding.c_str(), ini);
            std::exit(0);
        };
        // The statement runs in a child whose stderr is matched against the pattern, so the limit
        // and the ignored signal do not reach this process.
        EXPECT_EXIT(put_under_limit(), ::testing::ExitedWithCode(0),
                    std::string("game.ini cannot be written ") + c.reason);
        EXPECT_EQ(std::filesystem::file_size(scratch_.file("game.ini")), c.old_size) << "the old file stays";
        stop_io();
    }
}

// INI files made by Python's configparser, as a person's tools would make them.
class ConfigParserTest : public IoTest {
protected:
    // setup is Python source placed before the sections are filled in. It has to define SPACES,
    // which the script uses when writing, and a change to optionxform must come that early to
    // affect the keys.
    void make_ini(const std::string& setup) {
        if (!tool_on_path("python3")) {
            GTEST_SKIP() << "needs python3";
        }
        write_text(scratch_.file("make_ini.py"),
                   "import configparser, sys\n"
                   "config = configparser.ConfigParser()\n" +
                       setup +
                       "config['Sound'] = {'MusicVolume': '80', 'SoundEffects': '1'}\n"
                       "config['Display'] = {'Mode': '640x480'}\n"
                       "with open(sys.argv[1], 'w') as f:\n"
                       "    config.write(f, space_around_delimiters=SPACES)\n");
        const int status = run_tool({"python3", scratch_.file("make_ini.py"), scratch_.file("game.ini")},
                                    scratch_.file("python.out"), scratch_.file("python.err"));
        // On failure the script's own stderr is shown, since the exit status alone would not say
        // what went wrong.
        ASSERT_EQ(status, 0) << read_text(scratch_.file("python.err"));
        ASSERT_EQ(start_io(), 0);
    }
};

TEST_F(ConfigParserTest, KeysKeptAsWrittenReadBack) {
    // optionxform = str stops configparser from lower-casing the keys, and without spaces the
    // character the reader skips is the equals sign.
    make_ini("config.optionxform = str\nSPACES = False\n");
    s32 value = 0;
    EXPECT_EQ(zq_io_strfile_get_int("Sound", "MusicVolume", &value, zq_io_ini_path()), 2);
    EXPECT_EQ(value, 80);
    EXPECT_EQ(zq_io_strfile_get_int("Sound", "SoundEffects", &value, zq_io_ini_path()), 1);
    EXPECT_EQ(value, 1);
    char mode[16];
    EXPECT_EQ(zq_io_strfile_get("Display", "Mode", mode, sizeof mode, zq_io_ini_path()), 7);
    EXPECT_STREQ(mode, "640x480");
}

TEST_F(ConfigParserTest, DefaultsShowTheReadersQuirks) {
    make_ini("SPACES = True\n");
    // Starts at a value that neither read should leave, so the final 0 must have been written by
    // the reader.
    s32 value = 5;
    // Keys come out lower-cased, and the reader compares them case-sensitively.
    EXPECT_EQ(zq_io_strfile_get_int("Sound", "MusicVolume", &value, zq_io_ini_path()), 0);
    EXPECT_EQ(zq_error_current_code(), ZQ_IO_ERR_NO_KEY);
    // "musicvolume = 80": the blank after the key is the skipped character, so
    // the value is "= 80", which is no number.
    char text[16];
    EXPECT_EQ(zq_io_strfile_get("Sound", "musicvolume", text, sizeof text, zq_io_ini_path()), 4);
    EXPECT_STREQ(text, "= 80");
    // The length of "= 80" comes back even though it holds no number, so a caller cannot take a
    // result above 0 as proof of one.
    EXPECT_EQ(zq_io_strfile_get_int("Sound", "musicvolume", &value, zq_io_ini_path()), 4);
    EXPECT_EQ(value, 0);
}

}  // namespace
