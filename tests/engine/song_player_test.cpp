// The song player: slice timing and where rows start, rendering exact frame
// counts (split or whole), parameters and their keep sentinels, voices, the
// life cycle of pools and allocations, and silence whenever no song is
// ready to play.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "engine/music_fixture.h"

namespace {

constexpr uint8_t kC4 = s3m_note(4, 0);

// Slice lengths are 16.16 fixed point, truncated. At 44100 Hz, 8 ms is 352.8 frames, and 352.8 *
// 65536 = 23121100.8 becomes 23121100. The lost fraction adds up over a long song, which the row
// timeline below depends on.
TEST(SongTiming, SlicesAndSubticksInFixedPoint) {
    EXPECT_EQ(zq_song_slice_samples(44100, 8), 23121100u);  // 352.8 frames
    EXPECT_EQ(zq_song_slice_samples(22050, 8), 11560550u);
    struct {
        u32 tempo, subticks;
    } cases[] = {{125, 157286}, {32, 40265}, {150, 188743}, {255, 320864}};
    for (const auto& c : cases) {
        // Sub-ticks per slice are truncated 16.16 values too. Tempo 125 gives 2.4 * 65536 =
        // 157286.4, kept as 157286, and tempo 150 gives 2.88 * 65536 = 188743.68, kept as 188743.
        EXPECT_EQ(zq_song_subticks_per_slice(600000000 / c.tempo, 8), c.subticks) << c.tempo;
    }
    EXPECT_EQ(600000000u / 125, 4800000u);
    // The value is multiplied by the second argument and divided by the third. Here the product is
    // over 10 billion, so it needs more than 32 bits on the way even though the result fits.
    EXPECT_EQ(zq_song_rescale(0x10000, 157286, 157286), 0x10000) << "a keep-all rescale changes nothing";
    // Negative values keep their sign: -32768 * 2 / 1 = -65536.
    EXPECT_EQ(zq_song_rescale(-0x8000, 2, 1), -0x10000);
}

// Four notes a row on an empty module of one pattern, so that rendering
// stays quick over thousands of rows.
S3mModule busy_module(uint8_t speed = 6, uint8_t tempo = 125) {
    // Notes fall on rows 0, 8, 16 up to 56, one in each of four channels, 32 in all. The octave
    // rises with the channel and the semitone is the row modulo 12, so the rows cycle through
    // semitones 0, 8 and 4.
    std::vector<S3mCell> cells;
    for (int row = 0; row < 64; row += 8) {
        for (int channel = 0; channel < 4; ++channel) cells.push_back(note_cell(row, channel, s3m_note(3 + channel, row % 12)));
    }
    // In S3M, H is a vibrato and D a volume slide. They sit on rows 4 and 12, between the note
    // rows, so the sound also changes while notes are held.
    cells.push_back(command_cell(4, 0, 'H', 0x46));
    cells.push_back(command_cell(12, 1, 'D', 0x04));
    return one_pattern(cells, speed, tempo);
}

TEST_F(MusicTest, RowsStartAtSliceBoundaries) {
    SongHeader* song = load(one_pattern({}));
    ASSERT_NE(song, nullptr);
    play(song);
    // The limit is 2400 seconds at 44100 Hz, which is 20000 rows of 120 ms, so the timeline
    // reaches the start of row 20000.
    const std::vector<RowStart> starts = row_timeline(105840000);
    ASSERT_GE(starts.size(), 20001u);
    EXPECT_EQ(starts[0], (RowStart{0, 0, 0}));
    // A row of 120 ms takes 15 slices. 15 * 23121100 / 65536 = 5291.99, and the start is cut to a
    // whole frame, hence 5291 and not 5292.
    EXPECT_EQ(starts[1], (RowStart{5291, 0, 1}));
    EXPECT_EQ(starts[2].frame, 10583u);
    EXPECT_EQ(starts[3].frame, 15875u);
    EXPECT_EQ(starts[64], (RowStart{64 * 5292 - 1, 0, 0})) << "the order list wraps";
    // Row 20000 starts after 300000 slices. Each slice lost 0.8 / 65536 of a frame to truncation,
    // 3.66 frames in total, so the start lands 4 whole frames before 105840000.
    EXPECT_EQ(starts[20000].frame, 105839996u) << "19996 rows of 5292 frames and 4 of 5291";
}

TEST_F(MusicTest, RowsAtTempo150AlternateBetweenTwoLengths) {
    SongHeader* song = load(one_pattern({}, 6, 150));
    ASSERT_NE(song, nullptr);
    play(song);
    const std::vector<RowStart> starts = row_timeline(100000);
    ASSERT_GE(starts.size(), 20u);
    EXPECT_EQ(starts[1].frame, 4233u) << "the truncated sub-tick rate makes the first row a frame short";
    // A row lasts 100 ms here, or 12.5 slices, but can start only on a slice boundary, so rows
    // take 12 and 13 slices in turn. The starts lie at 12, 25 and 37 slices: 4233, 8819 and 13053
    // frames, with gaps of 4586 and 4234.
    for (size_t i = 2; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i].frame - starts[i - 1].frame, i % 2 ? 4234u : 4586u) << i;
    }
}

