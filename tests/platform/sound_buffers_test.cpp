/*
 * Tests a DirectSound look-alike by acting as the audio device: buffers are created, filled and
 * played through the API, then the test pulls mixed frames and compares samples, cursors and
 * status with worked-out values. Output is 16-bit stereo at 44100 frames a second, and a buffer's
 * position moves only when frames are pulled, so results don't depend on timing. The fixture
 * installs a host, opens the one device and releases buffers, device and host in that order. The
 * device tests do without the fixture, because they check opening, closing and use after release
 * themselves.
 */
#include "sound_buffers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>
#include <vector>

#include "fake_host.h"
#include "host_headless.h"

namespace {

// A host whose audio callback the test pulls by hand, an exact number of
// frames at a time.
class PullHost : public RealClockFakeHost {
public:
    // What the next open_audio answers; set it before DirectSoundCreate to play a missing or
    // silent device.
    host::AudioOpen open_result = host::AudioOpen::Device;
    // Null while no stream is open, which lets a test see that the device was closed.
    host::AudioCallback cb = nullptr;
    int closes = 0;

    // The callback is kept for a Silent open as well as for a real one. The user pointer is
    // dropped and pull passes null in its place, so these tests rely on a callback that doesn't
    // need it.
    host::AudioOpen open_audio(host::AudioCallback callback, void*) override {
        if (open_result != host::AudioOpen::Failed) cb = callback;
        return open_result;
    }
    void close_audio() override {
        cb = nullptr;
        ++closes;
    }
    // Interleaved stereo; empty when no stream is open.
    std::vector<int16_t> pull(int frames) {
        // Two samples a frame, zeroed beforehand: without a callback the caller gets plain silence
        // of the full length.
        std::vector<int16_t> out(2 * static_cast<size_t>(frames), 0);
        if (cb) cb(out.data(), frames, nullptr);
        return out;
    }
};

const HWND kWindow = reinterpret_cast<HWND>(1);
// Turns on all three controls, since a buffer made without a control's flag refuses the calls that
// belong to it.
constexpr DWORD kEffectFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

WAVEFORMATEX pcm_format(DWORD rate, WORD bits, WORD channels) {
    // The derived fields agree with each other, as a valid PCM format needs: 22050 Hz, 16 bits,
    // stereo gives a block of 4 bytes and 88200 bytes a second. Tests of bad formats spoil one
    // field afterwards.
    const WORD block = static_cast<WORD>(channels * bits / 8);
    return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * block, block, bits, 0};
}

// Gives each test a fresh host and device. made_ holds one reference for each buffer in it, which
// TearDown gives back, so a test that releases such a buffer itself must first take it out of
// made_.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        ASSERT_EQ(DirectSoundCreate(nullptr, &ds_, nullptr), DS_OK);
        ASSERT_EQ(ds_->SetCooperativeLevel(kWindow, DSSCL_PRIORITY), DS_OK);
    }
    void TearDown() override {
        // Buffers go before the device, since releasing the device would detach those still alive.
        for (DirectSoundBuffer* b : made_) b->Release();
        if (ds_) ds_->Release();
        host::set_for_tests(nullptr);
    }

    // Returns null when creation fails. EXPECT is used because ASSERT returns without a value and
    // so can't stand in a function that has a result.
    DirectSoundBuffer* make(DWORD rate, WORD bits, WORD channels, DWORD bytes, DWORD flags = kEffectFlags) {
        WAVEFORMATEX fmt = pcm_format(rate, bits, channels);
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), flags, bytes, 0, &fmt};
        DirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
        if (b) made_.push_back(b);
        return b;
    }

    // A 16-bit buffer holding `samples` (interleaved when stereo).
    DirectSoundBuffer* make16(DWORD rate, WORD channels, const std::vector<int16_t>& samples) {
        DirectSoundBuffer* b = make(rate, 16, channels, static_cast<DWORD>(samples.size() * 2));
        write(b, 0, samples.data(), samples.size() * 2);
        return b;
    }

    // Copies through Lock and Unlock as a program would, including a range that wraps: 1000 bytes
    // at offset 4000 of a 4096-byte buffer come as 96 bytes at p1 and 904 at p2, the buffer's
    // start. A failed ASSERT leaves only this helper, not the test that called it.
    static void write(DirectSoundBuffer* b, DWORD offset, const void* src, size_t bytes) {
        void *p1, *p2;
        DWORD n1, n2;
        ASSERT_EQ(b->Lock(offset, static_cast<DWORD>(bytes), &p1, &n1, &p2, &n2, 0), DS_OK);
        std::memcpy(p1, src, n1);
        if (p2) std::memcpy(p2, static_cast<const uint8_t*>(src) + n1, n2);
        ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    }

    static DWORD play_cursor(DirectSoundBuffer* b) {
        // Starts with a value no cursor can have, so a call that succeeds without writing its
        // result shows up. status does the same.
        DWORD play = 0xFFFFFFFF;
        EXPECT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
        return play;
    }

    static DWORD status(DirectSoundBuffer* b) {
        DWORD s = 0xFFFFFFFF;
        EXPECT_EQ(b->GetStatus(&s), DS_OK);
        return s;
    }

    PullHost host_;
    DirectSound* ds_ = nullptr;
    std::vector<DirectSoundBuffer*> made_;
};

