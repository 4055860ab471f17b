// The maze game's start-up data as gen_mazegame writes it, read by the
// engine's own readers from the generated data folder: once through the
// packed resource file, once from the loose files alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/memory.h"
#include "engine/pcx.h"
#include "engine/sound.h"
#include "engine/string_file.h"
#include "test_paths.h"
#include "tile3d/text_line.h"
#include "tile3d/tile3d_fixture.h"

namespace {

// A relative path, so it resolves once SetUp has made the generated data folder current.
constexpr const char* kTexts = "DATA\\TEXTS.TXT";
// Joined as suffixes to section and key names, as in "AboutBox_eng" or "Messages_fre".
constexpr const char* kCodes[] = {"eng", "fre", "spa"};
constexpr const char* kEffects[] = {
    "snd\\eat.wav",      "snd\\eatpower.wav", "snd\\die.wav",      "snd\\eatghost.wav", "snd\\bounce.wav",
    "snd\\eatkey.wav",   "snd\\glue.wav",     "snd\\arrow.wav",    "snd\\levstart.wav", "snd\\winlevel.wav",
    "snd\\gameover.wav", "snd\\worldsel.wav", "snd\\gamestar.wav", "snd\\menchang.wav", "snd\\menenter.wav",
    "snd\\esckey.wav",   "snd\\hsletter.wav", "snd\\hsname.wav",   "snd\\hsreserv.wav", "snd\\extralif.wav",
    "snd\\eatfruit.wav"};

// The sprite font's characters: capitals, digits, blank and its signs.
bool drawable(const std::string& text) {
    // One character outside the set refuses the whole text, so lower case and accented letters
    // fail.
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr(" -!#$%&'()@*\\:,=.+?\";/", c)))
            return false;
    // An empty text counts as not drawable. A message line of a bare '#' therefore fails, and so
    // does a world file without an '@' line, whose name stays empty.
    return !text.empty();
}

// The bool parameter picks the pass: true reads through BOGWART.DAT, false reads the loose files.
// A test written with TEST_P thus runs once in either way with the same expectations.
class MazegameDataTest : public Tile3dTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        // The file layer is stopped before the folder and the resource name change and started
        // again below, so that it starts with the new ones.
        stop_io();
        const std::string data = TestDataDir() + "/mazegame";
        // Checked before the folder is entered, since current_path throws on a missing folder and
        // this message tells what to run.
        ASSERT_TRUE(std::filesystem::exists(data + "/BOGWART.DAT")) << "run gen_mazegame first: " << data;
        std::filesystem::current_path(data);
        // NOPACK.DAT stands for a resource file that is not there: start_io must then answer 0,
        // and reads fall to the loose files.
        std::strcpy(resource_name_, packed() ? "BOGWART.DAT" : "NOPACK.DAT");
        ASSERT_EQ(start_io(), packed() ? 1 : 0);
    }

    bool packed() const { return GetParam(); }

    // A value of TEXTS.TXT, which must be there and fit `longest` characters.
    std::string text(const std::string& section, const char* key, size_t longest = 255) {
        // The 256 bytes include the terminator, hence the default limit of 255. The checks are
        // EXPECT and not ASSERT because ASSERT returns without a value, which this function may
        // not do. A negative length fails both checks, as the cast turns it into a huge number.
        char value[256] = "";
        const s32 length = zq_io_strfile_get(section.c_str(), key, value, sizeof value, kTexts);
        EXPECT_GT(length, 0) << "[" << section << "] " << key;
        EXPECT_LE(static_cast<size_t>(length), longest) << "[" << section << "] " << key;
        return value;
    }

    // The text lines of a data file as the game's line reader gives them.
    std::vector<std::string> lines_of(const std::string& name) {
        std::vector<std::string> lines;
        ZQ_FILE* file = zq_io_file_open(name.c_str(), "rb");
        EXPECT_NE(file, nullptr) << name;
        if (!file) return lines;
        // A non-zero member marks a file found in the resource file. Without this check a packed
        // run could read a loose copy unnoticed.
        EXPECT_EQ(file->member != 0, packed()) << name;
        // The reader gives zero for a line it has read and non-zero when there are no more, which
        // ends the loop.
        char line[1000];
        while (!read_text_line(file, line, sizeof line)) lines.push_back(line);
        zq_io_file_close(file);
        return lines;
    }

    // Tells whether a file can be opened and closes it again at once; its contents are not looked
    // at.
    bool opens(const std::string& name) {
        ZQ_FILE* file = zq_io_file_open(name.c_str(), "rb");
        if (file) zq_io_file_close(file);
        return file != nullptr;
    }
};

