// The software mixer, driven directly over the song player's shared state:
// each interpolation mode against a per-frame reference written from the
// formulas (no blocks, tables or store/add), gains, the output encodings,
// loops, release ramps, pitch modulation, routes and the mix graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/music/mixer.h"

namespace {

constexpr u8 kSigned16Stereo = ZQ_FORMAT_SIGNED | ZQ_FORMAT_16BIT | ZQ_FORMAT_STEREO;  // the games' format

// A sample of any of the four voice formats, kept both as the values the
// reference reads and as the bytes the mixer reads.
struct Sample {
    u16 format = 0;                   // ZQ_VOICE_FORMAT bits
    std::vector<s32> left, right;     // values per source sample
    std::vector<s8> bytes;

    static Sample make(u16 format, std::vector<s32> left, std::vector<s32> right = {}) {
        Sample s;
        s.format = format;
        s.left = std::move(left);
        s.right = right.empty() ? s.left : std::move(right);
        const bool sixteen = format & 1, stereo = format & 2;
        for (size_t i = 0; i < s.left.size(); ++i) {
            for (int side = 0; side < (stereo ? 2 : 1); ++side) {
                const s32 value = side ? s.right[i] : s.left[i];
                if (sixteen) {
                    s.bytes.push_back(static_cast<s8>(value & 0xFF));
                    s.bytes.push_back(static_cast<s8>((value >> 8) & 0xFF));
                } else {
                    s.bytes.push_back(static_cast<s8>(value));
                }
            }
        }
        return s;
    }

    // Random values of the format's width, the same for a given seed.
    static Sample random(u16 format, u32 length, u32 seed) {
        std::mt19937 rng(seed);
        const s32 high = format & 1 ? 32767 : 127;
        std::uniform_int_distribution<s32> value(-high - 1, high);
        std::vector<s32> left(length), right(length);
        for (u32 i = 0; i < length; ++i) {
            left[i] = value(rng);
            right[i] = value(rng);
        }
        return make(format, left, format & 2 ? right : std::vector<s32>{});
    }

    u32 length() const { return static_cast<u32>(left.size()); }
};

// The mixer's state as the song player would set it up: one map with one
// output node, four channels with one route each, 16 voices, all free.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const SongCallbacks callbacks = {count_alloc, nullptr, free_handle, {}};
        zq_song = SongPlayerState{};
        zq_song_set_callbacks(&callbacks);
        allocations() = 0;
        voices_.assign(16, SongVoice{});
        for (SongVoice& voice : voices_) voice.flags = ZQ_VOICE_FREE;
        slots_.assign(16, EffectSlot{});
        channels_.assign(4, SongChannel{});
        for (SongChannel& channel : channels_) channel.volume = 128;
        routes_.assign(8, SongRoute{0, 0x80});
        node_ = MixNode{ZQ_NODE_OUTPUT, 0, 0, 0, 0, nullptr};
        map_ = InstrumentMap{0, 1, &node_};
        map_list_[0] = &map_;
        song_.map_count = 1;
        song_.maps = map_list_;
        zq_song.song = &song_;
        zq_song.voices = voices_.data();
        zq_song.voice_count = 16;
        zq_song.voice_slots = slots_.data();
        zq_song.slots_per_voice = 1;
        zq_song.channels = channels_.data();
        zq_song.channel_count = 4;
        zq_song.channel_routes = routes_.data();
        zq_song.routes_per_channel = 1;
        zq_song.master_volume = 0x20000;
        zq_song.rate = 44100;
        zq_song.separation = 0x100;
        zq_song.bias = 0x80;
        zq_song.song_master_volume = 64;
        zq_song.pan_depth = 0x80;
        zq_song.max_block = 360;
        set_format(kSigned16Stereo);
        zq_mix_clear_history();
        ASSERT_EQ(zq_mix_build_graph(), 0);
    }

    void TearDown() override {
        zq_mix_free_graph();
        zq_song_set_callbacks(nullptr);
        zq_song = SongPlayerState{};
    }

    static void set_format(u8 format) {
        zq_song.format = format;
        zq_mix_select_loops();
    }

    // Starts voice `v` on channel `channel` playing `sample` from its start.
    SongVoice& start(u32 v, const Sample& sample, u32 step, u32 channel = 0) {
        SongVoice& voice = voices_[v];
        voice = SongVoice{};
        voice.owner = static_cast<u8>(channel);
        voice.data = sample.bytes.data();
        voice.end = sample.length();
        voice.flags = static_cast<u16>(sample.format | 2 << ZQ_VOICE_CLASS_SHIFT);  // any mode
        voice.step = step;
        voice.volume = 128;
        voice.global_volume = 128;
        voice.pan = 64;
        zq_mix_clear_voice(v);
        return voice;
    }

    static void loop(SongVoice& voice, u32 loop_start) {
        voice.flags |= ZQ_VOICE_LOOPED;
        voice.loop_length = voice.end - loop_start;
    }

    // Mixes `frames` frames of the games' format into (left, right) values.
    static std::vector<s16> render(u32 frames) {
        std::vector<s16> out(2 * frames, 0x5A5A);
        zq_mix_frames(out.data(), frames);
        return out;
    }

    static std::vector<u8> render_bytes(u32 frames, u32 bytes_per_frame) {
        std::vector<u8> out(frames * bytes_per_frame, 0x5A);
        zq_mix_frames(out.data(), frames);
        return out;
    }

    static int& allocations() {
        static int count = 0;
        return count;
    }
    static void count_alloc(u32 size, void** block, void** handle) {
        ++allocations();
        *block = *handle = std::malloc(size);
    }
    static void free_handle(void* handle) { std::free(handle); }

    std::vector<SongVoice> voices_;
    std::vector<EffectSlot> slots_;
    std::vector<SongChannel> channels_;
    std::vector<SongRoute> routes_;
    MixNode node_{};
    InstrumentMap map_{};
    InstrumentMap* map_list_[1] = {};
    SongHeader song_{};
};