TEST_F(MusicTest, RenderWritesExactlyTheFramesAskedFor) {
    SongHeader* song = load(busy_module());
    ASSERT_NE(song, nullptr);
    struct {
        u8 format;
        // A request that is no whole number of frames is rounded down. 17643 bytes at 4 bytes a
        // frame hold 4410 frames, so 17640 bytes are written and the last 3 stay untouched.
        u32 bytes, written;
    } cases[] = {{kGamesFormat, 17640, 17640}, {kGamesFormat, 17643, 17640}, {0x02, 2001, 2000}, {0x01, 2003, 2002},
                 {0x00, 1007, 1007}};
    for (const auto& c : cases) {
        play(song, c.format);
        // The 16 extra bytes and the pattern 0xA5 reveal a write beyond the request, and also one
        // into the unused part of a last frame.
        std::vector<u8> out(c.bytes + 16, 0xA5);
        zq_song_render(out.data(), c.bytes);
        EXPECT_TRUE(std::all_of(out.begin() + c.written, out.end(), [](u8 b) { return b == 0xA5; }))
            << "format " << int(c.format) << ": nothing past the frames";
        EXPECT_FALSE(std::all_of(out.begin(), out.begin() + c.written, [&](u8 b) { return b == out[0]; }))
            << "format " << int(c.format) << ": the song sounds";
    }
}

TEST_F(MusicTest, NearestSampleOutputDoesNotDependOnHowRendersAreSplit) {
    SongHeader* song = load(busy_module());
    ASSERT_NE(song, nullptr);
    play(song);
    const std::vector<s16> whole = render(44100);
    // A fixed seed gives the same split points on each run, so a failure can be repeated.
    std::mt19937 rng(99);
    for (int round = 0; round < 3; ++round) {
        play(song);
        std::vector<s16> split;
        for (u32 done = 0; done < 44100;) {
            // Pieces of 1 to 1500 frames end inside a slice of 352.8 frames as well as spanning
            // several. The minimum cuts the last piece so that the total is exactly 44100 frames.
            const u32 n = std::min<u32>(std::uniform_int_distribution<u32>(1, 1500)(rng), 44100 - done);
            const std::vector<s16> part = render(n);
            split.insert(split.end(), part.begin(), part.end());
            done += n;
        }
        EXPECT_EQ(split, whole) << round;
    }
}

TEST_F(MusicTest, SelectingAndRestartingAgainPlaysTheSame) {
    SongHeader* song = load(busy_module());
    ASSERT_NE(song, nullptr);
    play(song);
    const std::vector<s16> first = render(30000);
    // This pass uses another format and stops after 7777 frames, about 22.04 slices, so it leaves
    // a partly played slice and voices in use. The next play must clear all of that to match the
    // first output.
    play(song, static_cast<u8>(kGamesFormat | 4));
    render(7777);
    play(song);
    EXPECT_EQ(render(30000), first);
}

