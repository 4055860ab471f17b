// The 3D games' generated songs: each module in the data folders is what
// its note file composes to, loads with our loader with the orders and
// samples written, plays through to its loop point in one to two minutes
// without clipping, and renders in libopenmpt (the library behind
// openmpt123) as long and as cleanly. Set ARCADE_SONG_WAVS to a folder to
// keep our renders there as WAV files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <libopenmpt/libopenmpt.hpp>

#include "engine/music_fixture.h"
#include "music_songs.h"
#include "platform/scratch_dir.h"
#include "test_paths.h"
#include "wav_writer.h"

namespace {

// Frames per second; a stereo frame is two samples, so buffers hold twice as many values as
// frames.
constexpr double kRate = 44100;
constexpr double kShortestLoop = 60, kLongestLoop = 120;  // seconds
// At 1e-4, ten samples in 100,000 may touch full scale.
constexpr double kMostClipped = 1e-4;                      // of all samples
// An RMS of 0.01 is 20 * log10(0.01) = -40 dB; a silent render has 0 and fails.
constexpr double kQuietestRms = 0.01;                      // of full scale

struct GameSong {
    const char* game;
    const char* note_file;  // under content/<game>/music/
};

// GoogleTest finds this by the argument's type and prints it for the parameter in its messages, in
// place of the struct's raw bytes.
void PrintTo(const GameSong& song, std::ostream* out) { *out << song.game << "/" << song.note_file; }

// Each entry runs once through every TEST_P below. A note file may name several module files, so
// this list can be shorter than the lists of file names.
const GameSong kSongs[] = {
    {"mazegame", "world1.txt"},  {"mazegame", "world2.txt"},  {"mazegame", "world3.txt"},
    {"mazegame", "menu.txt"},    {"mazegame", "hiscore.txt"}, {"spacegame", "space1.txt"},
    {"spacegame", "space2.txt"}, {"spacegame", "space3.txt"}, {"spacegame", "space4.txt"},
    {"spacegame", "space5.txt"}, {"spacegame", "space6.txt"}, {"spacegame", "space7.txt"},
    {"spacegame", "title.txt"},  {"spacegame", "hiscore.txt"},
};

// Every name the games load a song by.
const char* const kMazeFiles[] = {"WORLD1.S3M", "WORLD2.S3M", "WORLD3.S3M", "WMENU.S3M", "DEMOS.S3M", "HISCORE.S3M"};
const char* const kSpaceFiles[] = {"1.S3M", "2.S3M", "3.S3M", "4.S3M",      "5.S3M",
                                   "6.S3M", "7.S3M", "DEMOS.S3M", "HISCORE.S3M"};

// A file that cannot be opened gives an empty vector and no error, so a missing module shows up as
// a mismatch or a failed load in the test that reads it. Binary mode keeps the bytes unchanged on
// every platform.
std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string content_dir() { return ARCADE_CONTENT_DIR; }

struct Levels {
    double clipped = 0;  // fraction of samples at full scale
    double rms = 0;      // of full scale
};

// Both channels are measured together as one run of samples.
Levels levels_of(const std::vector<s16>& audio) {
    size_t clipped = 0;
    double sum = 0;
    for (s16 s : audio) {
        // The comparison adds 0 or 1. Taking -32767 as well as -32768 makes the limit the same on
        // both sides.
        clipped += s >= 32767 || s <= -32767;
        sum += double(s) * s;
    }
    // For empty audio the divisor becomes 1, so both levels are 0 instead of a division by zero.
    const double n = double(std::max<size_t>(audio.size(), 1));
    return {double(clipped) / n, std::sqrt(sum / n) / 32768};
}

class GameSongsTest : public MusicTest, public testing::WithParamInterface<GameSong> {
protected:
    // Results come back through the references because GoogleTest's ASSERT macros can only stand
    // in a function returning void. The list of files must not be empty, since the tests below
    // open files[0].
    void compose(S3mModule& module, std::vector<std::string>& files) {
        std::string error;
        const GameSong& song = GetParam();
        ASSERT_TRUE(compose_song(content_dir() + "/" + song.game + "/music/" + song.note_file, module, files, error))
            << error;
        ASSERT_FALSE(files.empty());
    }
    std::string data_file(const std::string& file) const {
        return TestDataDir() + "/" + GetParam().game + "/SND/" + file;
    }
};

// Composes the note file afresh and compares byte for byte, so a change to a note file, the
// composer or the module writer fails here until the modules in the data folder are generated
// again.
TEST_P(GameSongsTest, GeneratedModulesAreTheComposedSong) {
    S3mModule module;
    std::vector<std::string> files;
    compose(module, files);
    ByteWriter out;
    ASSERT_TRUE(build_s3m(module, out));
    // Each file the song names must hold the same bytes, which is why the other tests need to load
    // only the first.
    for (const std::string& file : files) EXPECT_EQ(read_file(data_file(file)), out.data()) << file;
}

TEST_P(GameSongsTest, LoadsWithTheOrdersAndSamplesWritten) {
    S3mModule module;
    std::vector<std::string> files;
    compose(module, files);
    SongHeader* song = load_bytes(read_file(data_file(files[0])));
    ASSERT_NE(song, nullptr);
    zq_song_register(0, song);  // so that the fixture unloads it
    // The writer pads an odd order list with an end.
    ASSERT_EQ(song->info->order_count, (module.orders.size() + 1) & ~size_t{1});
    // Five orders are stored as (5 + 1) & ~1 = 6 with an end marker in the sixth place; six stay
    // six and have no marker added.
    for (size_t i = 0; i < song->info->order_count; ++i)
        EXPECT_EQ(song->info->orders[i], i < module.orders.size() ? module.orders[i] : ZQ_ORDER_END) << i;
    ASSERT_EQ(song->instrument_count, module.samples.size());
    for (size_t i = 0; i < module.samples.size(); ++i) {
        const S3mSample& written = module.samples[i];
        const SongInstrument& loaded = *song->instruments[i];
        SCOPED_TRACE(written.name);
        // An empty slot is still counted as an instrument, so later instruments keep their
        // numbers, but it has no sample data and nothing more to compare.
        EXPECT_EQ(loaded.data == nullptr, written.empty);
        if (written.empty) continue;
        EXPECT_EQ(loaded.length, written.pcm.size());
        EXPECT_EQ((loaded.flags & ZQ_INSTRUMENT_LOOPED) != 0, written.looped);
        // Loop points are compared only for looped samples.
        if (written.looped) {
            EXPECT_EQ(loaded.loop_start, written.loop_start);
            EXPECT_EQ(loaded.loop_end, written.loop_end);
        }
    }
    // Several tracks can belong to one pattern; the set counts each pattern number once before it
    // is compared with the number written.
    std::set<u16> patterns;
    for (u32 t = 0; t < song->track_count; ++t) patterns.insert(song->tracks[t]->pattern);
    EXPECT_EQ(patterns.size(), module.patterns.size());
}

TEST_P(GameSongsTest, PlaysEveryRowToItsLoopPointWithoutClipping) {
    S3mModule module;
    std::vector<std::string> files;
    compose(module, files);
    SongHeader* song = load_bytes(read_file(data_file(files[0])));
    ASSERT_NE(song, nullptr);
    play(song);
    std::vector<s16> audio;
    // Renders one second more than the longest loop allowed, so that a song of exactly 120 seconds
    // still reaches the row where it starts again.
    const std::vector<RowStart> rows = row_timeline(uint64_t(kLongestLoop * kRate) + 44100, &audio);
    // The rows of every order in turn, then order 0 again.
    size_t i = 0;
    // The index i runs on across orders, so every order must play all S3M_ROWS rows. A pattern
    // that breaks off early would put the next order's row 0 where a later row is expected.
    for (size_t order = 0; order < module.orders.size(); ++order)
        for (u32 row = 0; row < S3M_ROWS; ++row, ++i) {
            ASSERT_LT(i, rows.size());
            // The expected row borrows its own frame number, so only order and row are really
            // compared; timing is checked through the total length below.
            ASSERT_EQ(rows[i], (RowStart{rows[i].frame, u32(order), row})) << "row " << i;
        }
    ASSERT_LT(i, rows.size());
    EXPECT_EQ(rows[i].order, 0u);
    EXPECT_EQ(rows[i].row, 0u);
    // The frame on which order 0 returns is the length of one pass: frame 3,969,000 would be 90
    // seconds.
    const double seconds = rows[i].frame / kRate;
    EXPECT_GE(seconds, kShortestLoop);
    EXPECT_LE(seconds, kLongestLoop);
    // Cuts the audio at the loop point, two samples a frame, so that the levels describe exactly
    // one pass.
    audio.resize(rows[i].frame * 2);
    const Levels levels = levels_of(audio);
    EXPECT_LE(levels.clipped, kMostClipped);
    EXPECT_GE(levels.rms, kQuietestRms);
    // For listening: ARCADE_SONG_WAVS names a folder for our renders.
    if (const char* folder = std::getenv("ARCADE_SONG_WAVS")) {
        // The WAV writer takes bytes, hence two for each 16-bit sample in the span.
        const auto* bytes = reinterpret_cast<const uint8_t*>(audio.data());
        EXPECT_TRUE(save_wav(std::string(folder) + "/" + files[0] + ".wav",
                             WavSound{2, 16, 44100, std::span(bytes, audio.size() * 2)}));
    }
    std::printf("%s: loops after %.1f s, RMS %.1f dB, %.5f%% clipped\n", files[0].c_str(), seconds,
                20 * std::log10(levels.rms), 100 * levels.clipped);
}

// Holds the module to the same limits in an independent player, so that a mistake shared by our
// writer and our loader does not go unnoticed.
TEST_P(GameSongsTest, RendersInLibopenmptAsLongAndClean) {
    S3mModule module;
    std::vector<std::string> files;
    compose(module, files);
    openmpt::module reference(read_file(data_file(files[0])));
    const double seconds = reference.get_duration_seconds();
    EXPECT_GE(seconds, kShortestLoop);
    EXPECT_LE(seconds, kLongestLoop);
    // The cast drops a fraction of a frame, and the 2 adds one whole stereo frame to make room for
    // it.
    std::vector<s16> audio(size_t(seconds * kRate) * 2 + 2);
    // The call returns frames, not samples, hence the doubling. Shrinking to what was rendered
    // keeps unused zeros at the end from lowering the RMS.
    audio.resize(2 * reference.read_interleaved_stereo(int(kRate), audio.size() / 2, audio.data()));
    const Levels levels = levels_of(audio);
    EXPECT_LE(levels.clipped, kMostClipped);
    EXPECT_GE(levels.rms, kQuietestRms);
}

// Test names may hold only letters, digits and underscores, so the four characters of ".txt" are
// cut: mazegame_world1. The game's name is needed because both games have a hiscore.txt.
INSTANTIATE_TEST_SUITE_P(Songs, GameSongsTest, testing::ValuesIn(kSongs), [](const auto& info) {
    std::string name = std::string(info.param.game) + "_" + info.param.note_file;
    return name.substr(0, name.size() - 4);
});

// Every song either game asks for is in its data folder.
TEST(GameSongFiles, EveryNameTheGamesLoadIsWritten) {
    // Checks presence by name alone; the contents are compared in GameSongsTest.
    for (const char* file : kMazeFiles)
        EXPECT_TRUE(std::filesystem::is_regular_file(TestDataDir() + "/mazegame/SND/" + file)) << file;
    for (const char* file : kSpaceFiles)
        EXPECT_TRUE(std::filesystem::is_regular_file(TestDataDir() + "/spacegame/SND/" + file)) << file;
}

}  // namespace