// The reference: one voice from position 0 with no history, frame by frame.
// Source sample k of the voice's path (the loop unrolled); before the start
// it is 0.
s32 path_sample(const Sample& s, int side, int64_t k, bool looped, u32 loop_start) {
    if (k < 0) return 0;
    const u32 end = s.length();
    if (k >= end) k = looped ? loop_start + (k - loop_start) % (end - loop_start) : end - 1;
    return side ? s.right[k] : s.left[k];
}

// The accumulator values of each frame, until a sample without a loop ends.
std::vector<std::pair<s32, s32>> reference(const Sample& s, u32 step, int mode, s32 gain_l, s32 gain_r, u32 frames,
                                           bool looped, u32 loop_start) {
    std::vector<std::pair<s32, s32>> out;
    const int shift = s.format & 1 ? 8 : 0;
    for (u32 i = 0; i < frames; ++i) {
        const uint64_t pos = uint64_t{i} * step;
        const int64_t k = static_cast<int64_t>(pos >> 16);
        const int64_t t = static_cast<int64_t>(pos & 0xFFFF);
        if (!looped && k >= s.length()) break;
        s32 value[2];
        for (int side = 0; side < 2; ++side) {
            const int64_t s0 = path_sample(s, side, k, looped, loop_start);
            const int64_t s1 = path_sample(s, side, k - 1, looped, loop_start);
            const int64_t s2 = path_sample(s, side, k - 2, looped, loop_start);
            const int64_t gain = side ? gain_r : gain_l;
            if (mode == 0 || step >= 0x10000) {
                value[side] = static_cast<s32>(gain * s0 >> shift);
                continue;
            }
            int64_t v = s1 * 65536 + (s0 - s1) * t;  // the line from the previous sample
            if (mode == 2) {
                // The parabola through s2, s1 and s0 at -1, 0 and 1, taken at t.
                const double x = static_cast<double>(t) / 65536;
                const double p = s1 + (s0 - s2) / 2.0 * x + (s0 - 2.0 * s1 + s2) / 2.0 * x * x;
                v = static_cast<int64_t>(std::floor(p * 65536));
            }
            value[side] = static_cast<s32>(gain * v >> (16 + shift));
        }
        out.emplace_back(value[0], value[1]);
    }
    return out;
}

s16 to_16bit(s32 acc) { return static_cast<s16>(std::clamp(acc, -0x800000, 0x7FFFFF) >> 8); }

struct ModeCase {
    const char* name;
    int mode;
    u16 format;
    u32 length;
    u32 step;
    bool looped;
    u32 loop_start;
    u32 block;   // max_block of the graph
    u32 frames;
};