TEST_F(MusicTest, KeepSentinelsChangeNothing) {
    SongHeader* song = load(busy_module());
    ASSERT_NE(song, nullptr);
    play(song);
    // 12345 frames are about 34.99 slices. The player is then inside a slice and past row 0, so a
    // call that reset the timing or the position would show up in the comparisons.
    render(12345);
    // A copy by value, since the calls below act on the global state itself.
    const SongPlayerState before = zq_song;
    zq_song_set_params(ZQ_SONG_KEEP_VOLUME, ZQ_SONG_KEEP, ZQ_SONG_KEEP_FORMAT, ZQ_SONG_KEEP, ZQ_SONG_KEEP,
                       ZQ_SONG_KEEP, ZQ_SONG_KEEP);
    EXPECT_EQ(zq_song.pending_samples, before.pending_samples);
    EXPECT_EQ(zq_song.subtick_accumulator, before.subtick_accumulator);
    EXPECT_EQ(zq_song.slice_samples, before.slice_samples);
    EXPECT_EQ(zq_song.subticks_per_slice, before.subticks_per_slice);
    EXPECT_EQ(zq_song.master_volume, before.master_volume);
    EXPECT_EQ(zq_song.rate, before.rate);
    EXPECT_EQ(zq_song.format, before.format);
    EXPECT_EQ(zq_song.row, before.row);
    EXPECT_EQ(zq_song.order, before.order);
    EXPECT_EQ(zq_song.separation, before.separation);
    EXPECT_EQ(zq_song.bias, before.bias);
}

TEST_F(MusicTest, KeepingAllParametersKeepsTheOutput) {
    SongHeader* song = load(busy_module());
    ASSERT_NE(song, nullptr);
    play(song);
    const std::vector<s16> untouched = render(20000);
    play(song);
    // 10001 frames end inside the 29th slice, so the parameters are set with part of a slice still
    // to play. 10001 + 9999 gives the 20000 frames of the untouched run.
    std::vector<s16> touched = render(10001);
    zq_song_set_params(ZQ_SONG_KEEP_VOLUME, ZQ_SONG_KEEP, ZQ_SONG_KEEP_FORMAT, ZQ_SONG_KEEP, ZQ_SONG_KEEP,
                       ZQ_SONG_KEEP, ZQ_SONG_KEEP);
    const std::vector<s16> rest = render(9999);
    touched.insert(touched.end(), rest.begin(), rest.end());
    EXPECT_EQ(touched, untouched);
}

TEST_F(MusicTest, ARateChangeKeepsThePartOfTheSlicePlayed) {
    SongHeader* song = load(busy_module());
    ASSERT_NE(song, nullptr);
    play(song);
    render(1000);  // 2.83 slices: part of the third is pending
    const u32 pending = zq_song.pending_samples;
    ASSERT_GT(pending, 0u);
    zq_song_set_params(ZQ_SONG_KEEP_VOLUME, 22050, ZQ_SONG_KEEP_FORMAT, ZQ_SONG_KEEP, ZQ_SONG_KEEP, ZQ_SONG_KEEP,
                       ZQ_SONG_KEEP);
    EXPECT_EQ(zq_song.slice_samples, 11560550u);
    // Half the rate means half as many frames for the same time, so the pending count is rescaled
    // with the slice length. Left alone, it would stand for twice the time.
    EXPECT_EQ(zq_song.pending_samples, pending / 2);
    zq_song_set_params(ZQ_SONG_KEEP_VOLUME, 0, ZQ_SONG_KEEP_FORMAT, ZQ_SONG_KEEP, ZQ_SONG_KEEP, ZQ_SONG_KEEP,
                       ZQ_SONG_KEEP);
    EXPECT_EQ(zq_song.rate, 22050) << "rate 0 is refused";
    // A volume that is too large is clamped to 0x20000, whereas a rate of 0 leaves the old rate in
    // place.
    zq_song_set_params(0x7FFFFFFF, ZQ_SONG_KEEP, ZQ_SONG_KEEP_FORMAT, ZQ_SONG_KEEP, ZQ_SONG_KEEP, ZQ_SONG_KEEP,
                       ZQ_SONG_KEEP);
    EXPECT_EQ(zq_song.master_volume, 0x20000u);
}