// A small song file: two instruments, two drums and the given pattern lines.
std::string song_text(const std::string& lines, const std::string& order = "song P P") {
    return "file A.S3M B.S3M\ntitle Small Song\ntempo 120\nspeed 6\n"
           "instrument lead square sustain=0.5 vol=40 vib=3\ninstrument drums kit vol=32\n"
           "drum k sine len=0.1 freq=100 vol=1\ndrum h noise len=0.02 freq=11025 vol=0.2\n"
           "pattern P\n" + lines + "end\n" + order + "\n";
}

bool compose_text(const std::string& text, S3mModule& module, std::vector<std::string>& files, std::string& error) {
    ScratchDir scratch;
    const std::string path = scratch.file("song.txt");
    std::ofstream(path) << text;
    return compose_song(path, module, files, error);
}

// Notes strike with their instrument, "-" holds with a vibrato, "." releases, drums struck
// together take a channel each, and a short pattern ends with a break.
TEST(SongComposer, StepsBecomeCells) {
    S3mModule module;
    std::vector<std::string> files;
    std::string error;
    ASSERT_TRUE(compose_text(song_text("  lead  C4 - . A#3\n  drums kh . h .\n"), module, files, error)) << error;
    EXPECT_EQ(files, (std::vector<std::string>{"A.S3M", "B.S3M"}));
    EXPECT_EQ(module.name, "Small Song");
    EXPECT_EQ(module.tempo, 120);
    // The song line plays P twice, but the pattern is stored once and both orders point to it.
    EXPECT_EQ(module.orders, (std::vector<uint8_t>{0, 0}));
    ASSERT_EQ(module.patterns.size(), 1u);
    ASSERT_EQ(module.samples.size(), 4u);  // lead, the kit's empty slot, then its drums in letter order
    EXPECT_TRUE(module.samples[0].looped);
    EXPECT_TRUE(module.samples[1].empty);
    // One channel for lead and two for the drums, because the step "kh" strikes two at once.
    EXPECT_EQ(module.channel_settings.size(), 3u);
    using Cell = std::tuple<int, int, uint8_t, uint8_t, uint8_t, uint8_t>;  // row, channel, note, instrument, command, info
    std::vector<Cell> cells;
    for (const S3mCell& c : module.patterns[0].cells) cells.emplace_back(c.row, c.channel, c.note, c.instrument, c.command, c.info);
    // Sorting by row, then channel, keeps the comparison independent of the order in which the
    // composer writes its cells.
    std::sort(cells.begin(), cells.end());
    // Instrument numbers start at 1: lead is 1, the kit's empty slot 2, h 3 and k 4. In 0x43 the
    // low digit is the vib=3 of the instrument line. The release is a volume slide down, 0x0F. A#3
    // is semitone 10 of octave 3, and its cell on row 3, the last of the four steps, also carries
    // the break C. Drum rests leave no cell.
    const std::vector<Cell> expected = {
        {0, 0, s3m_note(4, 0), 1, 0, 0},
        {0, 1, s3m_note(4, 0), 4, 0, 0},  // k (the kit's drums sort h, k)
        {0, 2, s3m_note(4, 0), 3, 0, 0},  // h
        {1, 0, S3M_NO_NOTE, 0, s3m_command('H'), 0x43},
        {2, 0, S3M_NO_NOTE, 0, s3m_command('D'), 0x0F},
        {2, 1, s3m_note(4, 0), 3, 0, 0},
        {3, 0, s3m_note(3, 10), 1, s3m_command('C'), 0},
    };
    EXPECT_EQ(cells, expected);
}