TEST_F(MixerTest, EachModeFollowsTheReference) {
    const ModeCase cases[] = {
        {"nearest, slow", 0, 0, 64, 0x3000, false, 0, 360, 361},
        {"nearest, fast", 0, 0, 4096, 0x2C000, false, 0, 360, 1000},
        {"nearest, 16-bit", 0, 1, 64, 0x5123, true, 10, 360, 900},
        {"nearest, 8-bit stereo", 0, 2, 64, 0x8000, true, 0, 7, 500},
        {"nearest, 16-bit stereo", 0, 3, 300, 0x1FFFF, true, 299, 360, 900},
        {"linear", 1, 0, 64, 0x2B5E, false, 0, 360, 800},
        {"linear, looped, small blocks", 1, 0, 16, 0x6A00, true, 5, 13, 1000},
        {"linear, 16-bit stereo", 1, 3, 40, 0x4000, true, 20, 360, 700},
        {"linear, step of one sample or more", 1, 0, 4096, 0x10000, false, 0, 360, 720},
        {"quadratic", 2, 0, 64, 0x1234, false, 0, 360, 3000},
        {"quadratic, looped", 2, 0, 24, 0xC000, true, 8, 360, 2000},
        {"quadratic, one-sample loop", 2, 0, 4, 0x9000, true, 3, 360, 100},
        {"quadratic, 16-bit", 2, 1, 50, 0x3333, true, 1, 100, 1500},
        {"quadratic, 8-bit stereo", 2, 2, 50, 0x0800, false, 0, 360, 4000},
        {"quadratic, fast", 2, 0, 5000, 0x3F000, true, 100, 360, 2000},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        zq_song.max_block = c.block;
        ASSERT_EQ(zq_mix_build_graph(), 0);
        set_format(static_cast<u8>(kSigned16Stereo | c.mode << ZQ_FORMAT_MODE_SHIFT));
        const Sample sample = Sample::random(c.format, c.length, c.length * 7 + c.step);
        SongVoice& voice = start(3, sample, c.step);
        if (c.looped) loop(voice, c.loop_start);
        s32 gain_l, gain_r;
        zq_mix_voice_gains(voice, 0x80, &gain_l, &gain_r);
        const auto expected = reference(sample, c.step, c.mode, gain_l, gain_r, c.frames, c.looped, c.loop_start);
        const std::vector<s16> out = render(c.frames);
        for (u32 i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(out[2 * i], to_16bit(expected[i].first)) << "frame " << i;
            ASSERT_EQ(out[2 * i + 1], to_16bit(expected[i].second)) << "frame " << i;
        }
        if (expected.size() < c.frames) {
            // The rest of the block the sample ended in is silent.
            const u32 block_end = std::min(c.frames, static_cast<u32>((expected.size() / c.block + 1) * c.block));
            for (u32 i = static_cast<u32>(expected.size()); i < block_end; ++i) ASSERT_EQ(out[2 * i], 0) << i;
            EXPECT_TRUE(voices_[3].flags & (ZQ_VOICE_RELEASING | ZQ_VOICE_FREE));
        } else {
            EXPECT_FALSE(voices_[3].flags & (ZQ_VOICE_RELEASING | ZQ_VOICE_FREE));
        }
        voices_[3].flags = ZQ_VOICE_FREE;
    }
}

// Random voices on samples of 1 to 8 source samples: every step from a
// hundredth of a sample to eight, loops of every length at every place,
// blocks of every size. Under the address sanitizer this also shows that no
// read leaves the sample.
TEST_F(MixerTest, RandomShortSamplesFollowTheReference) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 400; ++round) {
        const int mode = static_cast<int>(rng() % 3);
        const u16 format = static_cast<u16>(rng() % 4);
        const u32 length = 1 + rng() % 8;
        const u32 step = 655 + rng() % (8 * 65536 - 655);
        const bool looped = rng() % 2;
        const u32 loop_start = rng() % length;
        zq_song.max_block = 1 + rng() % 360;
        const u32 frames = 1 + rng() % 1500;
        SCOPED_TRACE(testing::Message() << "round " << round << ": mode " << mode << ", format " << format
                                        << ", length " << length << ", step " << step << ", loop "
                                        << (looped ? static_cast<int>(loop_start) : -1) << ", block "
                                        << zq_song.max_block);
        ASSERT_EQ(zq_mix_build_graph(), 0);
        set_format(static_cast<u8>(kSigned16Stereo | mode << ZQ_FORMAT_MODE_SHIFT));
        const Sample sample = Sample::random(format, length, round);
        SongVoice& voice = start(0, sample, step);
        if (looped) loop(voice, loop_start);
        s32 gain_l, gain_r;
        zq_mix_voice_gains(voice, 0x80, &gain_l, &gain_r);
        const auto expected = reference(sample, step, mode, gain_l, gain_r, frames, looped, loop_start);
        const std::vector<s16> out = render(frames);
        for (u32 i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(out[2 * i], to_16bit(expected[i].first)) << "frame " << i;
            ASSERT_EQ(out[2 * i + 1], to_16bit(expected[i].second)) << "frame " << i;
        }
        voice.flags = ZQ_VOICE_FREE;
    }
}