TEST_F(MusicTest, AnOrderPastTheListPlaysPatternZeroThenWraps) {
    S3mModule module = one_pattern({note_cell(0, 0, kC4)});
    module.patterns.push_back(S3mPattern{{note_cell(0, 1, kC4)}, {}});
    // Both orders name pattern 1, so pattern 0 can be playing only as the fallback for an order
    // outside the list.
    module.orders = {1, 1};
    SongHeader* song = load(module);
    ASSERT_NE(song, nullptr);
    play(song);
    // The fourth argument is the order to jump to. 7 lies past the two entries of the list.
    zq_song_set_params(ZQ_SONG_KEEP_VOLUME, ZQ_SONG_KEEP, ZQ_SONG_KEEP_FORMAT, 7, ZQ_SONG_KEEP, ZQ_SONG_KEEP,
                       ZQ_SONG_KEEP);
    EXPECT_EQ(zq_song.pattern, 0);
    step_rows(64);
    EXPECT_EQ(zq_song.order, 0u);
    EXPECT_EQ(zq_song.pattern, 1);
}

TEST_F(MusicTest, ChannelCountFollowsTheTracks) {
    SongHeader* song = load(one_pattern({}));
    ASSERT_NE(song, nullptr);
    play(song);
    EXPECT_EQ(zq_song.channel_count, 16u);
    // A module with no patterns and no orders still loads. The player keeps one channel for it
    // rather than none, and renders zeros.
    S3mModule no_patterns = one_pattern({});
    no_patterns.patterns.clear();
    no_patterns.orders = {};
    SongHeader* empty = load_bytes(bytes_of_module(no_patterns), "empty.s3m");
    ASSERT_NE(empty, nullptr);
    zq_song_register(1, empty);
    ASSERT_EQ(zq_song_select(1), 0);
    EXPECT_EQ(zq_song.channel_count, 1u);
    zq_song_set_params(kFullVolume, 44100, kGamesFormat, 0, 0, 0x100, 0x80);
    zq_song_restart();
    const std::vector<s16> out = render(20000);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](s16 v) { return v == 0; }));
}

TEST_F(MusicTest, WithAllVoicesBusyANoteTakesVoiceZero) {
    // The fixture's player is shut down first, because the number of voices is fixed by the first
    // argument of the init. Two voices are enough for the third note to find none free.
    zq_song_shutdown();
    zq_s3m_install();
    ASSERT_EQ(zq_song_init(2, 1, 1, 0, 0, 8, 360), 0);
    SongHeader* song = load(one_pattern({note_cell(0, 0, kC4), note_cell(0, 1, kC4), note_cell(1, 2, kC4)}));
    ASSERT_NE(song, nullptr);
    play(song);
    step_rows(1);
    // Voices are handed out from the highest index down: channel 0 gets voice 1 and channel 1 gets
    // voice 0.
    EXPECT_EQ(zq_song.voices[1].owner, 0);
    EXPECT_EQ(zq_song.voices[0].owner, 1);
    zq_song_step();
    // The note on row 1 takes voice 0 from channel 1. Both sides of the link must change: the
    // voice names channel 2 as its owner, and channel 1 loses its has-voice flag, or it would go
    // on steering a voice that is no longer its own.
    EXPECT_EQ(zq_song.voices[0].owner, 2);
    EXPECT_EQ(zq_song.voices[0].flags & (ZQ_VOICE_FREE | ZQ_VOICE_RELEASING), 0) << "cut, not released";
    EXPECT_EQ(zq_song.channels[1].flags & ZQ_CHANNEL_HAS_VOICE, 0);
    EXPECT_EQ(zq_song.channels[2].voice, 0);
}

