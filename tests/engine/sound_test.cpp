/*
 * Drives the sound module against a headless host and checks what a game would see and hear:
 * settings, menu marks, buffers, single effects and a streamed wave. A test writes its input files
 * to the scratch folder, calls start_sound(), acts through module functions or window messages,
 * and then reads zq_sound_state, the game's own variables, the error code or the captured samples.
 * Playback is moved on with host_.sleep_us(), so a check on a play position or a finished effect
 * depends on the sleeps before it. The error code holds just the last error raised, so it is
 * overwritten first where a leftover one could mislead a check.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/sound_fixture.h"
#include "sound_mixer.h"

namespace {

// Opens in binary so that the CR LF pairs the settings writer must produce reach the comparison
// unchanged. A file that cannot be opened gives an empty string, which then fails the caller's
// comparison.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The current error of the sound module, or -1 when another module (or
// none) raised the last one.
s32 sound_code() {
    const char* name = zq_error_module_name(zq_error_current_module());
    // The null test has to come first, because building a std::string from a null pointer is
    // undefined.
    return name && std::string(name) == "Sound" ? zq_error_current_code() : -1;
}

// Takes the bytes by value, so the caller's copy stays intact, and overwrites four of them in the
// machine's byte order. There is no range check: offset + 4 must not exceed the size.
std::vector<uint8_t> patched(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

// Status bits of a buffer; 0 means stopped. The value starts at 0, so a call that writes nothing
// also reads as stopped.
DWORD status_of(DirectSoundBuffer* buffer) {
    DWORD status = 0;
    buffer->GetStatus(&status);
    return status;
}

// Play cursor in bytes from the start of the buffer. DirectSound lets a caller pass null for the
// cursor it does not want, here the write cursor.
DWORD position_of(DirectSoundBuffer* buffer) {
    DWORD play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    return play;
}

}  // namespace

// ---------------------------------------------------------------- settings

TEST_F(SoundTest, SettingsLoadThroughTheSettersInTableOrder) {
    // The wanted values stand in the order digital music, effects, music volume, sound volume,
    // interpolation.
    struct Case {
        const char* ini;
        ZQ_SOUND_SETTINGS want;
    };
    // A key that is absent or has an empty value leaves the game's value alone, as MusicVolume=
    // does with 75. Volumes are clamped to 0..100, so 150 becomes 100 and -3 becomes 0. An
    // interpolation of 5 is not one of the qualities 0, 4 and 8 and falls to 0.
    const Case cases[] = {
        {"[Other]\r\nMusicVolume=10\r\n", {1, 1, 75, 75, 4}},  // no [Sound]: the game's values
        {"[Sound]\r\nInterpolation=5\r\n", {1, 1, 75, 75, 0}},
        {"[Sound]\r\nInterpolation=8\r\nDigitalMusic=0\r\n", {0, 1, 75, 75, 8}},
        {"[Sound]\r\nMusicVolume=150\r\nSoundVolume=-3\r\n", {1, 1, 100, 0, 4}},
        {"[Sound]\r\nMusicVolume=\r\nSoundEffects=0\r\nSoundVolume=1\r\n", {1, 0, 75, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        write_text(scratch_.file("game.ini"), c.ini);
        // Starting writes the loaded settings back into these variables, so they are reset each
        // round. Otherwise DigitalMusic=0 from the third case would still be in force in the
        // fourth, which has no such key.
        digital_music_ = sound_effects_ = 1;
        music_volume_ = sound_volume_ = 75;
        interpolation_ = 4;
        ASSERT_EQ(start_sound(), 1);
        const ZQ_SOUND_SETTINGS& got = zq_sound_state.settings;
        EXPECT_EQ(got.digital_music, c.want.digital_music);
        EXPECT_EQ(got.sound_effects, c.want.sound_effects);
        EXPECT_EQ(got.music_volume, c.want.music_volume);
        EXPECT_EQ(got.sound_volume, c.want.sound_volume);
        EXPECT_EQ(got.interpolation, c.want.interpolation);
        // Written back to the game and shown in the menu.
        EXPECT_EQ(digital_music_, c.want.digital_music);
        EXPECT_EQ(sound_effects_, c.want.sound_effects);
        EXPECT_EQ(music_volume_, c.want.music_volume);
        EXPECT_EQ(sound_volume_, c.want.sound_volume);
        EXPECT_EQ(interpolation_, c.want.interpolation);
        // No activation message has been sent, so starting the module must not mark the game as
        // active.
        EXPECT_EQ(active_, 0);
        EXPECT_EQ(checked(ZQ_CMD_DIGITAL_MUSIC), c.want.digital_music != 0);
        EXPECT_EQ(checked(ZQ_CMD_SOUND_EFFECTS), c.want.sound_effects != 0);
        EXPECT_EQ(checked(ZQ_CMD_QUALITY_0), c.want.interpolation == 0);
        EXPECT_EQ(checked(ZQ_CMD_QUALITY_4), c.want.interpolation == 4);
        EXPECT_EQ(checked(ZQ_CMD_QUALITY_8), c.want.interpolation == 8);
        // Stopping ends the round, so that the next start loads the next settings text afresh.
        EXPECT_EQ(stop_sound(), 1);
    }
}

// One value is changed by a setter and one by a toggle; the other three must come out as the game
// supplied them. The whole text is compared, which also fixes the key order and the CR LF line
// ends.
TEST_F(SoundTest, DeinitWritesTheFiveKeys) {
    ASSERT_EQ(start_sound(), 1);
    zq_sound_set_music_volume(40);
    zq_sound_toggle_effects();
    EXPECT_EQ(stop_sound(), 1);
    EXPECT_EQ(read_file(scratch_.file("game.ini")),
              "[Sound]\r\nDigitalMusic=1\r\nSoundEffects=0\r\nMusicVolume=40\r\nSoundVolume=75\r\n"
              "Interpolation=4\r\n");
}

TEST_F(SoundTest, DeviceIsProbedAndTheStreamAndRingAreMade) {
    ASSERT_EQ(start_sound(), 1);
    const ZQ_SOUND_STATE& s = zq_sound_state;
    EXPECT_EQ(s.bits, 16);
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.rate_low, 11025u);
    EXPECT_EQ(s.rate_high, 44100u);
    ASSERT_NE(s.stream, nullptr);
    WAVEFORMATEX format{};
    s.stream->GetFormat(&format, sizeof format, nullptr);
    EXPECT_EQ(format.nSamplesPerSec, 44100u);
    // The ring is as long as the stream's byte rate, so it holds exactly one second of sound.
    EXPECT_EQ(format.nAvgBytesPerSec, ZQ_SOUND_RING_BYTES);
    ASSERT_NE(s.ring, nullptr);
    // The first and last bytes stand for the whole ring, which must start as silence: zero is the
    // resting level of 16-bit samples.
    EXPECT_EQ(s.ring[0], 0);
    EXPECT_EQ(s.ring[ZQ_SOUND_RING_BYTES - 1], 0);
}

// ---------------------------------------------------------------- messages

TEST_F(SoundTest, KeysAndMenuCommandsChangeTheSettingsAndTheirMarks) {
    ASSERT_EQ(start_sound(), 1);
    send(WM_KEYDOWN, VK_F3);
    EXPECT_EQ(zq_sound_state.settings.sound_effects, 1) << "F3 only posts the command";
    // Delivers the posted menu command. Up to this point the key press has changed nothing.
    pump();
    EXPECT_EQ(zq_sound_state.settings.sound_effects, 0);
    EXPECT_EQ(sound_effects_, 0);
    EXPECT_FALSE(checked(ZQ_CMD_SOUND_EFFECTS));

    send(WM_KEYDOWN, VK_F2);
    pump();
    EXPECT_EQ(digital_music_, 0);
    EXPECT_FALSE(checked(ZQ_CMD_DIGITAL_MUSIC));

    struct Case {
        WPARAM command;
        s32 quality;
    };
    // The last case expects 4 because the case before it set 4, so the order of the list matters.
    for (const Case& c : {Case{ZQ_CMD_QUALITY_8, 8}, Case{ZQ_CMD_QUALITY_0, 0}, Case{ZQ_CMD_QUALITY_4, 4},
                          Case{0x1C73D, 4}}) {  // the whole wParam is compared
        send(WM_COMMAND, c.command);
        EXPECT_EQ(interpolation_, c.quality);
        EXPECT_EQ(checked(ZQ_CMD_QUALITY_8), c.quality == 8);
        EXPECT_EQ(checked(ZQ_CMD_QUALITY_4), c.quality == 4);
    }
}

// Replacing the menu bar must not lose the marks. Music is switched off first, so one mark has to
// be clear while two others are set, and a bar with uniform marks would fail.
TEST_F(SoundTest, AMenuBarLoadedLaterGetsItsMarks) {
    ASSERT_EQ(start_sound(), 1);
    zq_sound_toggle_music();
    HMENU old = GetMenu(window_);
    SetMenu(window_, make_menu_bar());
    // SetMenu does not destroy the bar it replaces, so the old handle is fetched beforehand and
    // destroyed here.
    DestroyMenu(old);
    // WM_NULL asks for nothing by itself; passing any message through the window is enough for the
    // new bar to be noticed and marked.
    send(WM_NULL, 0);
    EXPECT_FALSE(checked(ZQ_CMD_DIGITAL_MUSIC));
    EXPECT_TRUE(checked(ZQ_CMD_SOUND_EFFECTS));
    EXPECT_TRUE(checked(ZQ_CMD_QUALITY_4));
}

TEST_F(SoundTest, ActivationStopsAndPlaysTheStream) {
    ASSERT_EQ(start_sound(), 1);
    DirectSoundBuffer* stream = zq_sound_state.stream;
    send(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_EQ(active_, 1);
    EXPECT_EQ(status_of(stream), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // Lets 100 ms play, so the cursor has left 0 and a resumed stream can be told from one that
    // started over.
    host_.sleep_us(100000);
    send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(active_, 0);
    EXPECT_EQ(status_of(stream), 0u);
    const DWORD where = position_of(stream);
    EXPECT_GT(where, 0u);
    send(WM_ACTIVATE, WA_CLICKACTIVE);
    // The module keeps the activation value itself and not just yes or no: WA_CLICKACTIVE is 2.
    EXPECT_EQ(zq_sound_state.active, 2);
    EXPECT_EQ(position_of(stream), where) << "play resumes where the stream stood";
}

// ---------------------------------------------------------------- effects

TEST_F(SoundTest, EffectVolumeIsHeardAtTheSettingsAttenuation) {
    struct Case {
        s32 sound_volume;
        s32 hundredths_db;
    };
    const Case cases[] = {{100, 0}, {75, -1300}, {1, -5000}, {0, -5000}};
    // Both bytes of each sample are 0x3E, so every sample is 0x3E3E, or 15934. At 44100 samples a
    // second, 100 ms are 4410 samples of two bytes, the 8820 bytes below. The rate is that of the
    // output, so the level is heard without resampling.
    WavLayout layout;  // 100 ms of 0x3E3E
    layout.rate = 44100;
    layout.bits = 16;
    layout.data_bytes = 8820;
    layout.fill = 0x3E;
    write_wav("flat.wav", wav_bytes(layout));
    ASSERT_EQ(start_sound(), 1);
    ZQ_SOUND* sound = zq_sound_create("flat.wav");
    ASSERT_NE(sound, nullptr);
    host_.set_audio_capture(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound_volume);
        EXPECT_EQ(zq_sound_effect_volume(c.sound_volume), c.hundredths_db);
        zq_sound_set_effects_volume(c.sound_volume);
        // Drops what the previous volume produced, so that the sample checked below belongs to
        // this round.
        host_.clear_captured_audio();
        ASSERT_EQ(zq_sound_play(sound, 0, 0), 1);
        // 20 ms are 882 frames, enough to reach sample 100 and well inside the 100 ms wave.
        host_.sleep_us(20000);
        // Hundredths of a decibel become an amplitude factor by 10^(x/2000). For volume 75,
        // 10^(-0.65) is about 0.224, so 15934 becomes about 3567. Volumes 1 and 0 both give
        // 10^(-2.5), about 50: volume 0 is very quiet, not silent.
        const double expected = 0x3E3E * std::pow(10.0, c.hundredths_db / 2000.0);
        ASSERT_FALSE(host_.captured_audio().empty());
        EXPECT_NEAR(host_.captured_audio()[100], expected, 2.0);
    }
    EXPECT_EQ(zq_sound_destroy(sound), 1);
}

TEST_F(SoundTest, PlayRestartsAndOnlyAOneShotCountsAsPlaying) {
    WavLayout layout;
    layout.data_bytes = 22050;  // one second
    write_wav("one.wav", wav_bytes(layout));
    ASSERT_EQ(start_sound(), 1);
    ZQ_SOUND* sound = zq_sound_create("one.wav");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->fmt.wBitsPerSample, 8);
    EXPECT_EQ(sound->fmt.nSamplesPerSec, 22050u);
    EXPECT_EQ(sound->desc.dwFlags, 0xE2u);
    EXPECT_EQ(zq_sound_is_playing(sound), 0);
    ASSERT_EQ(zq_sound_play(sound, 0, 0), 1);
    EXPECT_EQ(zq_sound_is_playing(sound), 1);
    // Half a second at 22050 one-byte samples a second is about 11025 bytes, so the bound of 10000
    // leaves some margin.
    host_.sleep_us(500000);
    EXPECT_GT(position_of(sound->buffer), 10000u);
    // Played again without a stop in between: the cursor must return to 0 instead of carrying on.
    ASSERT_EQ(zq_sound_play(sound, 0, 0), 1);
    EXPECT_EQ(position_of(sound->buffer), 0u);
    ASSERT_EQ(zq_sound_play(sound, 0, 1), 1);
    EXPECT_EQ(zq_sound_is_playing(sound), 0) << "a looping buffer is not exactly PLAYING";
    EXPECT_EQ(zq_sound_stop(sound), 1);

    // With effects off nothing plays and no code is raised.
    zq_sound_toggle_effects();
    // Replaces the last error with one that belongs to no module, so sound_code() gives -1 unless
    // the next call raises a sound error.
    zq_error_report(-1, nullptr, 0);
    EXPECT_EQ(zq_sound_play(sound, 0, 0), 0);
    EXPECT_EQ(sound_code(), -1);
    EXPECT_EQ(status_of(sound->buffer), 0u);
    EXPECT_EQ(zq_sound_destroy(sound), 1);

    // Null records and records without a buffer.
    zq_sound_toggle_effects();
    // A zeroed record has no buffer. It must be refused with a code of its own, different from the
    // one for a null pointer.
    ZQ_SOUND empty{};
    struct Case {
        ZQ_SOUND* sound;
        s32 code;
    };
    for (const Case& c : {Case{nullptr, 3}, Case{&empty, 7}}) {
        EXPECT_EQ(zq_sound_play(c.sound, 0, 0), 0);
        EXPECT_EQ(sound_code(), c.code);
        EXPECT_EQ(zq_sound_stop(c.sound), 0);
        EXPECT_EQ(zq_sound_set_volume(c.sound, 0), 0);
        EXPECT_EQ(zq_sound_is_playing(c.sound), 0);
        EXPECT_EQ(zq_sound_destroy(c.sound), 0);
        // Checked again after the last call, destroy, which must leave the same code as play did.
        EXPECT_EQ(sound_code(), c.code);
    }
}

TEST_F(SoundTest, TheWaveReaderTakesOnlyItsOwnLayout) {
    // Builds a default wave with one change applied, so a case differs from a loadable file just
    // in the point it names.
    auto with = [](auto change) {
        WavLayout layout;
        change(layout);
        return wav_bytes(layout);
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Codes from 19 up come from the wave reader; the 14 in this table is raised by
        // zq_sound_create itself.
        s32 code;  // 0: loads
        u32 pcm_size;
    };
    // With 102 bytes present, 5000 declared and frames of 4 bytes, the size is cut to the 25 whole
    // frames that exist, 100 bytes. The patched case overwrites offset 16, the size field of the
    // format chunk. The block align case has 99 data bytes, a whole number of 3-byte blocks, so
    // the alignment alone is at fault. The LIST text is given its length because it contains zero
    // bytes that would end a plain literal.
    const Case cases[] = {
        {"8-bit mono", with([](WavLayout&) {}), 0, 100},
        {"18-byte format chunk", with([](WavLayout& w) { w.fmt_size = 18; w.bits = 16; w.channels = 2; }), 0, 100},
        {"data size past the end, in whole frames",
         with([](WavLayout& w) { w.bits = 16; w.channels = 2; w.data_bytes = 102; w.declared = 5000; }), 0, 100},
        {"LIST before data", with([](WavLayout& w) { w.between = std::string("LIST\4\0\0\0INFO", 12); }), 23, 0},
        {"no data chunk", with([](WavLayout& w) { w.between = "junk"; w.data_bytes = 0; }), 23, 0},
        {"format chunk past the end", patched(with([](WavLayout&) {}), 16, 100000), 23, 0},
        {"not RIFF", with([](WavLayout& w) { w.riff = "RIFX"; }), 20, 0},
        {"not WAVE", with([](WavLayout& w) { w.wave = "AVI "; }), 21, 0},
        {"fact before fmt", with([](WavLayout& w) { w.first = "fact"; }), 21, 0},
        {"float", with([](WavLayout& w) { w.tag = 3; w.bits = 32; }), 22, 0},
        {"three channels", with([](WavLayout& w) { w.channels = 3; }), 14, 0},
        {"24 bits", with([](WavLayout& w) { w.bits = 24; }), 14, 0},
        {"inconsistent block align", with([](WavLayout& w) { w.block_align = 3; w.data_bytes = 99; }), 14, 0},
        {"no data", with([](WavLayout& w) { w.data_bytes = 0; }), 14, 0},
        {"truncated header", {'R', 'I', 'F', 'F', 0, 0}, 20, 0},
    };
    ASSERT_EQ(start_sound(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_wav("t.wav", c.bytes);
        zq_error_report(-1, nullptr, 0);
        ZQ_SOUND* sound = zq_sound_create("t.wav");
        if (c.code == 0) {
            ASSERT_NE(sound, nullptr);
            EXPECT_EQ(sound->pcm_size, c.pcm_size);
            EXPECT_EQ(zq_sound_destroy(sound), 1);
            continue;
        }
        EXPECT_EQ(sound, nullptr);
        // The reader's own codes stand behind the load's 11.
        EXPECT_EQ(sound_code(), c.code >= 19 ? 11 : c.code);
        ZQ_SOUND record{};
        std::strcpy(record.name, "t.wav");
        // zq_sound_create covers the reader's code with 11, so the reader is called directly on a
        // hand-made record to see the code beneath.
        if (c.code >= 19) {
            EXPECT_EQ(zq_sound_load_wave(&record), 0);
            EXPECT_EQ(sound_code(), c.code);
        }
    }
    EXPECT_EQ(zq_sound_create("missing.wav"), nullptr);
    ZQ_SOUND record{};
    std::strcpy(record.name, "missing.wav");
    EXPECT_EQ(zq_sound_load_wave(&record), 0);
    EXPECT_EQ(sound_code(), 19);
    EXPECT_EQ(zq_sound_create(std::string(128, 'a').c_str()), nullptr);
    EXPECT_EQ(sound_code(), 19);
}

// ---------------------------------------------------------------- no device

class NoAudioHost : public host::HeadlessHost {
public:
    // Fails just the opening of the audio device. The rest is inherited, so message boxes are
    // still recorded and can be counted.
    host::AudioOpen open_audio(host::AudioCallback, void*) override { return host::AudioOpen::Failed; }
};

TEST_F(SoundTest, WithoutADeviceEveryCallIsHarmless) {
    NoAudioHost no_audio;
    struct Case {
        host::HeadlessHost* host;
        ZQ_DISPLAY_CONFIG* display;  // null: no main window
        const char* box;
    };
    // Two different failures of the start: no audio device at all, and a working device without a
    // main window to set the cooperative level on.
    for (const Case& c : {Case{&no_audio, &display_config_, "DirectSoundCreate failed"},
                          Case{&host_, nullptr, "SetCooperativeLevel failed"}}) {
        SCOPED_TRACE(c.box);
        // The host and the display configuration are globals. Both are put back before the second
        // start, which also ends the use of no_audio before it goes out of scope.
        host::set_for_tests(c.host);
        zq_display_state.config = c.display;
        const size_t boxes_before = c.host->boxes().size();
        write_wav("ok.wav", wav_bytes(WavLayout{}));
        EXPECT_EQ(start_sound(), 0);
        ASSERT_EQ(c.host->boxes().size(), boxes_before + 1);
        EXPECT_EQ(c.host->boxes().back().title, "Terminating");
        EXPECT_EQ(c.host->boxes().back().text, c.box);
        // The wave is a good one, so code 16 comes from the missing device and not from the file.
        EXPECT_EQ(zq_sound_create("ok.wav"), nullptr);
        EXPECT_EQ(sound_code(), 16);
        send(WM_ACTIVATE, WA_ACTIVE);
        send(WM_ACTIVATE, WA_INACTIVE);
        send(WM_COMMAND, ZQ_CMD_QUALITY_8);
        zq_sound_set_music_volume(10);
        EXPECT_EQ(stop_sound(), 0);
        // Only the failed start may show a box; the messages and calls since then must stay quiet.
        EXPECT_EQ(c.host->boxes().size(), boxes_before + 1);
        // The device was given back: the next start finds it free.
        host::set_for_tests(&host_);
        zq_display_state.config = &display_config_;
        EXPECT_EQ(start_sound(), 1);
        EXPECT_EQ(stop_sound(), 1);
    }
}

// ---------------------------------------------------------------- library operations

TEST_F(SoundTest, CreateBufferMakesOneSecondOfTheDeviceFormat) {
    ASSERT_EQ(start_sound(), 1);
    DirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(create_buffer(&buffer), 1);
    ASSERT_NE(buffer, nullptr);
    WAVEFORMATEX format{};
    ASSERT_EQ(buffer->GetFormat(&format, sizeof format, nullptr), DS_OK);
    // These values hang together: 44100 frames a second of 2 channels with 2 bytes each make
    // 176400 bytes a second.
    EXPECT_EQ(format.nAvgBytesPerSec, ZQ_SOUND_RING_BYTES);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.wBitsPerSample, 16);
    buffer->Release();
    EXPECT_EQ(stop_sound(), 1);
    const size_t boxes_before = host_.boxes().size();
    // buffer still holds the pointer released above, so the null check below proves that a failed
    // call clears it.
    EXPECT_EQ(create_buffer(&buffer), 0);
    EXPECT_EQ(buffer, nullptr);
    ASSERT_EQ(host_.boxes().size(), boxes_before + 1);
    EXPECT_EQ(host_.boxes().back().title, "Terminating");
    EXPECT_EQ(host_.boxes().back().text, "m_pDirectSoundObj is NULL in create_buffer()");
}

TEST_F(SoundTest, AnEffectPlayedOnceIsReleasedWhenItHasFinished) {
    ASSERT_EQ(start_sound(), 1);
    write_wav("short.wav", wav_bytes(WavLayout{}));  // 100 bytes: under 5 ms
    // Taken after the start, so the module's own memory is in the figure and any difference comes
    // from effects.
    const s32 before = zq_mem_total();
    // Zero means success here, the reverse of zq_sound_play. No host time passes in the loop, so
    // none of the 32 is released, short as they are.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(zq_sound_play_once("short.wav"), 0) << i;
    EXPECT_GT(zq_mem_total(), before);
    EXPECT_EQ(zq_sound_play_once("short.wav"), 1) << "32 already sounding";
    EXPECT_EQ(sound_code(), ZQ_SOUND_ERR_STACK_OVERFLOW);
    EXPECT_EQ(zq_sound_play_once("missing.wav"), 1);
    host_.sleep_us(250000);
    EXPECT_EQ(zq_mem_total(), before) << "all released by the poll";
    EXPECT_EQ(zq_sound_play_once("short.wav"), 0);
    zq_sound_toggle_effects();
    EXPECT_EQ(zq_sound_play_once("short.wav"), 1) << "effects off";
    // The last effect that did start is still held, since no host time has passed for the poll to
    // release it.
    EXPECT_GT(zq_mem_total(), before);
    EXPECT_EQ(stop_sound(), 1) << "the one still held is released at shut-down (the fixture checks)";
}

// Three seconds of a steady level streamed through the 1.2-second buffer:
// heard for three seconds, then silence, and the stream lets go.
TEST_F(SoundTest, AWaveStreamPlaysTheWholeFileThenStops) {
    ASSERT_EQ(start_sound(), 1);
    WavLayout layout;
    layout.data_bytes = 3 * 22050;
    // Silence is 0x80 in 8-bit waves, so 0xC0 gives a steady level that the loop below can tell
    // from it.
    layout.fill = 0xC0;
    write_wav("long.wav", wav_bytes(layout));
    zq_wave_stream_start("missing.wav");
    EXPECT_FALSE(zq_wave_stream_playing());
    host_.set_audio_capture(true);
    zq_wave_stream_start("long.wav");
    EXPECT_TRUE(zq_wave_stream_playing());
    // Three seconds of file and at most 1.2 seconds of buffer fit into five, with time left over
    // to show the silence afterwards.
    host_.sleep_us(5000000);
    EXPECT_FALSE(zq_wave_stream_playing()) << "ended after the file";
    const std::vector<int16_t>& heard = host_.captured_audio();
    // Captured samples are interleaved stereo, so five seconds are 2 * 220500 values.
    ASSERT_GE(heard.size(), 2u * 44100 * 5);
    size_t loud_frames = 0, last_loud = 0;
    // The left sample of each frame decides. The count shows how much was heard, and the last
    // index shows when it ended.
    for (size_t f = 0; f < heard.size() / 2; ++f) {
        if (heard[2 * f] != 0) {
            ++loud_frames;
            last_loud = f;
        }
    }
    // 132300 frames are expected, give or take 441, which is 10 ms.
    EXPECT_NEAR(double(loud_frames), 3.0 * 44100, 0.01 * 44100);
    EXPECT_LT(last_loud, 3.1 * 44100) << "no part of the buffer played twice";
    EXPECT_EQ(stop_sound(), 1);
}