// The quadratic mode lands on every source sample: with many frames per
// source sample, consecutive frames never differ by more than a few steps of
// the slope, where a curve that missed the next sample would jump there.
TEST_F(MixerTest, QuadraticIsContinuousAtEverySourceSample) {
    set_format(static_cast<u8>(kSigned16Stereo | 2 << ZQ_FORMAT_MODE_SHIFT));
    const Sample sample = Sample::make(0, {0, 127, -128, 127, -128, 100, -100, 0, 90, -90, 60, 0});
    start(0, sample, 0x10000 / 64);
    const std::vector<s16> out = render(64 * 11);
    int largest = 0;
    for (size_t i = 2; i < out.size(); i += 2) largest = std::max(largest, std::abs(out[i] - out[i - 2]));
    // Output units are 64 per sample unit (gain 16384, >> 8) and a source
    // sample lasts 64 frames, so a slope of d sample units per source sample
    // moves d per frame. The parabola's steepest slope here is
    // |3 s0 - 4 s1 + s2| / 2 = 510; a curve that missed s0 would jump by
    // thousands.
    EXPECT_LE(largest, 510 + 2);
}

struct GainCase {
    const char* name;
    u8 volume, global_volume, song_master, channel_volume, route_gain;
    u32 master;
    u8 pan, depth;
    u16 separation, bias;
    s32 left, right;
};

