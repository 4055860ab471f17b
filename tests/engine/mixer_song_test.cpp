// The mixer under the song player: a song renders the same however its
// frames are asked for, and settings that keep every value change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/music/mixer.h"
#include "engine/music_fixture.h"

namespace {

// Four channels of notes at several pitches, one of them with vibrato, so
// that voices start, stop, ramp, loop and change step between blocks.
S3mModule busy_module() {
    S3mModule module = one_pattern({
        note_cell(0, 0, s3m_note(4, 0)),
        note_cell(0, 1, s3m_note(5, 7), 1, 40),
        note_cell(1, 2, s3m_note(3, 3)),
        command_cell(1, 2, 'H', 0x48),
        note_cell(2, 2, S3M_NOTE_CUT, 0),
        note_cell(3, 3, s3m_note(6, 11)),
        note_cell(4, 0, s3m_note(2, 5)),
        note_cell(5, 1, S3M_NOTE_CUT, 0),
        note_cell(6, 3, s3m_note(4, 9), 1, 64),
    });
    module.speed = 3;
    return module;
}

std::vector<s16> render_in_pieces(const std::vector<u32>& pieces, bool keep_all_between) {
    std::vector<s16> out;
    for (u32 frames : pieces) {
        std::vector<s16> chunk(2 * frames);
        zq_song_render(chunk.data(), 4 * frames);
        out.insert(out.end(), chunk.begin(), chunk.end());
        if (keep_all_between) {
            zq_song_set_params(ZQ_SONG_KEEP_VOLUME, ZQ_SONG_KEEP, ZQ_SONG_KEEP_FORMAT, ZQ_SONG_KEEP, ZQ_SONG_KEEP,
                               ZQ_SONG_KEEP, ZQ_SONG_KEEP);
        }
    }
    return out;
}

using MixerSongTest = MusicTest;

// In every interpolation mode: one refill of 4410 frames equals the same
// frames asked for in random pieces, with or without a keep-all set_params
// between them.
TEST_F(MixerSongTest, SplitsAndKeepAllSettingsChangeNothing) {
    SongHeader* song = load(busy_module());
    ASSERT_NE(song, nullptr);
    std::mt19937 rng(5);
    for (u8 mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(static_cast<int>(mode));
        const u8 format = static_cast<u8>(kGamesFormat | mode << ZQ_FORMAT_MODE_SHIFT);
        play(song, format);
        const std::vector<s16> whole = render_in_pieces(std::vector<u32>(10, 4410), false);
        ASSERT_NE(std::count(whole.begin(), whole.end(), 0), static_cast<std::ptrdiff_t>(whole.size()));
        std::vector<u32> pieces;
        for (u32 left = 44100; left > 0;) {
            const u32 piece = std::min<u32>(left, 1 + rng() % 1000);
            pieces.push_back(piece);
            left -= piece;
        }
        for (bool keep_all : {false, true}) {
            play(song, format);
            EXPECT_EQ(render_in_pieces(pieces, keep_all), whole) << (keep_all ? "keep-all between" : "pieces");
        }
    }
}

// A rate change in the middle of a slice keeps the part of the slice already
// played; going back to the old rate brings back the same count.
TEST_F(MixerSongTest, RateChangeKeepsTheSliceFraction) {
    SongHeader* song = load(busy_module());
    ASSERT_NE(song, nullptr);
    play(song);
    render(1000);
    const uint64_t pending = zq_song.pending_samples;
    const uint64_t slice = zq_song.slice_samples;
    zq_song_set_params(ZQ_SONG_KEEP_VOLUME, 22050, ZQ_SONG_KEEP_FORMAT, ZQ_SONG_KEEP, ZQ_SONG_KEEP, ZQ_SONG_KEEP,
                       ZQ_SONG_KEEP);
    EXPECT_EQ(zq_song.slice_samples, slice / 2);
    EXPECT_EQ(uint64_t{zq_song.pending_samples}, pending * (slice / 2) / slice);
    zq_song_set_params(ZQ_SONG_KEEP_VOLUME, 44100, ZQ_SONG_KEEP_FORMAT, ZQ_SONG_KEEP, ZQ_SONG_KEEP, ZQ_SONG_KEEP,
                       ZQ_SONG_KEEP);
    EXPECT_LE(pending - zq_song.pending_samples, 1u);
}

}  // namespace