TEST_F(MusicTest, WithoutASongReadyRendersAreSilence) {
    // Silence depends on the format. In these cases bit 0 selects 16-bit samples, bit 1 stereo,
    // bit 4 signed values and bit 5 swapped bytes. Signed silence is 0 and unsigned silence is the
    // midpoint, 0x80 or 0x8000, stored low byte first unless swapped.
    struct {
        u8 format;
        std::vector<u8> frame;
    } cases[] = {
        {0x13, {0, 0, 0, 0}}, {0x03, {0x00, 0x80, 0x00, 0x80}}, {0x23, {0x80, 0x00, 0x80, 0x00}},
        {0x02, {0x80, 0x80}}, {0x10, {0}}, {0x01, {0x00, 0x80}},
    };
    for (const auto& c : cases) {
        zq_song_set_params(kFullVolume, 44100, c.format, 0, 0, 0x100, 0x80);
        zq_song_restart();
        std::vector<u8> out(10 * c.frame.size() + 3, 0x5A);
        zq_song_render(out.data(), static_cast<u32>(10 * c.frame.size()));
        for (size_t i = 0; i < 10 * c.frame.size(); ++i) {
            ASSERT_EQ(out[i], c.frame[i % c.frame.size()]) << "format " << int(c.format) << " byte " << i;
        }
        EXPECT_EQ(out.back(), 0x5A);
    }
    EXPECT_EQ(zq_song_select(0), 1) << "an empty slot";
    // Slots run from 0 to 15, so 16 is the first index out of range.
    EXPECT_EQ(zq_song_select(16), 1);
    // The pointer is not null but leads to no song, so the slot number has to be rejected before
    // the pointer is read.
    zq_song_register(16, reinterpret_cast<SongHeader*>(1));  // ignored
}

TEST_F(MusicTest, AFailedSelectLeavesNothingToRender) {
    SongHeader* song = load(busy_module());
    ASSERT_NE(song, nullptr);
    zq_song_register(0, song);
    int failures = 0;
    // Each pass lets the select get one allocation further before failures begin, until it
    // succeeds. Every point at which it can run out of memory is covered without knowing how many
    // there are.
    for (int n = 1;; ++n) {
        FailingAllocator::fail_from_call(n);
        const s32 result = zq_song_select(0);
        // The allocator is restored before the checks, so that only the select runs with failing
        // allocations.
        FailingAllocator::restore();
        if (result == 0) break;
        ++failures;
        EXPECT_FALSE(zq_song.selected);
        zq_song_set_params(kFullVolume, 44100, kGamesFormat, 0, 0, 0x100, 0x80);
        zq_song_restart();
        const std::vector<s16> out = render(4410);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](s16 v) { return v == 0; })) << n;
        zq_song_deselect();
    }
    // Without this check, a select that never met a failing allocation would pass the loop on its
    // first turn.
    EXPECT_GT(failures, 0);
}

TEST_F(MusicTest, InitAfterShutdownStartsAgainWithNothingLeft) {
    // The baseline is taken with the fixture's pools and player already released, so it holds no
    // memory of the player's own.
    const s32 before_init = [] {
        zq_song_free_pools();
        zq_song_shutdown();
        return zq_mem_total();
    }();
    zq_s3m_install();
    // The second round starts from what the first one left, so a leftover that matters only on a
    // new init is found too.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(zq_song_init(16, 1, 1, 0, 0, 8, 360), 0);
        SongHeader* song = load(busy_module());
        ASSERT_NE(song, nullptr);
        play(song);
        render(5000);
        // The engine's order: pools, then the player, then the song.
        zq_song_free_pools();
        zq_song_shutdown();
        // The loader is installed again after the shutdown and before the unload, which still has
        // a song to free.
        zq_s3m_install();
        zq_s3m_unload(0);
        EXPECT_EQ(zq_mem_total(), before_init) << round;
    }
    // The player is left initialised, as the fixture had it when the test began.
    ASSERT_EQ(zq_song_init(16, 1, 1, 0, 0, 8, 360), 0);
}

TEST_F(MusicTest, InitRefusesSizesOutOfRange) {
    zq_song_set_params(kFullVolume, 44100, kGamesFormat, 0, 0, 0x100, 0x80);
    // The first argument, the number of voices, may be 1 to 256, and neither of the last two may
    // be 0. The player was running before these calls, so a refused init also leaves it
    // uninitialised.
    EXPECT_EQ(zq_song_init(0, 1, 1, 0, 0, 8, 360), 1);
    EXPECT_EQ(zq_song_init(257, 1, 1, 0, 0, 8, 360), 1);
    EXPECT_EQ(zq_song_init(16, 1, 1, 0, 0, 0, 360), 1);
    EXPECT_EQ(zq_song_init(16, 1, 1, 0, 0, 8, 0), 1);
    EXPECT_FALSE(zq_song.initialised);
    // The buffer is filled with 7 so that a render which wrote nothing would fail. 20 values are
    // 40 bytes, or 10 frames.
    std::vector<s16> out(20, 7);
    zq_song_render(out.data(), 40);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](s16 v) { return v == 0; })) << "after a failed init";
    EXPECT_EQ(zq_song_init(256, 1, 1, 0, 0, 8, 360), 0);
}