TEST_F(MixerTest, GainsFollowVolumesPanAndBias) {
    const GainCase cases[] = {
        {"song master 64, centre", 128, 128, 64, 128, 0x80, 0x20000, 64, 0x80, 0x100, 0x80, 16384, 16384},
        {"full settings", 128, 128, 127, 128, 0x80, 0x20000, 64, 0x80, 0x100, 0x80, 32512, 32512},
        {"full settings, left", 128, 128, 127, 128, 0x80, 0x20000, 0, 0x80, 0x100, 0x80, 65024, 0},
        {"pan 0", 128, 128, 64, 128, 0x80, 0x20000, 0, 0x80, 0x100, 0x80, 32768, 0},
        {"pan 128", 128, 128, 64, 128, 0x80, 0x20000, 128, 0x80, 0x100, 0x80, 0, 32768},
        {"pan past 128 is right", 128, 128, 64, 128, 0x80, 0x20000, 200, 0x80, 0x100, 0x80, 0, 32768},
        {"separation 0", 128, 128, 64, 128, 0x80, 0x20000, 0, 0x80, 0, 0x80, 16384, 16384},
        {"half separation", 128, 128, 64, 128, 0x80, 0x20000, 0, 0x80, 0x80, 0x80, 24576, 8192},
        {"half depth", 128, 128, 64, 128, 0x80, 0x20000, 128, 0x40, 0x100, 0x80, 8192, 24576},
        {"bias right", 128, 128, 64, 128, 0x80, 0x20000, 64, 0x80, 0x100, 0xC0, 8192, 24576},
        {"half volume, half channel", 64, 128, 64, 64, 0x80, 0x20000, 64, 0x80, 0x100, 0x80, 4096, 4096},
        {"global volume 0", 128, 0, 127, 128, 0x80, 0x20000, 64, 0x80, 0x100, 0x80, 0, 0},
        {"route at half gain", 128, 128, 64, 128, 0x40, 0x20000, 64, 0x80, 0x100, 0x80, 8192, 8192},
        {"music volume 50", 128, 128, 64, 128, 0x80, 0x10000, 64, 0x80, 0x100, 0x80, 8192, 8192},
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.name);
        SongVoice voice{};
        voice.volume = c.volume;
        voice.global_volume = c.global_volume;
        voice.pan = c.pan;
        channels_[0].volume = c.channel_volume;
        zq_song.song_master_volume = c.song_master;
        zq_song.master_volume = c.master;
        zq_song.pan_depth = c.depth;
        zq_song.separation = c.separation;
        zq_song.bias = c.bias;
        s32 left = -1, right = -1;
        zq_mix_voice_gains(voice, c.route_gain, &left, &right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

// A full-scale 8-bit 127 at gains 16384 is 2080768 in the accumulators:
// 8128 as signed 16-bit.
TEST_F(MixerTest, OneSampleValueReachesTheOutput) {
    const Sample sample = Sample::make(0, std::vector<s32>(8, 127));
    start(0, sample, 0x10000);
    const std::vector<s16> out = render(4);
    EXPECT_EQ(out, std::vector<s16>(8, 8128));
}

struct OutputCase {
    const char* name;
    u8 format;
    s32 left, right;
    std::vector<u8> bytes;
};

TEST_F(MixerTest, OutputEncodings) {
    const OutputCase cases[] = {
        {"signed 16-bit stereo", 0x13, 2080768, -2080768, {0xC0, 0x1F, 0x40, 0xE0}},
        {"clipped high and low", 0x13, 0x7FFFFF + 5000, -0x800000 - 1, {0xFF, 0x7F, 0x00, 0x80}},
        {"at the clip limit", 0x13, 0x7FFFFF, -0x800000, {0xFF, 0x7F, 0x00, 0x80}},
        {"unsigned 16-bit stereo", 0x03, 256, -256, {0x01, 0x80, 0xFF, 0x7F}},
        {"high byte first", 0x33, 0x123400, 0, {0x12, 0x34, 0x00, 0x00}},
        {"right channel first", 0x53, 256, 512, {0x02, 0x00, 0x01, 0x00}},
        {"signed 16-bit mono", 0x11, 1000 << 9, 12 << 9, {0xF4, 0x03}},
        {"16-bit mono clipped", 0x11, 0x7FFFFFFF, 0x7FFFFFFF, {0xFF, 0x7F}},
        {"signed 8-bit stereo", 0x12, 5 << 16, -300 << 16, {0x05, 0x80}},
        {"unsigned 8-bit stereo", 0x02, 5 << 16, -1, {0x85, 0x7F}},
        {"signed 8-bit mono", 0x10, 100 << 16, 20 << 16, {0x3C}},
        {"unsigned 8-bit mono", 0x00, -100 << 16, -20 << 16, {0x44}},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        zq_song.format = c.format;
        const s32 acc[2] = {c.left, c.right};
        std::vector<u8> out(c.bytes.size(), 0x5A);
        zq_mix_output(acc, out.data(), 1);
        EXPECT_EQ(out, c.bytes);
    }
}

struct SilenceCase {
    u8 format;
    std::vector<u8> frame;
};

// A block with no sounding voice is the zero level of the encoding.
TEST_F(MixerTest, SilenceInEachEncoding) {
    const SilenceCase cases[] = {
        {0x02, {0x80, 0x80}}, {0x13, {0, 0, 0, 0}}, {0x03, {0x00, 0x80, 0x00, 0x80}},
        {0x23, {0x80, 0x00, 0x80, 0x00}}, {0x00, {0x80}}, {0x11, {0, 0}},
    };
    for (const SilenceCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        set_format(c.format);
        const std::vector<u8> out = render_bytes(400, static_cast<u32>(c.frame.size()));
        for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], c.frame[i % c.frame.size()]) << i;
        // Without a graph (no song selected) the frames are silence too.
        zq_mix_free_graph();
        EXPECT_EQ(render_bytes(3, static_cast<u32>(c.frame.size())),
                  std::vector<u8>(out.begin(), out.begin() + 3 * c.frame.size()));
        ASSERT_EQ(zq_mix_build_graph(), 0);
    }
}

