/*
 * Drives the game's sound calls on a headless host and checks the samples that come out. The
 * fixture makes that host current, moves into a scratch folder and turns on audio capture; a test
 * then starts the sound system, writes WAV files, plays them by number and listens. Each listen
 * moves the output on by a known number of frames, so a ramp shows where a sound stands, and
 * constant levels add up to a sum that tells which sounds are in the mix. The tests go from
 * start-up through file loading to the sharing of channels and the music.
 */
#include "sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host_headless.h"
#include "messages.h"
#include "options.h"
#include "platform/fake_host.h"
#include "platform/scratch_dir.h"
#include "sound_mixer.h"
#include "wav_writer.h"
#include "writers/run_tool.h"

namespace {

constexpr int kRate = 44100;  // the output rate: one source frame per output frame
constexpr int kMusic = 100;

// Lays samples out as WAV data, low byte first: -2000 is 0xF830 and becomes 0x30, 0xF8.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return bytes;
}

// What a voice of `level` gives at `volume` (hundredths of a decibel).
int Scaled(int level, int volume) { return (level * sound_mixer::gain_for_attenuation(volume)) >> 16; }

// A hand-made WAV: the "fmt " chunk of `fmtBytes` bytes (the 16 PCM bytes,
// then cbSize 0 and zeros), then `data` under a size of `dataSize` (its own
// when negative). No data chunk at all when `withData` is false.
struct WavLayout {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = kRate;
    // Bytes in one frame, channels times bits / 8. It is not worked out from the other fields, so
    // a case that changes those has to set it as well, or leave it wrong on purpose.
    uint16_t blockAlign = 2;
    uint16_t bits = 16;
    uint32_t fmtBytes = 16;
    std::vector<uint8_t> data = std::vector<uint8_t>(64, 0x10);
    // Signed and wider than the 32-bit field it fills, so that the negative mark cannot be
    // mistaken for a size.
    int64_t dataSize = -1;
    bool withData = true;
};

// The body is built first because the RIFF header in front of it needs its length.
std::vector<uint8_t> BuildWav(const WavLayout& layout) {
    ByteWriter body;
    body.fourcc("WAVE");
    body.fourcc("fmt ");
    body.u32(layout.fmtBytes);
    ByteWriter fmt;
    fmt.u16(layout.tag);
    fmt.u16(layout.channels);
    fmt.u32(layout.rate);
    fmt.u32(layout.rate * layout.blockAlign);
    fmt.u16(layout.blockAlign);
    fmt.u16(layout.bits);
    // Sizes above 16 are filled up with zeros; the test before the subtraction keeps the unsigned
    // difference from wrapping round at 14.
    fmt.zeros(layout.fmtBytes > 16 ? layout.fmtBytes - 16 : 0);
    // Takes just as many bytes as the layout claims. At 14 the buffer still holds 16, and the last
    // two, the bit depth, are left off.
    body.bytes(fmt.data().data(), layout.fmtBytes);
    // RIFF chunks begin at even offsets; the pad byte is not counted in the chunk's own size.
    if (layout.fmtBytes & 1) body.u8(0);
    if (layout.withData) {
        body.fourcc("data");
        // The size written may differ from the bytes that follow: a dataSize of 100000 over the
        // default 64 bytes makes a file that ends early.
        body.u32(layout.dataSize < 0 ? static_cast<uint32_t>(layout.data.size()) : static_cast<uint32_t>(layout.dataSize));
        body.bytes(layout.data.data(), layout.data.size());
    }
    ByteWriter file;
    file.fourcc("RIFF");
    // Counts all that follows this field, "WAVE" included. The default layout gives 4 + 24 + 72 =
    // 100.
    file.u32(static_cast<uint32_t>(body.size()));
    file.bytes(body.data().data(), body.size());
    return file.data();
}

class ShooterSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        // The options are global and some tests switch them, so they are kept here and put back in
        // TearDown.
        savedOptions_ = g_options;
        oldCwd_ = std::filesystem::current_path().string();
        std::filesystem::create_directory(dir_.file("sound"));
        // The sound calls use names relative to the current folder, so the process has to stand in
        // the scratch folder.
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
        host_.set_audio_capture(true);
    }
    void TearDown() override {
        // Must come while host_ is still the current host, before it is taken away below.
        SoundShutdown();
        g_options = savedOptions_;
        EXPECT_EQ(::chdir(oldCwd_.c_str()), 0);
        // host_ is a member and dies with the fixture, so the global pointer to it has to be
        // dropped first.
        host::set_for_tests(nullptr);
        ResetMessagesForTests();
    }

    // A failed assertion in a helper returns from the helper alone; the test that called it goes
    // on with a failure recorded.
    void Start(int slots = 255) { ASSERT_TRUE(SoundInit(nullptr, "Orlo Quaser", slots)); }

    // The number is padded to three digits: sound 7 is sound/snd007.wav.
    static std::string SoundPath(int sound) {
        char name[32];
        std::snprintf(name, sizeof name, "sound/snd%03d.wav", sound);
        return name;
    }
    void WriteWav(int sound, int channels, int bits, uint32_t rate, const std::vector<uint8_t>& bytes) {
        WavSound wav;
        wav.channels = channels;
        wav.bits = bits;
        wav.rate = rate;
        wav.samples = bytes;
        ASSERT_TRUE(save_wav(dir_.file(SoundPath(sound)), wav));
    }
    void WriteBytes(int sound, const std::vector<uint8_t>& bytes) {
        // Built from a range and not from a C string, because the bytes may contain zeros.
        write_text(dir_.file(SoundPath(sound)), std::string(bytes.begin(), bytes.end()));
    }
    // A constant 16-bit mono sound: its level shows in the mix as it is.
    void WriteLevel(int sound, int16_t level, int frames = kRate / 2) {
        WriteWav(sound, 1, 16, kRate, Pcm16(std::vector<int16_t>(static_cast<size_t>(frames), level)));
    }
    // Sample i is i: the mix shows where the sound stands.
    void WriteRamp(int sound, int frames = 20000) {
        std::vector<int16_t> ramp(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) ramp[static_cast<size_t>(i)] = static_cast<int16_t>(i);
        WriteWav(sound, 1, 16, kRate, Pcm16(ramp));
    }

    // What the next `ms` milliseconds of output hold (stereo, left first).
    std::vector<int16_t> Listen(int ms) {
        // Drops what earlier steps captured, so that index 0 of the result is the first frame
        // after this call.
        host_.clear_captured_audio();
        // Sleeping on the host is what makes it produce output: 10 ms give 441 frames, 1 ms gives
        // 44 whole ones.
        host_.sleep_us(static_cast<uint64_t>(ms) * 1000);
        return host_.captured_audio();
    }
    // The left sample of the next output frame (then 1 ms goes by).
    int Level() { return Listen(1)[0]; }

    host::HeadlessHost host_{""};
    ScratchDir dir_;
    OptionsRecord savedOptions_{};
    std::string oldCwd_;
};

// ---------------------------------------------------------------- start-up

TEST_F(ShooterSoundTest, InitMakesTheWindowAndShutdownTakesItAway) {
    // Nothing is started yet: every call is harmless.
    SfxPlay(1, 1000);
    MusicPlay(kMusic);
    SoundUpdate();
    MusicStop();
    EXPECT_EQ(SoundLoadWav("sound\\snd001.wav"), -1);

    // The slot counts just outside 1 to 255 are both refused, and the start that follows shows
    // that a refusal does not block a later one.
    EXPECT_FALSE(SoundInit(nullptr, "Orlo Quaser", 0));
    EXPECT_FALSE(SoundInit(nullptr, "Orlo Quaser", 256));
    Start();
    EXPECT_NE(FindWindow("dsoundWindow", "Orlo Quaser"), nullptr);
    SoundShutdown();
    EXPECT_EQ(FindWindow("dsoundWindow", "Orlo Quaser"), nullptr);
    Start();  // again, from scratch
}

TEST_F(ShooterSoundTest, TheWindowClassHasTheStandardIconAndTheArrow) {
    Start();
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(nullptr, "dsoundWindow", &wc));
    EXPECT_NE(wc.hIcon, nullptr);
    // The comparison relies on a second load of a standard icon or cursor giving the same handle.
    EXPECT_EQ(wc.hIcon, LoadIcon(nullptr, IDI_APPLICATION));
    EXPECT_EQ(wc.hCursor, LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(wc.hbrBackground, nullptr);
    EXPECT_EQ(wc.lpszMenuName, nullptr);
}