// Neighbouring samples differ, so an output value tells which source frame was played: with the
// defaults, 500 is frame 4.
std::vector<int16_t> ramp(int n, int16_t start = 100, int16_t step = 100) {
    std::vector<int16_t> v(n);
    for (int i = 0; i < n; ++i) v[i] = static_cast<int16_t>(start + i * step);
    return v;
}

// ---------------------------------------------------------------- cursors

TEST_F(SoundTest, PlayCursorFollowsWhatWasMixedAtEveryRate) {
    struct Case {
        DWORD rate;
        WORD bits, channels;
        DWORD expected_after_441;  // bytes consumed by 441 output frames
    };
    // 441 output frames last 10 ms. At 22050 Hz that is 220.5 source frames and at 11025 Hz
    // 110.25; the cursor reports whole frames, so 220 and 110 are expected, times the frame size.
    const Case cases[] = {
        {44100, 16, 1, 441 * 2}, {44100, 16, 2, 441 * 4}, {22050, 16, 1, 220 * 2},
        {11025, 8, 1, 110}, {22050, 8, 2, 220 * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.bits << " bits " << c.channels << " ch");
        // Long enough that no case reaches the end: the hungriest, 16-bit stereo at 44100 Hz, uses
        // 1764 of the 44100 bytes.
        DirectSoundBuffer* b = make(c.rate, c.bits, c.channels, 44100);
        ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
        host_.pull(200);  // chunk sizes must not matter
        host_.pull(241);
        EXPECT_EQ(play_cursor(b), c.expected_after_441);
        DWORD play, write;
        ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
        // Whole frames again: 22050 / 100 is 220, so a 16-bit mono buffer has its write cursor 440
        // bytes ahead. Once stopped, both cursors are the same.
        EXPECT_EQ(write, play + c.rate / 100 * (c.channels * c.bits / 8));  // 10 ms ahead
        ASSERT_EQ(b->Stop(), DS_OK);
        ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
        EXPECT_EQ(write, play);
    }
}

TEST_F(SoundTest, LoopingBufferWraps) {
    const std::vector<int16_t> data = ramp(10);
    DirectSoundBuffer* b = make16(44100, 1, data);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // 25 frames are two full rounds of 10 and 5 more, hence the cursor at frame 5, byte 10.
    const std::vector<int16_t> out = host_.pull(25);
    for (int n = 0; n < 25; ++n) ASSERT_EQ(out[2 * n], data[n % 10]) << n;
    EXPECT_EQ(play_cursor(b), 5u * 2);
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(SoundTest, OneShotStopsAtItsEndAndStartsAgainFromZero) {
    const std::vector<int16_t> data = ramp(10);
    DirectSoundBuffer* b = make16(44100, 1, data);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    // Leaves one frame to play. The pull that mixes this last frame must also end the playback and
    // rewind the cursor; the status may not wait for the next pull.
    host_.pull(9);
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING);
    EXPECT_EQ(host_.pull(1)[0], data[9]);
    EXPECT_EQ(status(b), 0u);
    EXPECT_EQ(play_cursor(b), 0u);
    EXPECT_EQ(host_.pull(4), std::vector<int16_t>(8, 0));  // silent after the end

    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(host_.pull(1)[0], data[0]);
}

TEST_F(SoundTest, PartFrameAtTheEndIsKeptButNeverPlayed) {
    DirectSoundBuffer* b = make(44100, 16, 1, 21);  // 10 frames and a byte
    void *p1, *p2;
    DWORD n1, n2;
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    // The lock hands out the odd byte too, although playback ends after the 10 whole frames.
    EXPECT_EQ(n1, 21u);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    host_.pull(10);
    EXPECT_EQ(status(b), 0u);
}

TEST_F(SoundTest, StopKeepsThePositionAndPlayResumesFromIt) {
    const std::vector<int16_t> data = ramp(20);
    DirectSoundBuffer* b = make16(44100, 1, data);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    host_.pull(4);
    ASSERT_EQ(b->Stop(), DS_OK);
    // Pulling while stopped gives silence and must not move the position, which stays at frame 4,
    // byte 8.
    EXPECT_EQ(host_.pull(5), std::vector<int16_t>(10, 0));
    EXPECT_EQ(play_cursor(b), 4u * 2);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(host_.pull(1)[0], data[4]);
}