// Two voices at full scale and in phase clip at the limit.
TEST_F(MixerTest, VoicesInPhaseClip) {
    zq_song.song_master_volume = 127;
    const Sample high = Sample::make(0, std::vector<s32>(16, 127));
    const Sample low = Sample::make(0, std::vector<s32>(16, -128));
    start(0, high, 0x10000).pan = 0;
    start(1, high, 0x10000).pan = 0;
    start(2, low, 0x10000).pan = 128;
    start(3, low, 0x10000).pan = 128;
    const std::vector<s16> out = render(8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[2 * i], 32767);
        EXPECT_EQ(out[2 * i + 1], -32768);
    }
}

// The release ramp: the voice's last output moves 2560 towards 0 per frame,
// then the voice is free. Gains of 100 a side (master volume 800) and a
// stereo sample of (100, -30) leave a last output of (10000, -3000).
TEST_F(MixerTest, ReleaseRampsFromTheLastOutput) {
    zq_song.master_volume = 800;
    const Sample sample = Sample::make(2, {100, 100}, {-30, -30});
    SongVoice& voice = start(5, sample, 0x10000);
    std::vector<s16> out = render(1);
    EXPECT_EQ(out, (std::vector<s16>{10000 >> 8, -3000 >> 8}));
    voice.flags |= ZQ_VOICE_RELEASING;
    out = render(6);
    const std::vector<s16> ramp = {10000 >> 8, -3000 >> 8, 7440 >> 8, -440 >> 8, 4880 >> 8, 0, 2320 >> 8, 0, 0, 0, 0, 0};
    EXPECT_EQ(out, ramp);
    EXPECT_TRUE(voice.flags & ZQ_VOICE_FREE);
}

// A sample without a loop that ends inside a block stops there; the next
// block ramps down from the level it ended at.
TEST_F(MixerTest, AnEndInsideABlockRampsInTheNext) {
    zq_song.max_block = 20;
    ASSERT_EQ(zq_mix_build_graph(), 0);
    const Sample sample = Sample::make(0, std::vector<s32>(10, 100));
    SongVoice& voice = start(0, sample, 0x10000);
    const std::vector<s16> out = render(40);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], 6400);
    for (int i = 10; i < 20; ++i) EXPECT_EQ(out[2 * i], 0);
    // 1638400 down by 2560 a frame: the second block is the start of the ramp.
    for (int i = 20; i < 40; ++i) EXPECT_EQ(out[2 * i], (1638400 - 2560 * (i - 20)) >> 8) << i;
    EXPECT_TRUE(voice.flags & ZQ_VOICE_RELEASING);
    render(1000);
    EXPECT_TRUE(voice.flags & ZQ_VOICE_FREE);
}

// A voice that is not heard (zero gains or no route) moves on through its
// sample as if it were, and leaves no level for a later ramp to start from.
TEST_F(MixerTest, UnheardVoicesAdvance) {
    const Sample sample = Sample::make(0, std::vector<s32>(100, 90));
    struct Case {
        const char* name;
        bool looped;
        u8 volume;
        u8 route_gain;
        u32 frames;
        u32 position;
        bool stopped;
    } cases[] = {
        {"volume 0, inside", false, 0, 0x80, 40, 61, false},
        {"volume 0, past the end", false, 0, 0x80, 80, 100, true},
        {"no route, looped", true, 128, 0, 80, 30 + (121 - 30) % 70, false},
        {"volume 0, looped many times", true, 0, 0x80, 1000, 30 + (1501 - 30) % 70, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // First heard for a frame, so that a level exists.
        SongVoice& voice = start(1, sample, 0x18000);
        if (c.looped) loop(voice, 30);
        render(1);
        voice.volume = c.volume;
        routes_[0].gain = c.route_gain;
        const std::vector<s16> out = render(c.frames);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](s16 v) { return v == 0; }));
        EXPECT_EQ(voice.position, c.position);
        EXPECT_EQ(static_cast<bool>(voice.flags & ZQ_VOICE_RELEASING), c.stopped);
        voice.flags |= ZQ_VOICE_RELEASING;
        routes_[0].gain = 0x80;
        const std::vector<s16> after = render(10);
        EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](s16 v) { return v == 0; })) << "a stale ramp";
        EXPECT_TRUE(voice.flags & ZQ_VOICE_FREE);
    }
}