TEST(SongComposer, BadSongFilesAreRefusedWithTheirLine) {
    // Mistakes tied to one line are reported with its number; those found only for the file as a
    // whole, such as no file line or an empty song line, have none. Cutting 17 characters removes
    // exactly "file A.S3M B.S3M" and its line end. In the last case the release on the final row
    // already uses the only channel's command, so the break finds no place.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {song_text("  lead  C4 - H4 .\n"), "song.txt:10: \"H4\" is not a step of lead"},
        {song_text("  lead  C4 - . .\n  drums k x . .\n"), "song.txt:11: \"x\" is not a step of drums"},
        {song_text("  lead  C4 - . .\n  drums k .\n"), "song.txt:11: every line of a pattern needs the same number"},
        {song_text("  bass  C4 - . .\n"), "song.txt:10: no instrument \"bass\""},
        {song_text("  lead  C4 - . .\n", "song Q"), "song.txt:12: no pattern \"Q\""},
        {song_text("  lead  C4 - . .\n", ""), "song.txt: the song line needs 1-255 patterns"},
        {song_text("  lead  C9 - . .\n"), "song.txt:10: \"C9\" is not a step of lead"},
        {"tempo 20\n", "song.txt:1: tempo must be 33-255"},
        {"instrument lead square vol=80\n", "song.txt:1: expected: instrument NAME WAVE|kit fields"},
        {"instrument lead square vib=16\n", "song.txt:1: expected: instrument NAME WAVE|kit fields"},
        {"pattern P\n  lead C4\n", "song.txt:2: no instrument \"lead\""},
        {song_text("  lead  C4 - . .\n").substr(17), "song.txt: no file line"},
        {"instrument lead square\npattern P\n  lead C4 .\nend\nsong P\nfile A.S3M\n",
         "song.txt: pattern P is short and has no free command for its break"},
    };
    for (const auto& c : cases) {
        // Fresh objects for each case, so that nothing from an earlier song can affect the result.
        S3mModule module;
        std::vector<std::string> files;
        std::string error;
        EXPECT_FALSE(compose_text(c.text, module, files, error)) << c.text;
        // Looks for the text anywhere in the error, so whatever precedes song.txt, such as the
        // scratch folder, does not matter.
        EXPECT_NE(error.find(c.message), std::string::npos) << error << "\n" << c.text;
    }
}