TEST_F(SoundTest, SetCurrentPositionMovesAPlayingBuffer) {
    const std::vector<int16_t> data = ramp(20);
    DirectSoundBuffer* b = make16(44100, 1, data);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    host_.pull(3);
    ASSERT_EQ(b->SetCurrentPosition(15), DS_OK);  // rounded down to frame 7
    EXPECT_EQ(play_cursor(b), 14u);
    EXPECT_EQ(host_.pull(1)[0], data[7]);
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING);
    // The buffer has 40 bytes, so 39 is the last valid position and the size itself is refused.
    EXPECT_EQ(b->SetCurrentPosition(40), DSERR_INVALIDPARAM);
}

// ---------------------------------------------------------------- gains

TEST_F(SoundTest, VolumeScalesByTenToTheVolumeOver2000) {
    const int16_t level = 20000;
    // A constant level in a loop makes the result independent of the position, so each volume can
    // be read from any frame.
    DirectSoundBuffer* b = make16(44100, 1, std::vector<int16_t>(64, level));
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Volumes are hundredths of a decibel: -2000 turns 20000 into 2000 and -600 into about 10024.
    // The lowest value, -10000, counts as full silence rather than as a very small gain.
    for (LONG v : {0, -100, -600, -1300, -2000, -5000, -9999, -10000}) {
        SCOPED_TRACE(v);
        ASSERT_EQ(b->SetVolume(v), DS_OK);
        // Starts outside the valid range of -10000 to 0, so an unwritten result can't pass.
        LONG got = 1;
        ASSERT_EQ(b->GetVolume(&got), DS_OK);
        EXPECT_EQ(got, v);
        const std::vector<int16_t> out = host_.pull(8);
        const double expected = v == -10000 ? 0.0 : level * std::pow(10.0, v / 2000.0);
        EXPECT_NEAR(out[0], expected, 1.5);
        EXPECT_EQ(out[1], out[0]);
    }
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
}

TEST_F(SoundTest, PanAttenuatesTheOppositeSide) {
    const int16_t level = 20000;
    DirectSoundBuffer* b = make16(44100, 1, std::vector<int16_t>(64, level));
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    struct Case {
        LONG volume, pan;
        double left_db, right_db;  // hundredths of a decibel
    };
    // A positive pan lowers the left side and a negative one the right, on top of the volume.
    // Volume -600 with pan 1000 gives -1600 on the left, about 3170, and -600 on the right. Volume
    // -5000 with pan -6000 would put the right side at -11000, beyond the floor, so it is silent.
    const Case cases[] = {
        {0, -2000, 0, -2000}, {0, 2000, -2000, 0}, {-600, 1000, -1600, -600},
        {0, DSBPAN_RIGHT, -10000, 0}, {-5000, -6000, -5000, -10000}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(b->SetPan(c.pan), DS_OK);
        const std::vector<int16_t> out = host_.pull(4);
        auto amp = [&](double db) { return db <= -10000 ? 0.0 : level * std::pow(10.0, db / 2000.0); };
        EXPECT_NEAR(out[0], amp(c.left_db), 1.5);
        EXPECT_NEAR(out[1], amp(c.right_db), 1.5);
    }
    EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
}