// Loops that could never advance (length 0, longer than the sample) and
// steps far past a short loop end the voice or wrap it without hanging.
TEST_F(MixerTest, DegenerateLoopsAndStepsNeverHang) {
    const Sample sample = Sample::make(0, std::vector<s32>(8, 50));
    struct Case {
        const char* name;
        u32 loop_length;
        u32 step;
        bool sounding;
    } cases[] = {
        {"loop length 0", 0, 0x8000, false},
        {"loop longer than the sample", 9, 0x8000, false},
        {"huge step over a one-sample loop", 1, 0xFFFFFFFF, true},
        {"step 0 holds the sample", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SongVoice& voice = start(0, sample, c.step);
        voice.flags |= ZQ_VOICE_LOOPED;
        voice.loop_length = c.loop_length;
        const std::vector<s16> out = render(2000);
        EXPECT_EQ(!(voice.flags & (ZQ_VOICE_RELEASING | ZQ_VOICE_FREE)), c.sounding);
        if (c.sounding) {
            EXPECT_EQ(out[2 * 1999], 50 * 64);
        }
        voice.flags = ZQ_VOICE_FREE;
    }
}

// A voice of interpolation class c plays in mode min(c, mode): the same
// sample and step give the class's mode whatever the output asks beyond it.
TEST_F(MixerTest, VoiceClassLimitsTheMode) {
    const Sample sample = Sample::random(0, 64, 11);
    auto play = [&](u16 voice_class, int mode) {
        set_format(static_cast<u8>(kSigned16Stereo | mode << ZQ_FORMAT_MODE_SHIFT));
        SongVoice& voice = start(0, sample, 0x3000);
        voice.flags = static_cast<u16>((voice.flags & ~ZQ_VOICE_CLASS) | voice_class << ZQ_VOICE_CLASS_SHIFT);
        return render(300);
    };
    EXPECT_EQ(play(0, 2), play(0, 0));
    EXPECT_EQ(play(1, 2), play(2, 1));
    EXPECT_NE(play(2, 2), play(1, 2));
    EXPECT_NE(play(1, 1), play(0, 1));
}

// A format change clears the interpolation history; restart clears the
// last output too, so a release that follows is silent.
TEST_F(MixerTest, HistoryIsClearedByFormatAndRestart) {
    set_format(static_cast<u8>(kSigned16Stereo | 1 << ZQ_FORMAT_MODE_SHIFT));
    const Sample sample = Sample::make(0, {100, 100, 100, 100});
    SongVoice& voice = start(0, sample, 0x4000);
    render(8);  // two source samples in: the history holds 100
    const u32 position = voice.position;
    set_format(static_cast<u8>(kSigned16Stereo | 1 << ZQ_FORMAT_MODE_SHIFT));
    std::vector<s16> out = render(1);
    EXPECT_EQ(out[0], 0) << "the line starts again from 0";
    EXPECT_EQ(voice.position, position);
    render(2);
    zq_mix_clear_history();
    voice.flags |= ZQ_VOICE_RELEASING;
    out = render(4);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](s16 v) { return v == 0; }));
    EXPECT_TRUE(voice.flags & ZQ_VOICE_FREE);
}