TEST_F(MusicTest, DeselectFreesTheVoices) {
    SongHeader* song = load(busy_module());
    ASSERT_NE(song, nullptr);
    play(song);
    render(3000);
    // Voice 15 is the first one handed out, so it is in use as soon as a note has played.
    ASSERT_FALSE(zq_song.voices[15].flags & ZQ_VOICE_FREE);
    zq_song_deselect();
    // Deselecting frees the voices at once instead of letting them fade, so the next render is
    // zero from its first frame.
    for (u32 v = 0; v < 16; ++v) EXPECT_TRUE(zq_song.voices[v].flags & ZQ_VOICE_FREE) << v;
    const std::vector<s16> out = render(1000);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](s16 v) { return v == 0; }));
}

// The music stream's two threads: the timer thread refilling (under the
// music lock, whatever state the player is in) while the main thread
// starts, changes the volume, stops, frees and loads again.
TEST_F(MusicTest, ARefillThreadAgainstStartStopVolumeAndFree) {
    write_raw("song.s3m", bytes_of_module(busy_module()));
    std::atomic<bool> done{false};
    std::atomic<int> refills{0};
    std::thread refill([&] {
        std::vector<u8> segment(17640);
        while (!done) {
            // The lock is taken anew for each segment and dropped at the end of the pass, which
            // gives the main thread its chance to get in.
            std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
            zq_song_render(segment.data(), static_cast<u32>(segment.size()));
            ++refills;
        }
    });
    for (int round = 0; round < 40; ++round) {
        SongHeader* song = zq_s3m_load("song.s3m");
        ASSERT_NE(song, nullptr);
        zq_song_register(0, song);
        {
            // One hold covers select, parameters and restart, so the refill thread cannot render a
            // song that is selected but not yet set up.
            std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
            ASSERT_EQ(zq_song_select(0), 0);
            zq_song_set_params(kFullVolume, 44100, kGamesFormat, 0, 0, 0x100, 0x80);
            zq_song_restart();
        }
        for (u32 volume = 0; volume < 20; ++volume) {
            zq_song_set_params(volume * 0x1000, ZQ_SONG_KEEP, ZQ_SONG_KEEP_FORMAT, ZQ_SONG_KEEP, ZQ_SONG_KEEP,
                               ZQ_SONG_KEEP, ZQ_SONG_KEEP);
            // Only bits 2 and 3 of the format change, through 0, 4 and 8. The lock is not held
            // here, so a format change can be requested while the other thread is rendering.
            zq_song_set_params(ZQ_SONG_KEEP_VOLUME, ZQ_SONG_KEEP, static_cast<u8>(kGamesFormat | (volume % 3) << 2),
                               ZQ_SONG_KEEP, ZQ_SONG_KEEP, ZQ_SONG_KEEP, ZQ_SONG_KEEP);
        }
        // The timer thread renders at least once while the song plays.
        const int before = refills.load();
        while (refills.load() == before) std::this_thread::yield();
        if (round % 2) zq_song_deselect();  // the stream stops first, or the song is freed while selected
        zq_s3m_unload(0);
    }
    done = true;
    refill.join();
}

}  // namespace