TEST_F(SoundTest, ControlsNeedTheirCreationFlags) {
    // Made without any control flag; the getters are refused like the setters.
    DirectSoundBuffer* b = make(44100, 16, 1, 64, DSBCAPS_STATIC);
    LONG l;
    DWORD d;
    EXPECT_EQ(b->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->GetVolume(&l), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->SetPan(100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->GetPan(&l), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->GetFrequency(&d), DSERR_CONTROLUNAVAIL);
}

TEST_F(SoundTest, LoudBuffersClipInsteadOfWrapping) {
    // Two buffers at 30000 add up to 60000, which would wrap to -5536 in 16 bits; the mixer has to
    // hold the sum at 32767. The low pair does the same at the other end.
    DirectSoundBuffer* high[2] = {make16(44100, 2, {30000, 30000}), make16(44100, 2, {30000, 30000})};
    DirectSoundBuffer* low[2] = {make16(44100, 2, {-30000, -30000}), make16(44100, 2, {-30000, -30000})};
    for (DirectSoundBuffer* b : high) ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    for (int16_t s : host_.pull(4)) EXPECT_EQ(s, 32767);
    // Stopped before the low pair starts, or the four would cancel out.
    for (DirectSoundBuffer* b : high) ASSERT_EQ(b->Stop(), DS_OK);
    for (DirectSoundBuffer* b : low) ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    for (int16_t s : host_.pull(4)) EXPECT_EQ(s, -32768);
}

// ---------------------------------------------------------------- formats

TEST_F(SoundTest, EveryPcmLayoutReachesBothSides) {
    struct Case {
        WORD bits, channels;
        std::vector<uint8_t> bytes;  // two frames
        int16_t left[2], right[2];
    };
    // 8-bit samples are unsigned around 0x80 and are scaled by 256: 0xFF gives (255 - 128) * 256 =
    // 32512. 16-bit samples are signed with the low byte first and pass unchanged. A mono frame
    // goes to both sides; in stereo the left sample comes first.
    const Case cases[] = {
        {8, 1, {0x80, 0xFF}, {0, 32512}, {0, 32512}},
        {8, 2, {0x00, 0xC0, 0x40, 0x81}, {-32768, -16384}, {16384, 256}},
        {16, 1, {0x34, 0x12, 0x00, 0x80}, {0x1234, -32768}, {0x1234, -32768}},
        {16, 2, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x01, 0xFE, 0x7F}, {1, 256}, {-1, 32766}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits " << c.channels << " ch");
        DirectSoundBuffer* b = make(44100, c.bits, c.channels, static_cast<DWORD>(c.bytes.size()));
        write(b, 0, c.bytes.data(), c.bytes.size());
        ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
        const std::vector<int16_t> out = host_.pull(2);
        for (int n = 0; n < 2; ++n) {
            EXPECT_EQ(out[2 * n], c.left[n]);
            EXPECT_EQ(out[2 * n + 1], c.right[n]);
        }
    }
}

TEST_F(SoundTest, NewBuffersAreSilent) {
    // Silence in 8 bits is 0x80, so such a buffer can't simply start as zero bytes: those would
    // play as -32768.
    make(44100, 8, 1, 16)->Play(0, 0, DSBPLAY_LOOPING);
    make(44100, 16, 2, 16)->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(host_.pull(8), std::vector<int16_t>(16, 0));
}

// Counts sign changes of the left channel.
int zero_crossings(const std::vector<int16_t>& out) {
    int crossings = 0;
    // Steps over two samples at a time to stay on the left channel. Zero counts as positive.
    for (size_t n = 2; n < out.size(); n += 2)
        if ((out[n - 2] < 0) != (out[n] < 0)) ++crossings;
    return crossings;
}

TEST_F(SoundTest, ResamplingKeepsThePitch) {
    // One second of a 441 Hz sine at 22050 Hz: a period of exactly 50 samples.
    std::vector<int16_t> sine(22050);
    // The shift by half a sample keeps each value off zero, so a crossing is a clear change of
    // sign. The second holds 441 whole periods, so the loop joins without a jump.
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<int16_t>(std::lround(10000 * std::sin(2 * std::numbers::pi * (i + 0.5) / 50)));
    DirectSoundBuffer* b = make16(22050, 1, sine);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    // At half the output rate each source sample lands on an even output
    // frame and the odd frames lie halfway between.
    const std::vector<int16_t> first = host_.pull(100);
    // Source sample k is output frame 2k, whose left value is at index 4k; the frame halfway to
    // the next sample is at 4k + 2.
    for (int k = 0; k < 49; ++k) {
        ASSERT_EQ(first[4 * k], sine[k]) << k;
        // The shift rounds the half step down, also for a falling wave: a difference of -3 becomes
        // -2. The comparison is exact, so the mixer has to round the same way.
        ASSERT_EQ(first[4 * k + 2], sine[k] + ((sine[k + 1] - sine[k]) >> 1)) << k;
    }
    // Two crossings a period; the window's edge may cut one off.
    EXPECT_NEAR(zero_crossings(host_.pull(2 * 44100)), 2 * 2 * 441, 1);
    // 100 + 88200 output frames use 44150 source samples, which is two rounds of 22050 and 50
    // more.
    EXPECT_EQ(play_cursor(b), 50u * 2);  // no drift after 2 s: back at sample 50

    ASSERT_EQ(b->SetFrequency(44100), DS_OK);  // an octave up
    // At 44100 Hz the buffer is played twice in this second, so the 441 Hz tone is heard at 882
    // Hz.
    EXPECT_NEAR(zero_crossings(host_.pull(44100)), 2 * 882, 1);
    ASSERT_EQ(b->SetFrequency(0), DS_OK);  // back to the buffer's own rate
    DWORD f = 0;
    ASSERT_EQ(b->GetFrequency(&f), DS_OK);
    EXPECT_EQ(f, 22050u);
    EXPECT_NEAR(zero_crossings(host_.pull(44100)), 2 * 441, 1);
    // The limits match those for creating a buffer, where 1000 and 100000 are accepted.
    EXPECT_EQ(b->SetFrequency(999), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetFrequency(100001), DSERR_INVALIDPARAM);
}

TEST_F(SoundTest, BadBufferDescriptionsAreRefused) {
    struct Case {
        const char* what;
        DWORD size, flags, bytes;
        WAVEFORMATEX fmt;
        bool with_format;
        HRESULT expected;
    };
    const DWORD sz = sizeof(DSBUFFERDESC);
    WAVEFORMATEX odd_block = pcm_format(22050, 16, 2);
    // 16-bit stereo needs a block of 4 bytes.
    odd_block.nBlockAlign = 2;
    WAVEFORMATEX adpcm = pcm_format(22050, 16, 1);
    adpcm.wFormatTag = 2;
    // Each refused entry breaks one rule. A format that can't be played gives DSERR_BADFORMAT; a
    // wrong size, a missing format or one given for the primary buffer gives DSERR_INVALIDPARAM.
    // The last three are accepted: the second permitted record size, and the lowest and highest
    // rate, each of these two with a buffer of exactly one frame.
    const Case cases[] = {
        {"no format", sz, kEffectFlags, 100, {}, false, DSERR_INVALIDPARAM},
        {"rate too low", sz, kEffectFlags, 100, pcm_format(999, 16, 1), true, DSERR_BADFORMAT},
        {"rate too high", sz, kEffectFlags, 100, pcm_format(100001, 16, 1), true, DSERR_BADFORMAT},
        {"12 bits", sz, kEffectFlags, 100, pcm_format(22050, 12, 1), true, DSERR_BADFORMAT},
        {"no channels", sz, kEffectFlags, 100, pcm_format(22050, 16, 0), true, DSERR_BADFORMAT},
        {"three channels", sz, kEffectFlags, 120, pcm_format(22050, 16, 3), true, DSERR_BADFORMAT},
        {"block align", sz, kEffectFlags, 100, odd_block, true, DSERR_BADFORMAT},
        {"not PCM", sz, kEffectFlags, 100, adpcm, true, DSERR_BADFORMAT},
        {"no bytes", sz, kEffectFlags, 0, pcm_format(22050, 16, 1), true, DSERR_INVALIDPARAM},
        {"less than a frame", sz, kEffectFlags, 3, pcm_format(22050, 16, 2), true, DSERR_INVALIDPARAM},
        {"too big", sz, kEffectFlags, 0x10000000, pcm_format(22050, 8, 1), true, DSERR_INVALIDPARAM},
        {"record size", 0, kEffectFlags, 100, pcm_format(22050, 16, 1), true, DSERR_INVALIDPARAM},
        {"primary with bytes", sz, DSBCAPS_PRIMARYBUFFER, 100, {}, false, DSERR_INVALIDPARAM},
        {"primary with format", sz, DSBCAPS_PRIMARYBUFFER, 0, pcm_format(22050, 16, 1), true, DSERR_INVALIDPARAM},
        {"32-bit record size", kDsBufferDescSize32, kEffectFlags, 100, pcm_format(1000, 16, 1), true, DS_OK},
        {"lowest rate", sz, kEffectFlags, 1, pcm_format(1000, 8, 1), true, DS_OK},
        {"highest rate", sz, kEffectFlags, 4, pcm_format(100000, 16, 2), true, DS_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WAVEFORMATEX fmt = c.fmt;
        DSBUFFERDESC desc{c.size, c.flags, c.bytes, 0, c.with_format ? &fmt : nullptr};
        // Starts as a pointer that isn't null, to prove that a refused call sets it to null.
        DirectSoundBuffer* b = reinterpret_cast<DirectSoundBuffer*>(8);
        EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), c.expected);
        if (c.expected == DS_OK)
            made_.push_back(b);
        else
            EXPECT_EQ(b, nullptr);
    }
    DirectSoundBuffer* b;
    EXPECT_EQ(ds_->CreateSoundBuffer(nullptr, &b, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(SoundTest, PrimaryFormatAcceptsOnlyTheProbedRates) {
    DSBUFFERDESC desc{kDsBufferDescSize32, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    DirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(ds_->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    made_.push_back(primary);

    struct Case {
        WAVEFORMATEX fmt;
        HRESULT expected;
    };
    WAVEFORMATEX bad_rate_bytes = pcm_format(22050, 16, 2);
    // The true value is 88200, so a format whose fields disagree is refused although its rate is a
    // permitted one.
    bad_rate_bytes.nAvgBytesPerSec = 1;
    const Case cases[] = {
        {pcm_format(44100, 16, 2), DS_OK},          {pcm_format(22050, 16, 2), DS_OK},
        {pcm_format(11025, 8, 1), DS_OK},           {pcm_format(44100, 8, 2), DS_OK},
        {pcm_format(48000, 16, 2), DSERR_BADFORMAT}, {pcm_format(5512, 16, 2), DSERR_BADFORMAT},
        {pcm_format(44100, 24, 2), DSERR_BADFORMAT}, {pcm_format(44100, 16, 4), DSERR_BADFORMAT},
        {bad_rate_bytes, DSERR_BADFORMAT},
    };
    // The order matters: the four accepted formats come first and 44100 Hz with 8 bits is the last
    // of them. The refused ones after it must leave it in place, which GetFormat checks below.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fmt.nSamplesPerSec << " Hz " << c.fmt.wBitsPerSample << " bits");
        EXPECT_EQ(primary->SetFormat(&c.fmt), c.expected);
    }
    WAVEFORMATEX now{};
    DWORD written = 0;
    ASSERT_EQ(primary->GetFormat(&now, sizeof now, &written), DS_OK);
    EXPECT_EQ(now.nSamplesPerSec, 44100u);  // the last accepted one
    EXPECT_EQ(now.wBitsPerSample, 8);
    EXPECT_EQ(written, sizeof(WAVEFORMATEX));

    DirectSoundBuffer* secondary = make(22050, 16, 1, 100);
    const WAVEFORMATEX f = pcm_format(44100, 16, 2);
    EXPECT_EQ(secondary->SetFormat(&f), DSERR_INVALIDCALL);
    // Setting the primary format depends on the level at the time of the call: the same format
    // that passed under DSSCL_PRIORITY is refused after the change to DSSCL_NORMAL.
    ASSERT_EQ(ds_->SetCooperativeLevel(kWindow, DSSCL_NORMAL), DS_OK);
    EXPECT_EQ(primary->SetFormat(&f), DSERR_PRIOLEVELNEEDED);
}

TEST_F(SoundTest, PrimaryBufferIsOneHandleToTheOutput) {
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    DirectSoundBuffer *a = nullptr, *b = nullptr;
    ASSERT_EQ(ds_->CreateSoundBuffer(&desc, &a, nullptr), DS_OK);
    ASSERT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    // The second request gives the same object with one more reference, which is why the two
    // releases below return 1 and then 0. Neither pointer is put in made_, as the test releases
    // both.
    EXPECT_EQ(a, b);
    // The primary buffer can only be played looping.
    EXPECT_EQ(a->Play(0, 0, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(a->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(status(a), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    void *p1, *p2;
    DWORD n1, n2;
    EXPECT_EQ(a->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDCALL);
    EXPECT_EQ(a->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    DirectSoundBuffer* dup = nullptr;
    EXPECT_EQ(ds_->DuplicateSoundBuffer(a, &dup), DSERR_INVALIDCALL);
    EXPECT_EQ(b->Release(), 1u);
    EXPECT_EQ(a->Release(), 0u);

    DSCAPS caps{};
    EXPECT_EQ(ds_->GetCaps(&caps), DSERR_INVALIDPARAM);  // dwSize not set
    caps.dwSize = sizeof caps;
    ASSERT_EQ(ds_->GetCaps(&caps), DS_OK);
    EXPECT_EQ(caps.dwFlags & (DSCAPS_PRIMARY16BIT | DSCAPS_PRIMARYSTEREO), DSCAPS_PRIMARY16BIT | DSCAPS_PRIMARYSTEREO);
}

// ---------------------------------------------------------------- locks

TEST_F(SoundTest, LockSplitsAtTheWrap) {
    DirectSoundBuffer* b = make(44100, 16, 1, 100);
    uint8_t* start = nullptr;
    void *p1, *p2;
    DWORD n1, n2;
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    start = static_cast<uint8_t*>(p1);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(n2, 0u);

    // 80 + 40 runs 20 bytes past the end of 100, so the first part is the last 20 bytes and the
    // second the first 20.
    ASSERT_EQ(b->Lock(80, 40, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(p1, start + 80);
    EXPECT_EQ(n1, 20u);
    EXPECT_EQ(p2, start);
    EXPECT_EQ(n2, 20u);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);

    // Without pointers for a second part the lock still succeeds but covers only the 20 bytes up
    // to the end; the caller has to look at n1.
    ASSERT_EQ(b->Lock(80, 40, &p1, &n1, nullptr, nullptr, 0), DS_OK);  // no room for a second part
    EXPECT_EQ(n1, 20u);

    // From the write cursor: 10 ms (441 frames) ahead, wrapped in 50 frames.
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    host_.pull(3);
    ASSERT_EQ(b->Lock(0, 10, &p1, &n1, &p2, &n2, DSBLOCK_FROMWRITECURSOR), DS_OK);
    // Frame 444 wraps to frame 44, so the locked range begins at byte 88.
    EXPECT_EQ(p1, start + (3 + 441) % 50 * 2);

    // An offset equal to the size, a length beyond the size and a length of zero are all refused.
    // Zero passes above only because DSBLOCK_ENTIREBUFFER is set.
    EXPECT_EQ(b->Lock(100, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 101, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    // Bytes 90 to 109 would run past the end. Unlock checks the range it is given and also refuses
    // memory outside the buffer.
    EXPECT_EQ(b->Unlock(start + 90, 20, nullptr, 0), DSERR_INVALIDPARAM);
    uint8_t elsewhere[4];
    EXPECT_EQ(b->Unlock(elsewhere, 4, nullptr, 0), DSERR_INVALIDPARAM);
}

// ---------------------------------------------------------------- duplicates

TEST_F(SoundTest, DuplicateSharesDataButNotItsState) {
    // Starts silent at -20 dB, so sound from it later can only come from the data written through
    // the duplicate.
    DirectSoundBuffer* original = make16(44100, 1, std::vector<int16_t>(10, 0));
    ASSERT_EQ(original->SetVolume(-2000), DS_OK);
    DirectSoundBuffer* dup = nullptr;
    ASSERT_EQ(ds_->DuplicateSoundBuffer(original, &dup), DS_OK);
    made_.push_back(dup);
    LONG v = 0;
    ASSERT_EQ(dup->GetVolume(&v), DS_OK);
    EXPECT_EQ(v, -2000);  // starts with the original's settings

    const std::vector<int16_t> data = ramp(10, 1000, 1000);
    write(dup, 0, data.data(), data.size() * 2);  // heard through the original
    ASSERT_EQ(original->Play(0, 0, 0), DS_OK);
    host_.pull(4);
    // Playing the original must leave the duplicate stopped at its start.
    EXPECT_EQ(status(dup), 0u);
    EXPECT_EQ(play_cursor(dup), 0u);

    ASSERT_EQ(dup->SetVolume(0), DS_OK);
    ASSERT_EQ(dup->Play(0, 0, 0), DS_OK);
    // The original is at frame 4, with 5000 lowered to 500, while the duplicate starts at frame 0
    // with 1000: together about 1500.
    const std::vector<int16_t> out = host_.pull(1);
    EXPECT_NEAR(out[0], data[0] + data[4] / 10.0, 1.0);  // dup at full, original at -20 dB

    // Releasing the original leaves the shared data to the duplicate.
    made_.erase(made_.begin());
    EXPECT_EQ(original->Release(), 0u);
    // The duplicate alone gives 2000; a share of the released original would add about 600.
    EXPECT_EQ(host_.pull(1)[0], data[1]);
}

// ---------------------------------------------------------------- device

TEST(SoundDeviceTest, OpensAndClosesTheHostAudio) {
    PullHost h;
    host::set_for_tests(&h);
    // Not null at first, so that the failed creation has to clear it.
    DirectSound* ds = reinterpret_cast<DirectSound*>(8);

    h.open_result = host::AudioOpen::Failed;
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);

    // A silent host still counts as success: the program gets a device and plays on without sound.
    h.open_result = host::AudioOpen::Silent;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    DirectSound* second = nullptr;
    // One device at a time: a second creation fails as long as the first is alive.
    EXPECT_EQ(DirectSoundCreate(nullptr, &second, nullptr), DSERR_ALLOCATED);
    const int guid = 0;
    // A device chosen by identifier is refused with DSERR_NODRIVER even now, so this check comes
    // before the one for a device in use.
    EXPECT_EQ(DirectSoundCreate(&guid, &second, nullptr), DSERR_NODRIVER);

    WAVEFORMATEX fmt = pcm_format(22050, 16, 1);
    DSBUFFERDESC desc{sizeof desc, kEffectFlags, 100, 0, &fmt};
    DirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    // A buffer kept past the device is detached: harmless and silent.
    EXPECT_EQ(ds->Release(), 0u);
    EXPECT_EQ(h.closes, 1);
    EXPECT_EQ(h.cb, nullptr);
    // Starts at 1 to show that GetStatus writes 0 even when it returns an error.
    DWORD s = 1;
    void *p1, *p2;
    DWORD n1, n2;
    EXPECT_EQ(b->GetStatus(&s), DSERR_UNINITIALIZED);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(b->Play(0, 0, 0), DSERR_UNINITIALIZED);
    EXPECT_EQ(b->Lock(0, 10, &p1, &n1, &p2, &n2, 0), DSERR_UNINITIALIZED);
    DirectSoundBuffer* none = nullptr;
    // The device is used after its last Release on purpose. The object has to stay valid for such
    // calls: creating fails with DSERR_UNINITIALIZED, and another Release returns 0 and must not
    // close the host audio again.
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &none, nullptr), DSERR_UNINITIALIZED);
    EXPECT_EQ(ds->Release(), 0u);
    EXPECT_EQ(h.closes, 1);

    // The device may be made again; the old buffer stays detached until released.
    h.open_result = host::AudioOpen::Device;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    // A new device doesn't take over buffers of the old one.
    EXPECT_EQ(b->Play(0, 0, 0), DSERR_UNINITIALIZED);
    EXPECT_EQ(b->Release(), 0u);
    EXPECT_EQ(ds->Release(), 0u);
    host::set_for_tests(nullptr);
}

TEST(SoundDeviceTest, HeadlessHostHearsWhatWasPlayed) {
    host::HeadlessHost h;
    // Capture keeps the mixed samples, so the test can look at them after the time has passed.
    h.set_audio_capture(true);
    host::set_for_tests(&h);
    DirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    WAVEFORMATEX fmt = pcm_format(22050, 8, 1);
    DSBUFFERDESC desc{sizeof desc, kEffectFlags, 2205, 0, &fmt};  // 100 ms
    DirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    void *p1, *p2;
    DWORD n1, n2;
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    // 0xC0 is 64 above the 8-bit middle, so it is heard as 64 * 256 = 16384, the value counted
    // below.
    std::memset(p1, 0xC0, n1);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);

    h.sleep_us(50000);
    DWORD play = 0;
    ASSERT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, 1102u);  // 2205 output frames at half rate, rounded down
    // 150 ms in all make 6615 output frames of two samples, running past the end of the sound.
    h.sleep_us(100000);
    const std::vector<int16_t>& heard = h.captured_audio();
    ASSERT_EQ(heard.size(), 2u * 6615);
    int loud = 0;
    for (int16_t s : heard) loud += s == 16384;
    // 2205 source frames at half the output rate fill 4410 output frames on both sides. The exact
    // count needs the last in-between frame at full level too, not halfway to silence.
    EXPECT_EQ(loud, 2 * 4410);
    EXPECT_EQ(heard.back(), 0);
    b->Release();
    ds->Release();
    host::set_for_tests(nullptr);
}

// ---------------------------------------------------------------- threads

TEST_F(SoundTest, CallsFromAnotherThreadWhileMixing) {
    // The values run from -20000 to 20880 and fit 16 bits. 512 samples are 1024 bytes, the limit
    // for the play cursor below.
    DirectSoundBuffer* a = make16(22050, 1, ramp(512, -20000, 80));
    DirectSoundBuffer* b = make(44100, 8, 2, 4096);
    ASSERT_EQ(a->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    std::atomic<bool> done{false};
    std::thread mixer([&] {
        while (!done.load()) host_.pull(64);
    });
    // A std::thread destroyed while still joinable ends the program. This object is declared after
    // the flag and the thread, so it is destroyed first and joins while both exist, and before
    // TearDown releases the buffers being mixed.
    struct StopMixer {
        std::atomic<bool>& done;
        std::thread& thread;
        ~StopMixer() {
            done = true;
            thread.join();
        }
    } stop_mixer{done, mixer};  // also when an assertion returns early
    std::vector<uint8_t> noise(4096);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 37);
    for (int i = 0; i < 2000; ++i) {
        DWORD play, write_cursor, s;
        ASSERT_EQ(b->Stop(), DS_OK);  // the mixer no longer reads it
        // The offset moves on by 100 bytes a round, so some writes wrap and use both parts of the
        // lock.
        write(b, (i * 100) % 4096, noise.data(), 1000);
        ASSERT_EQ(b->Play(0, 0, i % 2 ? DSBPLAY_LOOPING : 0), DS_OK);
        // The values stay in their valid ranges: volume 0 to -4900, pan -10000 to 10000 and
        // frequency 11025 to 31015. An error here would therefore come from the mixing alongside.
        ASSERT_EQ(b->SetVolume(-(i % 50) * 100), DS_OK);
        ASSERT_EQ(a->SetPan((i % 21 - 10) * 1000), DS_OK);
        ASSERT_EQ(a->SetFrequency(11025 + i * 10), DS_OK);
        ASSERT_EQ(a->GetCurrentPosition(&play, &write_cursor), DS_OK);
        ASSERT_LT(play, 1024u);
        ASSERT_EQ(b->GetStatus(&s), DS_OK);
        if (i % 100 == 0) {
            // The modulo is applied first and the mask then makes the offset even, the start of a
            // 16-bit sample.
            ASSERT_EQ(a->SetCurrentPosition(i % 1024 & ~1), DS_OK);
            DirectSoundBuffer* dup = nullptr;
            ASSERT_EQ(ds_->DuplicateSoundBuffer(a, &dup), DS_OK);
            ASSERT_EQ(dup->Play(0, 0, 0), DS_OK);
            // Released while it may be in the middle of playing, so the mixer has to let go of it
            // cleanly. It is not in made_, as this is its last reference.
            EXPECT_EQ(dup->Release(), 0u);
        }
    }
    // Nothing in the loop stops this buffer, so it must still be looping after all the changes.
    EXPECT_EQ(status(a), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

}  // namespace