// A vibrato slot (H or U) moves the period by its work value for the block:
// the voice advances by the step of the moved frequency, its stored step
// staying as it was.
TEST_F(MixerTest, VibratoSlotsMoveThePeriod) {
    const Sample sample = Sample::make(0, std::vector<s32>(60000, 1));
    struct Case {
        const char* name;
        u8 opcode;
        s32 work;
        u32 frequency;
        u32 expected_frequency;
    } cases[] = {
        {"no slot", 0, 100, 8363, 8363},
        {"H, period up", 0x28, 100, 8363, 14317056 / (14317056 / 8363 + 100)},
        {"U, period down", 0x35, -100, 8363, 14317056 / (14317056 / 8363 - 100)},
        {"another command", 0x24, 100, 8363, 8363},
        {"period held at 1", 0x28, -100000, 8363, 14317056},
        {"period held at 65535", 0x28, 100000, 8363, 14317056 / 65535},
        {"frequency 0 is not moved", 0x28, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SongVoice& voice = start(2, sample, zq_mix_step(c.frequency));
        voice.frequency = c.frequency;
        slots_[2] = EffectSlot{c.opcode, {}, c.work, 1, 0};
        render(1);
        EXPECT_EQ(uint64_t{voice.position} << 16 | voice.fraction, zq_mix_step(c.expected_frequency));
        EXPECT_EQ(voice.step, zq_mix_step(c.frequency));
        slots_[2] = EffectSlot{};
        voice.flags = ZQ_VOICE_FREE;
    }
}

TEST_F(MixerTest, StepForAFrequency) {
    EXPECT_EQ(zq_mix_step(44100), 0x10000u);
    EXPECT_EQ(zq_mix_step(8363), 8363ull * 65536 / 44100);
    EXPECT_EQ(zq_mix_step(0xFFFFFFFF), 0xFFFFFFFFu);
    zq_song.rate = 0;
    EXPECT_EQ(zq_mix_step(8363), 0u);
}

// Several routes: the voice is mixed once and sent along each at its gain;
// a directly played sample takes volume x 256 and its pan.
TEST_F(MixerTest, RoutesAndDirectSamples) {
    const Sample sample = Sample::make(0, std::vector<s32>(400, 100));
    zq_song.routes_per_channel = 2;
    routes_[2] = SongRoute{0, 0x80};
    routes_[3] = SongRoute{0, 0x40};  // channel 1: full and half gain into map 0
    start(0, sample, 0x10000, 1);
    std::vector<s16> out = render(4);
    EXPECT_EQ(out[0], (100 * 16384 + (100 * 16384 * 0x40 >> 7)) >> 8);
    routes_[2].map = 7;  // a map the song lacks: that route is dropped
    out = render(4);
    EXPECT_EQ(out[0], (100 * 16384 * 0x40 >> 7) >> 8);
    voices_[0].flags = ZQ_VOICE_FREE;

    SongVoice& direct = start(1, sample, 0x10000, 200);
    direct.flags |= ZQ_VOICE_DIRECT;
    direct.volume = 64;
    direct.pan = 32;
    out = render(2);
    EXPECT_EQ(out[0], 100 * (64 * 256 - 64 * 256 * 32 / 128) >> 8);
    EXPECT_EQ(out[1], 100 * (64 * 256 * 32 / 128) >> 8);
}

// A voice whose channel is outside the song or that has no data makes no
// sound and reads nothing.
TEST_F(MixerTest, VoicesWithoutChannelOrDataAreSilent) {
    const Sample sample = Sample::make(0, std::vector<s32>(50, 100));
    start(0, sample, 0x8000, 9);
    SongVoice& empty = start(1, sample, 0x8000);
    empty.data = nullptr;
    const std::vector<s16> out = render(100);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](s16 v) { return v == 0; }));
}

// The graph: building allocates once through the player's registry, a
// failure leaves no graph (silence), and mixing allocates nothing.
TEST_F(MixerTest, GraphAllocation) {
    const Sample sample = Sample::make(0, std::vector<s32>(50, 100));
    start(0, sample, 0x1000);
    const int before = allocations();
    render(5000);
    EXPECT_EQ(allocations(), before) << "mixing allocated";

    static const SongCallbacks failing = {[](u32, void** block, void** handle) { *block = *handle = nullptr; },
                                          nullptr, free_handle, {}};
    zq_song_set_callbacks(&failing);
    EXPECT_EQ(zq_mix_build_graph(), 1);
    const std::vector<s16> out = render(10);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](s16 v) { return v == 0; }));
}

// Maps with several nodes: node buffers of their own (with extra delay
// frames) and shared ones; every output node converts its buffer, and a
// map whose first node is not an output is silent.
TEST_F(MixerTest, GraphOfSeveralMapsAndNodes) {
    const MixNode nodes[] = {
        {0, 0, 0, 0, 0, nullptr},
        {0, 0, ZQ_NODE_OWNS_BUFFER, 0, 5000, nullptr},
        {2, 0, 0, 0, 0, nullptr},
    };
    InstrumentMap silent{3, 3, nodes};
    InstrumentMap* maps[] = {&silent, nullptr, &map_};
    song_.maps = maps;
    song_.map_count = 3;
    ASSERT_EQ(zq_mix_build_graph(), 0);
    const Sample sample = Sample::make(0, std::vector<s32>(500, 100));
    start(0, sample, 0x10000);
    routes_[0].map = 3;
    EXPECT_EQ(render(4)[0], 0);
    routes_[0].map = 0;
    EXPECT_EQ(render(4)[0], 6400);
}

}  // namespace