namespace {

// The 16-bit output of a directly played 8-bit sample value at volume 128,
// centre pan: gain 32768 split in two halves of 16384, shifted right by 8.
s16 direct_output(int value) { return static_cast<s16>(64 * value); }

TEST_F(MusicTest, AnEmptySongPlaysSamplesWithoutAChannel) {
    ASSERT_EQ(zq_song_create_empty(16), 1);
    ASSERT_EQ(zq_song_create_empty(3), 0);
    ASSERT_EQ(zq_song_select(3), 0);
    EXPECT_EQ(zq_song.channel_count, 1u);
    zq_song_set_params(kFullVolume, 44100, kGamesFormat, 0, 0, 0x100, 0x80);
    zq_song_restart();
    for (s16 value : render(6000)) ASSERT_EQ(value, 0) << "no tracks: silence";
    EXPECT_EQ(zq_song.order, 0u) << "order 1 is the end: back at 0";

    std::vector<s8> ramp(64);
    // The ramp runs from -64 to 62 in steps of 2. No value occurs twice, so an output shifted by a
    // single frame would not match.
    for (int i = 0; i < 64; ++i) ramp[i] = static_cast<s8>(2 * i - 64);
    u32 voice = 0;
    zq_song_play_sample(ramp.data(), 44100, 128, 64, 0, 0, 0, &voice);
    EXPECT_EQ(voice, ZQ_SONG_NO_VOICE) << "nothing to play";
    // The last number is the end of the sample; with 0 there, the call above started no voice. The
    // rate equals the output rate, so each frame takes exactly one sample value.
    zq_song_play_sample(ramp.data(), 44100, 128, 64, 0, 0, 64, &voice);
    ASSERT_NE(voice, ZQ_SONG_NO_VOICE);
    EXPECT_TRUE(zq_song.voices[voice].flags & ZQ_VOICE_DIRECT);
    std::vector<s16> out = render(4000);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(out[2 * i], direct_output(ramp[i])) << i;
        ASSERT_EQ(out[2 * i + 1], direct_output(ramp[i])) << i;
    }
    EXPECT_EQ(out[2 * 3999], 0) << "ended, then ramped down";

    zq_song_play_sample(ramp.data(), 44100, 128, 64, ZQ_INSTRUMENT_LOOPED, 32, 64, &voice);
    ASSERT_NE(voice, ZQ_SONG_NO_VOICE);
    out = render(200);
    for (int i = 0; i < 200; ++i) {
        // The loop covers samples 32 to 63. Frames 0 to 63 play the ramp once, frame 64 goes back
        // to 32, frame 95 plays 63 and frame 96 is at 32 again.
        const int at = i < 64 ? i : 32 + (i - 64) % 32;
        ASSERT_EQ(out[2 * i], direct_output(ramp[at])) << "looped, frame " << i;
    }

    zq_song_destroy(3);
    EXPECT_EQ(zq_song.slots[3], nullptr);
    EXPECT_EQ(zq_song.song, nullptr) << "the current song was deselected first";
    for (s16 value : render(100)) ASSERT_EQ(value, 0);
    ASSERT_EQ(zq_song_create_empty(5), 0);
    zq_s3m_unload(5);  // the loader hands it back to the player
    EXPECT_EQ(zq_song.slots[5], nullptr);
    // The fixture's tear-down checks that both songs' blocks went back.
}

// Only songs made by zq_song_create_empty belong to the player. A loaded song stays in its slot
// when destroy is called, because its memory is the loader's to free.
TEST_F(MusicTest, DestroyLeavesALoadersSongToItsLoader) {
    SongHeader* song = load(one_pattern({note_cell(0, 0, kC4)}));
    ASSERT_NE(song, nullptr);
    zq_song_register(0, song);
    zq_song_destroy(0);
    EXPECT_EQ(zq_song.slots[0], song);
}

// Callbacks over a heap of their own: every block is handed out `offset`
// bytes past an 8-byte boundary, and its handle is its record here.
struct TestHeap {
    struct Block {
        std::vector<u8> bytes;
        // The address given to the caller, somewhere inside bytes. It stays valid because the
        // record itself is never moved, only the pointer that owns it.
        u8* handed_out;
        u32 size;
    };
    static inline std::map<void*, std::unique_ptr<Block>> live;
    static inline u32 offset = 0;
    static inline u32 allocations = 0;
    static inline u32 frees = 0;
    static inline u32 strange_frees = 0;  // handles this heap never gave

