// WAV files that nobody in this project wrote: the system's test sounds load
// and play resampled; Python's test files, with a LIST chunk before "data",
// and sox's float and mu-law files are refused with the reader's codes.
#include <cstdlib>
#include <filesystem>

#include "engine/sound_fixture.h"

namespace fs = std::filesystem;

namespace {

s32 sound_code() {
    const char* name = zq_error_module_name(zq_error_current_module());
    return name && std::string(name) == "Sound" ? zq_error_current_code() : -1;
}

// The reader's code for a file copied into the scratch folder; 0 when it loads.
s32 reader_code(const std::string& name) {
    ZQ_SOUND record{};
    std::strcpy(record.name, name.c_str());
    zq_error_report(-1, nullptr, 0);
    if (!zq_sound_load_wave(&record)) return sound_code();
    zq_mem_free(record.pcm);
    return 0;
}

}  // namespace

TEST_F(SoundTest, SystemTestSoundsLoadAndPlayResampled) {
    const fs::path folder = "/usr/share/sounds/alsa";
    if (!fs::exists(folder / "Front_Center.wav")) GTEST_SKIP() << "alsa-utils is not installed";
    ASSERT_EQ(start_sound(), 1);
    host_.set_audio_capture(true);
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        fs::copy_file(entry.path(), scratch_.file("s.wav"), fs::copy_options::overwrite_existing);
        ZQ_SOUND* sound = zq_sound_create("s.wav");
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->fmt.nSamplesPerSec, 48000u);
        EXPECT_EQ(sound->fmt.wBitsPerSample, 16);
        host_.clear_captured_audio();
        ASSERT_EQ(zq_sound_play(sound, 0, 0), 1);
        host_.sleep_us(500000);
        // 0.5 s of 44100 Hz output is 24000 frames of 48000 Hz mono 16-bit.
        DWORD position = 0;
        sound->buffer->GetCurrentPosition(&position, nullptr);
        EXPECT_NEAR(double(position), 48000.0, 4.0);
        int loud = 0;
        for (int16_t sample : host_.captured_audio()) loud += sample != 0;
        EXPECT_GT(loud, 1000);
        EXPECT_EQ(zq_sound_destroy(sound), 1);
    }
    EXPECT_EQ(files, 9);
}

TEST_F(SoundTest, PythonTestFilesWithAListChunkAreRefused) {
    const fs::path folder = "/usr/lib/python3.11/test/audiodata";
    if (!fs::exists(folder / "pluck-pcm8.wav")) GTEST_SKIP() << "Python's test suite is not installed";
    ASSERT_EQ(start_sound(), 1);
    for (const char* name : {"pluck-pcm8.wav", "pluck-pcm16.wav", "pluck-pcm24.wav", "pluck-pcm32.wav"}) {
        SCOPED_TRACE(name);
        fs::copy_file(folder / name, scratch_.file(name));
        EXPECT_EQ(reader_code(name), 23);
        EXPECT_EQ(zq_sound_create(name), nullptr);
        EXPECT_EQ(sound_code(), 11);
    }
    // A tiny file of the accepted layout loads.
    fs::copy_file("/usr/lib/python3.11/test/sndhdrdata/sndhdr.wav", scratch_.file("tiny.wav"));
    ZQ_SOUND* tiny = zq_sound_create("tiny.wav");
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->pcm_size, 20u);
    EXPECT_EQ(tiny->fmt.nChannels, 2);
    EXPECT_EQ(zq_sound_destroy(tiny), 1);
}

TEST_F(SoundTest, SoxFloatAndMuLawFilesAreNotPcm) {
    if (std::system("sox --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    ASSERT_EQ(start_sound(), 1);
    struct Case {
        const char* name;
        const char* encoding;
    };
    for (const Case& c : {Case{"float.wav", "-e floating-point -b 32"}, Case{"ulaw.wav", "-e u-law"}}) {
        SCOPED_TRACE(c.name);
        const std::string command = std::string("sox -n -r 22050 -c 1 ") + c.encoding + " '" +
                                    scratch_.file(c.name) + "' synth 0.1 sine 440";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(reader_code(c.name), 22);
    }
}