TEST_F(ShooterSoundTest, InitFailsWhenTheSoundServiceFails) {
    RealClockFakeHost broken;  // its audio system fails to open
    host::set_for_tests(&broken);
    EXPECT_FALSE(SoundInit(nullptr, "Orlo Quaser", 255));
    EXPECT_EQ(FindWindow("dsoundWindow", "Orlo Quaser"), nullptr);
    // The working host comes back before the broken one goes out of scope, and the same test then
    // starts on it.
    host::set_for_tests(&host_);
    Start();  // nothing was left behind
}

// ---------------------------------------------------------------- WAV files

TEST_F(ShooterSoundTest, LoadsPcmAndPlaysItExactly) {
    Start();
    // Constant data hides the change of rate: at 22050 each source frame covers two output frames.
    // The 2000 frames last about 90 ms, well past both listens.
    WriteWav(1, 1, 8, 22050, std::vector<uint8_t>(2000, 0xC0));
    std::vector<int16_t> stereo;
    for (int i = 0; i < 2000; ++i) stereo.insert(stereo.end(), {1000, -2000});
    WriteWav(2, 2, 16, kRate, Pcm16(stereo));

    EXPECT_GE(SoundLoadWav("sound\\snd001.wav"), 0);
    SfxPlay(1, 1000);
    // 8-bit samples are unsigned around 128: 0xC0 is 192, and (192 - 128) * 256 = 16384.
    EXPECT_EQ(Level(), (0xC0 - 128) * 256);
    SfxPlay(2, 1000);
    const std::vector<int16_t> out = Listen(1);
    // The mono sound goes to both sides at full level, and each side of the stereo one is added to
    // it: 17384 left, 14384 right.
    EXPECT_EQ(out[0], 16384 + 1000);
    EXPECT_EQ(out[1], 16384 - 2000);
}