    static void alloc(u32 size, void** block, void** handle) {
        auto record = std::make_unique<Block>();
        // Aligning takes up to 7 bytes and the offset up to 7 more, so 16 spare bytes always
        // suffice.
        record->bytes.resize(size + 16);
        const uintptr_t start = reinterpret_cast<uintptr_t>(record->bytes.data());
        // The first term steps up to the next multiple of 8: a start that is 3 past one gives 5.
        // The outer modulo turns 8 into 0 for a start already aligned.
        record->handed_out = record->bytes.data() + ((8 - start % 8) % 8) + offset;
        record->size = size;
        *block = record->handed_out;
        *handle = record.get();
        // The map takes over the record, so the handle had to be read from it beforehand.
        live.emplace(record.get(), std::move(record));
        ++allocations;
    }
    static void free(void* handle) {
        // Erasing by handle also releases the memory. A handle freed twice, or one never given
        // out, is not in the map and counts as strange.
        if (live.erase(handle)) ++frees;
        else ++strange_frees;
    }
    static void install() {
        live.clear();
        offset = allocations = frees = strange_frees = 0;
        SongCallbacks callbacks{};
        callbacks.alloc = alloc;
        callbacks.free = free;
        zq_song_set_callbacks(&callbacks);
    }
    static void remove() {
        zq_song_set_callbacks(nullptr);
        live.clear();
    }
};

TEST(SongAllocations, BlocksStartOnAMultipleOf8WithinWhatTheCallbackGave) {
    TestHeap::install();
    // Offset 1 is the tightest case. The block must move up 7 bytes, which uses all the extra
    // bytes and makes it end exactly where the callback's block ends.
    for (u32 offset = 0; offset < 8; ++offset) {
        for (u32 size : {1u, 8u, 13u, 264u}) {
            TestHeap::offset = offset;
            void* handle = nullptr;
            void* block = zq_song_alloc(size, &handle);
            ASSERT_NE(block, nullptr);
            const TestHeap::Block& given = *TestHeap::live.at(handle);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u) << offset << " " << size;
            EXPECT_EQ(given.size, size + 7) << "the callback is asked for 7 bytes more";
            const u8* start = static_cast<u8*>(block);
            EXPECT_GE(start, given.handed_out);
            EXPECT_LE(start + size, given.handed_out + given.size) << offset << " " << size;
            TestHeap::free(handle);
        }
    }
    TestHeap::remove();
    // The handle starts as a non-null value, so the check below proves that the failed call
    // cleared it.
    void* handle = &handle;
    EXPECT_EQ(zq_song_alloc(8, &handle), nullptr) << "without callbacks";
    EXPECT_EQ(handle, nullptr);
}

TEST(SongAllocations, FreeAllFreesEveryBlockAndTheChainedRegistryBlocks) {
    TestHeap::install();
    constexpr u32 kBlocks = 70;  // the static 32 pairs, a chained block of 32 and a second one
    std::vector<void*> blocks;
    for (u32 i = 0; i < kBlocks; ++i) blocks.push_back(zq_song_alloc_tracked(16));
    for (void* block : blocks) ASSERT_TRUE(zq_song_is_tracked(block));
    EXPECT_EQ(TestHeap::allocations, kBlocks + 2) << "two registry blocks chained";
    zq_song_free_all();
    EXPECT_EQ(TestHeap::frees, kBlocks + 2);
    EXPECT_TRUE(TestHeap::live.empty()) << "every block, the registry's own too";
    EXPECT_EQ(TestHeap::strange_frees, 0u);
    for (void* block : blocks) EXPECT_FALSE(zq_song_is_tracked(block));
    zq_song_free_all();
    EXPECT_EQ(TestHeap::frees, kBlocks + 2) << "nothing is freed twice";
    // The registry starts again from its static block.
    void* again = zq_song_alloc_tracked(16);
    // 72 allocations came before, so just one more shows that the registry needed no new chained
    // block.
    EXPECT_EQ(TestHeap::allocations, kBlocks + 3);
    // The registry outlives the test, so the block is freed before the heap goes away. Otherwise
    // an entry would remain for memory that no longer exists.
    zq_song_free_tracked(again);
    TestHeap::remove();
}

}  // namespace