TEST_P(MazegameDataTest, TextsHoldEveryKeyTheShellReadsInEveryLanguage) {
    // The StartSplash value is also the stem of the per-language section names below. Calls to
    // text() whose result is dropped still check that the key is there and fits.
    const std::string splash = text("Application", "StartSplash", 29);
    text("Application", "Title", 29);
    text("Application", "Class", 29);
    text("Application", "Version", 79);
    // Starts at -1 so that an untouched value cannot pass for 1. From the second key on it already
    // holds 1, and the return value is what shows that the key was found.
    s32 value = -1;
    EXPECT_EQ(zq_io_strfile_get_int("Application", "MultiLanguage", &value, kTexts), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(zq_io_strfile_get_int("Application", "Language", &value, kTexts), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(zq_io_strfile_get_int("Application", "WorldSelection", &value, kTexts), 1);
    EXPECT_EQ(value, 1);  // new games start in the hub
    char name[20];
    for (const char* key : {"INIFile", "HLPFile", "PALFile"})
        EXPECT_GT(zq_io_strfile_get_file_name("Application", key, name, sizeof name, kTexts), 0) << key;
    // Read again so that the opening check does not depend on PALFile being the last key of the
    // loop.
    zq_io_strfile_get_file_name("Application", "PALFile", name, sizeof name, kTexts);
    EXPECT_TRUE(opens(name)) << name;

    for (const std::string code : kCodes) {
        SCOPED_TRACE(code);
        const std::string about = "AboutBox_" + code;
        // The title and memory texts must keep their placeholders, %s and %d, in each of the three
        // languages.
        EXPECT_NE(text(about, "Title", 79).find("%s"), std::string::npos);
        EXPECT_NE(text(about, "Memory", 79).find("%d"), std::string::npos);
        for (const char* key : {"Copyright1", "Copyright2", "Reserved", "License"}) text(about, key, 79);
        EXPECT_TRUE(opens(text("Messages", ("Messages_" + code).c_str(), 259)));
        // With a StartSplash of "X" the sections are X_eng, X_fre and X_spa.
        const std::string section = splash + "_" + code;
        EXPECT_TRUE(opens(text(section, "Bitmap")));
        text(section, "Text");
        // The return value is tested, not the number read, so a position or colour of 0 is
        // allowed.
        for (const char* key : {"PosX", "PosY", "ColorR", "ColorG", "ColorB"})
            EXPECT_GT(zq_io_strfile_get_int(section.c_str(), key, &value, kTexts), 0) << key;
    }
}

TEST_P(MazegameDataTest, MessagesFilesHoldEveryNumberTheGameDraws) {
    for (const std::string code : kCodes) {
        SCOPED_TRACE(code);
        std::vector<std::string> messages;
        for (const std::string& line : lines_of(text("Messages", ("Messages_" + code).c_str())))
            if (!line.empty() && line[0] == '#') messages.push_back(line.substr(1));
        // An assertion because the bars below index up to 41. A message's number is its place
        // among the '#' lines; other lines do not count.
        ASSERT_GE(messages.size(), 50u);
        EXPECT_LE(messages.size(), 69u);
        for (size_t n = 0; n < messages.size(); ++n) EXPECT_TRUE(drawable(messages[n])) << n << ": " << messages[n];
        // The volume bars: a word, then exactly ten '-' for the marker.
        for (size_t bar : {39u, 41u}) {
            // The rest of the line from the first '-' must be the ten signs, so neither the word
            // nor the tail may hold another. "VOLUME ----------" gives first = 7. A missing '-'
            // must stop here, since substr throws on npos.
            const size_t first = messages[bar].find('-');
            ASSERT_NE(first, std::string::npos) << bar;
            EXPECT_EQ(messages[bar].substr(first), "----------") << bar;
        }
    }
}

TEST_P(MazegameDataTest, WorldFilesNameLevelsAndSongsThatOpen) {
    for (int world = 1; world <= 3; ++world) {
        SCOPED_TRACE(world);
        std::string name;
        int levels = 0;
        for (const std::string& line : lines_of("DATA\\WORLD" + std::to_string(world) + ".DAT")) {
            if (!line.empty() && line[0] == '@') name = line.substr(1);
            if (line.empty() || line[0] != '#') continue;
            ++levels;
            std::vector<std::string> tokens;
            // Splits at blanks and commas, skipping empty pieces: "#L1, A 90" gives "L1", nothing
            // between the comma and the blank, then "A" and "90". At the last token find_first_of
            // gives npos, which min turns into the line's length.
            for (size_t pos = 1; pos < line.size();) {
                const size_t end = std::min(line.find_first_of(" ,", pos), line.size());
                if (end > pos) tokens.push_back(line.substr(pos, end - pos));
                pos = end + 1;
            }
            // Tokens 0 and 1 are used below, so fewer than three must stop the test. The first
            // names both level files, the second a file in SND, and the rest must be positive
            // numbers; atoi gives 0 for a word, which fails.
            ASSERT_GE(tokens.size(), 3u) << line;
            EXPECT_LE(tokens.size(), 7u) << line;
            EXPECT_TRUE(opens("LEVEL\\" + tokens[0] + ".DEF")) << line;
            EXPECT_TRUE(opens("LEVEL\\" + tokens[0] + ".MAP")) << line;
            EXPECT_TRUE(opens("SND\\" + tokens[1])) << line;
            for (size_t i = 2; i < tokens.size(); ++i) EXPECT_GT(std::atoi(tokens[i].c_str()), 0) << line;
        }
        EXPECT_TRUE(drawable(name)) << name;
        EXPECT_LE(name.size(), 99u);
        EXPECT_GE(levels, 1);
        EXPECT_LE(levels, 24);
    }
}

TEST_P(MazegameDataTest, EffectsLoadWithTheEngineReaderShortAndLoud) {
    for (const char* effect : kEffects) {
        SCOPED_TRACE(effect);
        ZQ_SOUND sound{};
        // The loader takes the file's name from the sound itself, so it is filled in first.
        std::strcpy(sound.name, effect);
        ASSERT_EQ(zq_sound_load_wave(&sound), 1);
        EXPECT_EQ(sound.fmt.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(sound.fmt.nChannels, 1);
        EXPECT_EQ(sound.fmt.wBitsPerSample, 16);
        // Two bytes make one mono 16-bit sample: 44100 bytes at 22050 samples a second last one
        // second.
        const double seconds = sound.pcm_size / 2.0 / sound.fmt.nSamplesPerSec;
        EXPECT_GT(seconds, 0.02);
        EXPECT_LT(seconds, 2.0);
        int peak = 0;
        // Written as i + 1 < size so that an empty sound does not wrap below zero. Bytes 0x00,
        // 0x80 join low byte first to 0x8000, which the cast makes -32768; abs works on int, so
        // 32768 fits.
        for (u32 i = 0; i + 1 < sound.pcm_size; i += 2)
            peak = std::max(peak, std::abs(static_cast<int16_t>(sound.pcm[i] | sound.pcm[i + 1] << 8)));
        EXPECT_GT(peak, 20000);  // brought to a common loudness
        zq_mem_free(sound.pcm);
    }
}

TEST_P(MazegameDataTest, SplashPictureLoadsWithItsPalette) {
    for (const std::string code : kCodes) {
        SCOPED_TRACE(code);
        // Goes the same way as the texts test: StartSplash and the language code name the section,
        // and its Bitmap key names the picture.
        const std::string bitmap = text(text("Application", "StartSplash") + "_" + code, "Bitmap");
        ZQ_IMAGE image{};
        ASSERT_EQ(zq_image_load_pcx(&image, bitmap.c_str(), ZQ_PCX_LOAD_PALETTE), 1);
        EXPECT_EQ(image.width, 400);
        EXPECT_EQ(image.height, 240);
        EXPECT_NE(image.palette, nullptr);
        zq_image_free(&image);
    }
}

// The menus and help are read by the window layer, not the file layer; the
// files the game writes must never be members.
TEST_P(MazegameDataTest, LayerFilesAndSavesStayLoose) {
    for (const char* name : {"MENUS.RES", "MAZEGAME.HLP", "DATA\\GAMES.DAT", "DATA\\HI_SCORE.DAT"}) {
        ZQ_FILE* file = zq_io_file_open(name, "rb");
        // A save may be absent, but the menus and the help file must be there. Whichever opens
        // must have member 0, in the packed pass too.
        if (std::strstr(name, "DATA")) {
            if (!file) continue;  // the game makes its saves
        } else {
            ASSERT_NE(file, nullptr) << name;
        }
        EXPECT_EQ(file->member, 0) << name;
        zq_io_file_close(file);
    }
}

// Bool() supplies false and true; the lambda turns them into readable test name endings.
INSTANTIATE_TEST_SUITE_P(PackedAndLoose, MazegameDataTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Packed" : "Loose"; });

}  // namespace