TEST_F(ShooterSoundTest, FormatChecks) {
    Start();
    struct Case {
        const char* what;
        WavLayout layout;
        bool loads;
    };
    // Starts from a layout that loads, so a refusal is down to the fields that the case changes.
    const auto with = [](auto change) {
        WavLayout layout;
        change(layout);
        return layout;
    };
    // The limits are tried from both sides: rates 1000 and 100000 load, 999 and 100001 do not.
    // Stereo 8-bit keeps the default block align, since 2 channels of 1 byte also make 2. The last
    // case has one byte where a frame needs two.
    const Case cases[] = {
        {"16-byte fmt", WavLayout{}, true},
        {"18-byte fmt", with([](WavLayout& s) { s.fmtBytes = 18; }), true},
        {"40-byte fmt of plain PCM", with([](WavLayout& s) { s.fmtBytes = 40; }), true},
        {"lowest rate", with([](WavLayout& s) { s.rate = 1000; }), true},
        {"highest rate", with([](WavLayout& s) { s.rate = 100000; }), true},
        {"data longer than the file", with([](WavLayout& s) { s.dataSize = 100000; }), true},
        {"stereo 8-bit", with([](WavLayout& s) { s.channels = 2; s.bits = 8; }), true},
        {"float", with([](WavLayout& s) { s.tag = 3; s.bits = 32; s.blockAlign = 4; }), false},
        {"A-law", with([](WavLayout& s) { s.tag = 6; s.bits = 8; s.blockAlign = 1; }), false},
        {"IMA ADPCM", with([](WavLayout& s) { s.tag = 0x11; s.bits = 4; s.fmtBytes = 20; }), false},
        {"extensible", with([](WavLayout& s) { s.tag = 0xFFFE; s.fmtBytes = 40; }), false},
        {"no channels", with([](WavLayout& s) { s.channels = 0; }), false},
        {"three channels", with([](WavLayout& s) { s.channels = 3; s.blockAlign = 6; }), false},
        {"no bits", with([](WavLayout& s) { s.bits = 0; }), false},
        {"12 bits", with([](WavLayout& s) { s.bits = 12; }), false},
        {"24 bits", with([](WavLayout& s) { s.bits = 24; s.blockAlign = 3; }), false},
        {"rate too low", with([](WavLayout& s) { s.rate = 999; }), false},
        {"rate too high", with([](WavLayout& s) { s.rate = 100001; }), false},
        {"block align 0", with([](WavLayout& s) { s.blockAlign = 0; }), false},
        {"block align too big", with([](WavLayout& s) { s.blockAlign = 4; }), false},
        {"fmt of 14 bytes", with([](WavLayout& s) { s.fmtBytes = 14; }), false},
        {"no data chunk", with([](WavLayout& s) { s.withData = false; }), false},
        {"empty data", with([](WavLayout& s) { s.data.clear(); }), false},
        {"less than one frame", with([](WavLayout& s) { s.data = {1}; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one file name, so each load has to read the file again and not answer
        // from an earlier one.
        WriteBytes(3, BuildWav(c.layout));
        EXPECT_EQ(SoundLoadWav("sound\\snd003.wav") >= 0, c.loads);
    }
}

TEST_F(ShooterSoundTest, RefusesWhatSoxWritesInOtherEncodings) {
    if (!tool_on_path("sox")) GTEST_SKIP() << "sox is not installed; its encodings are not checked";
    Start();
    struct Case {
        const char* encoding;
        const char* bits;
        bool loads;
    };
    const Case cases[] = {
        {"signed-integer", "16", true}, {"unsigned-integer", "8", true}, {"floating-point", "32", false},
        {"a-law", "8", false},          {"ima-adpcm", "4", false},       {"signed-integer", "24", false},  // extensible
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " " + c.bits);
        const std::string out = dir_.file("sound/snd004.wav");
        // sox must succeed before the load is judged: if it wrote nothing, the load could fail for
        // that reason and the refused cases would pass without testing anything.
        ASSERT_EQ(run_tool({"sox", "-n", "-r", "22050", "-c", "1", "-e", c.encoding, "-b", c.bits, out, "synth",
                            "0.1", "sine", "440"},
                           dir_.file("sox.out"), dir_.file("sox.err")),
                  0)
            << read_text(dir_.file("sox.err"));
        EXPECT_EQ(SoundLoadWav("sound\\snd004.wav") >= 0, c.loads);
    }
}

TEST_F(ShooterSoundTest, LoadsAWavFileWeDidNotWrite) {
    const char* path = "/usr/share/sounds/alsa/Front_Center.wav";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is missing (Debian's alsa-utils ships it)";
    Start();
    EXPECT_GE(SoundLoadWav(path), 0);
}

// A file cut anywhere loads only when a whole frame of data is left, and
// then plays exactly the frames present.
TEST_F(ShooterSoundTest, TruncatedFilesPlayWhatIsThere) {
    Start();
    std::vector<int16_t> ramp(1000);
    // Starts at 1, so that the first frame played differs from silence.
    for (int i = 0; i < 1000; ++i) ramp[static_cast<size_t>(i)] = static_cast<int16_t>(i + 1);
    WavSound wav;
    wav.bits = 16;
    wav.rate = kRate;
    const std::vector<uint8_t> samples = Pcm16(ramp);
    wav.samples = samples;
    ByteWriter full;
    ASSERT_TRUE(build_wav(wav, full));
    // 12 bytes of RIFF header, 8 + 16 of "fmt " and 8 of the data chunk's header.
    constexpr size_t kHeaderBytes = 44;
    for (size_t length = 0; length <= kHeaderBytes + 5; ++length) {
        SCOPED_TRACE(length);
        WriteBytes(5, std::vector<uint8_t>(full.data().begin(), full.data().begin() + static_cast<long>(length)));
        // At 44 and 45 bytes no whole 2-byte frame is left; 46 is the first length that loads.
        EXPECT_EQ(SoundLoadWav("sound\\snd005.wav") >= 0, length >= kHeaderBytes + 2);
    }
    // 201 bytes of data are 100 frames and half of another.
    WriteBytes(5, std::vector<uint8_t>(full.data().begin(), full.data().begin() + kHeaderBytes + 201));
    SfxPlay(5, 1000);
    const std::vector<int16_t> out = Listen(5);
    // Frames 0 to 99 carry 1 to 100, and the next 50 must be silent: the odd byte is not played.
    for (size_t k = 0; k < 150; ++k) EXPECT_EQ(out[2 * k], k < 100 ? static_cast<int>(k) + 1 : 0) << k;
}

// ---------------------------------------------------------------- channels

TEST_F(ShooterSoundTest, SixteenEqualEffectsDropTheSixteenth) {
    Start();
    for (int s = 1; s <= 16; ++s) WriteLevel(s, static_cast<int16_t>(100 * s));
    for (int s = 1; s <= 16; ++s) SfxPlay(s, 1000);
    // Effects have fifteen channels. Sounds 1 to 15 add up to 100 * 120 = 12000; the sixteenth
    // finds no effect of lower priority and stays out, where a sixteenth channel would give 13600.
    EXPECT_EQ(Level(), 100 * (15 * 16 / 2));
}

TEST_F(ShooterSoundTest, HigherPriorityReplacesTheFirstOfTheLowest) {
    Start();
    for (int s = 1; s <= 17; ++s) WriteLevel(s, static_cast<int16_t>(100 * s));
    for (int s = 1; s <= 15; ++s) SfxPlay(s, 1600);
    const int all = 100 * (15 * 16 / 2);
    SfxPlay(16, 5000);
    EXPECT_EQ(Level(), all - 100 + 1600);
    // The first channel now stands at 5000, so the first of the lowest is the one with sound 2:
    // 13500 - 200 + 1700 = 15000.
    SfxPlay(17, 5000);
    EXPECT_EQ(Level(), all - 100 - 200 + 1600 + 1700);
    SfxPlay(1, 1600);  // gives way to nothing: all are at 1600 or above
    EXPECT_EQ(Level(), all - 100 - 200 + 1600 + 1700);
}

// Flag 1: the same sound may take its own channel back when no other gives way.
TEST_F(ShooterSoundTest, SameSoundFlagRestartsItsChannelWhenAllAreBusy) {
    Start();
    WriteRamp(20);
    for (int s = 1; s <= 14; ++s) WriteLevel(s, static_cast<int16_t>(10 * s));
    // The ramp and these fourteen fill all fifteen effect channels; the fillers' sum, 1050, is
    // taken off the mix to leave the ramp alone.
    const int fillers = 10 * (14 * 15 / 2);
    for (uint8_t flags : {uint8_t{0}, uint8_t{SOUND_MAY_REPLACE_SAME}}) {
        SCOPED_TRACE(flags);
        SoundPlayEffect(20, 0, 0, 0, 1000);
        for (int s = 1; s <= 14; ++s) SoundPlayEffect(s, 0, 0, 0, 1000);
        Listen(10);  // the ramp stands at 441
        SoundPlayEffect(20, 0, 0, flags, 1000);
        // Without the flag the new play is dropped and the old copy goes on at 441; with it the
        // channel is rewound and gives 0.
        EXPECT_EQ(Level() - fillers, flags ? 0 : 441);
        // Empties the channels for the next round, and for the part after the loop that needs a
        // free one.
        SoundShutdown();
        Start();
    }
    // With a free channel the second start takes it: both copies sound.
    SfxPlay(20, 1000);
    Listen(10);
    SfxPlay(20, 1000);
    const std::vector<int16_t> out = Listen(1);
    // Frames 0 and 1 of the left side: the old copy gives 441 and 442, the new one 0 and 1.
    EXPECT_EQ(out[0], 441 + 0);
    EXPECT_EQ(out[2], 442 + 1);
}

TEST_F(ShooterSoundTest, TopPriorityFlagReplacesAnyEffect) {
    Start();
    WriteRamp(20);
    for (int s = 1; s <= 15; ++s) WriteLevel(s, static_cast<int16_t>(10 * s));
    for (int s = 1; s <= 15; ++s) SoundPlayEffect(s, 0, 0, 0, 30000);
    const int fillers = 10 * (15 * 16 / 2);
    // Priority 0 against fifteen effects at 30000 gets no channel. The next play has the same
    // priority, so it is the flag that lets it in.
    SoundPlayEffect(20, 0, 0, 0, 0);
    EXPECT_EQ(Level(), fillers);
    SoundPlayEffect(20, 0, 0, SOUND_TOP_PRIORITY, 0);
    EXPECT_EQ(Level(), fillers - 10);  // sound 1 gave way; the ramp starts at 0
}

TEST_F(ShooterSoundTest, UpdateFlagRestartsOrLeavesTheChannelHoldingTheSound) {
    Start();
    WriteRamp(20);
    WriteLevel(21, 500);
    SoundPlayEffect(20, 0, 0, 0, 1000);
    Listen(10);

    // Still playing and not replaceable: nothing changes.
    SoundPlayEffect(20, 2000, -600, SOUND_UPDATE, 1000);
    std::vector<int16_t> out = Listen(1);
    // An unchanged 441 on both sides shows that the ramp was not rewound and that neither the pan
    // nor the volume was taken over.
    EXPECT_EQ(out[0], 441);
    EXPECT_EQ(out[1], 441);

    // Replaceable: rewound, with the new pan and volume, still playing.
    SoundPlayEffect(20, 2000, -600, SOUND_UPDATE | SOUND_MAY_REPLACE_SAME, 1000);
    out = Listen(1);
    for (int k = 0; k < 44; ++k) {
        // A pan of 2000 favours the right: the left loses 2000 hundredths of a decibel on top of
        // the volume, the right has the volume alone.
        EXPECT_EQ(out[2 * static_cast<size_t>(k)], Scaled(k, -600 - 2000)) << k;
        EXPECT_EQ(out[2 * static_cast<size_t>(k) + 1], Scaled(k, -600)) << k;
    }

    // A sound no channel holds is played as usual.
    SoundPlayEffect(21, 0, 0, SOUND_UPDATE, 1000);
    // The ramp still plays in its own channel and stands at 44 after the last listen; with its
    // share taken off, the right side leaves the new sound's 500.
    EXPECT_EQ(Listen(1)[1] - Scaled(44, -600), 500);
}

TEST_F(ShooterSoundTest, MissingOrBadSoundIsTriedAgainOnTheNextPlay) {
    Start();
    // No file exists for this sound yet.
    SfxPlay(7, 1000);
    EXPECT_EQ(Level(), 0);
    WriteBytes(7, BuildWav([] {
        WavLayout s;
        s.tag = 3;
        return s;
    }()));
    SfxPlay(7, 1000);
    EXPECT_EQ(Level(), 0);
    // The same number now has a good file, and it must play without a restart: neither failure may
    // be remembered.
    WriteLevel(7, 1234);
    SfxPlay(7, 1000);
    EXPECT_EQ(Level(), 1234);
}

TEST_F(ShooterSoundTest, MusicRestartsAtItsStoredVolumeAfterEnding) {
    Start();
    WriteLevel(kMusic, 10000, kRate / 50);  // 20 ms
    MusicPlay(kMusic);
    // With effects on, music starts 7 dB down, about 0.447 of full level, so 10000 comes out near
    // 4467.
    const int quiet = Scaled(10000, -700);
    EXPECT_EQ(Level(), quiet);
    MusicSetVolume(true);
    EXPECT_EQ(Level(), 10000);
    MusicPlay(kMusic);  // still playing: left as it is
    EXPECT_EQ(Level(), 10000);
    SoundUpdate();
    EXPECT_EQ(Level(), 10000);

    // The checks above used 4 ms of the 20, so this listen carries the music past its end.
    Listen(30);
    EXPECT_EQ(Level(), 0);  // ended
    // The update starts ended music again, at the volume stored by MusicPlay and not at the full
    // one set since.
    SoundUpdate();
    EXPECT_EQ(Level(), quiet);

    MusicStop();
    EXPECT_EQ(Level(), 0);
    // Music that was stopped, unlike music that ended, is not started by the update.
    SoundUpdate();
    EXPECT_EQ(Level(), 0);
    // The stop kept the sound's number, so resuming needs no argument.
    MusicResume();
    EXPECT_EQ(Level(), quiet);
}

TEST_F(ShooterSoundTest, SettingsGateEffectsAndMusic) {
    Start();
    WriteLevel(1, 1000);
    WriteLevel(kMusic, 10000);
    WriteLevel(kMusic + 1, 20000);

    g_options.soundOn = 0;
    SfxPlay(1, 1000);
    EXPECT_EQ(Level(), 0);
    MusicPlay(kMusic);  // with effects off the music plays at full volume
    EXPECT_EQ(Level(), 10000);
    MusicStop();

    g_options.soundOn = 1;
    g_options.musicOn = 0;
    // Nothing sounds while music is off, but the number is remembered: the resume that works below
    // gives the level of this sound, 20000, and not that of the one before.
    MusicPlay(kMusic + 1);
    EXPECT_EQ(Level(), 0);
    // Resuming obeys the setting as well.
    MusicResume();
    EXPECT_EQ(Level(), 0);
    g_options.musicOn = 1;
    MusicResume();
    EXPECT_EQ(Level(), Scaled(20000, -700));
    MusicSetVolume(true);
    EXPECT_EQ(Level(), 20000);
    MusicSetVolume(false);
    EXPECT_EQ(Level(), Scaled(20000, -700));
}

// A duplicate that cannot be made leaves its channel empty, and a later play
// makes the duplicate once a slot is free.
TEST_F(ShooterSoundTest, FullBufferTableLeavesAnEmptyChannel) {
    Start(2);  // the sound map has as many entries: sounds 0 and 1
    WriteLevel(1, 10000);
    MusicPlay(1);  // slot 0 the master copy, slot 1 the music's duplicate
    const int quiet = Scaled(10000, -700);
    // The effect would need a third slot for its duplicate, so only the music is heard.
    SfxPlay(1, 1000);
    EXPECT_EQ(Level(), quiet);
    // Its channel is marked with the sound but has no buffer. Restarting it, and the update after
    // it, must cope with that and leave the music alone.
    SoundPlayEffect(1, 0, 0, SOUND_UPDATE | SOUND_MAY_REPLACE_SAME, 1000);
    SoundUpdate();
    EXPECT_EQ(Level(), quiet);

    MusicStop();  // frees slot 1
    EXPECT_EQ(Level(), 0);
    SfxPlay(1, 1000);
    EXPECT_EQ(Level(), 10000);
    // Finds the channel that the last play filled and restarts it at the new volume; a second copy
    // would show as a higher level.
    SoundPlayEffect(1, 0, -600, SOUND_UPDATE | SOUND_MAY_REPLACE_SAME, 1000);
    EXPECT_EQ(Level(), Scaled(10000, -600));
}

// An effect and the music through the channels: the output holds both
// tones, the music at 10^(-700/2000) of the effect's strength.
TEST_F(ShooterSoundTest, EffectAndMusicMix) {
    Start();
    constexpr double kPi = 3.14159265358979323846;
    // Low enough that both tones together, at most about 11600, stay clear of the 16-bit limit.
    constexpr int kAmplitude = 8000;
    const auto tone = [&](double hz, int channels) {
        std::vector<int16_t> samples;
        for (int i = 0; i < kRate / 2; ++i)
            for (int c = 0; c < channels; ++c)
                samples.push_back(static_cast<int16_t>(std::lround(kAmplitude * std::sin(2 * kPi * hz * i / kRate))));
        return Pcm16(samples);
    };
    WriteWav(1, 1, 16, kRate, tone(1000, 1));
    WriteWav(kMusic, 2, 16, kRate, tone(500, 2));
    MusicPlay(kMusic);
    SfxPlay(1, 1000);
    const std::vector<int16_t> out = Listen(100);  // 4410 frames: whole periods of both tones
    ASSERT_EQ(out.size(), 2u * 4410);

    // The amplitude of one frequency on one side: the output is multiplied by a cosine and a sine
    // and summed, hypot makes the phase irrelevant, and 2 / 4410 scales the sum to a peak value.
    // Over whole periods the other tone cancels out.
    const auto strength = [&](double hz, int side) {
        double re = 0, im = 0;
        for (size_t n = 0; n < 4410; ++n) {
            re += out[2 * n + static_cast<size_t>(side)] * std::cos(2 * kPi * hz * static_cast<double>(n) / kRate);
            im += out[2 * n + static_cast<size_t>(side)] * std::sin(2 * kPi * hz * static_cast<double>(n) / kRate);
        }
        return 2 * std::hypot(re, im) / 4410;
    };
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        EXPECT_NEAR(strength(1000, side), kAmplitude, kAmplitude * 0.002);
        // 8000 * 0.447 is about 3573, with 16 allowed either way.
        EXPECT_NEAR(strength(500, side), kAmplitude * std::pow(10.0, -700 / 2000.0), kAmplitude * 0.002);
        // Neither file has a tone at 1500 Hz, the sum of the two; distortion in the mix could put
        // one there.
        EXPECT_LT(strength(1500, side), kAmplitude * 0.002);
    }
}

}  // namespace
