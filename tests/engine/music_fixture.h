// A fixture for the song player and the S3M loader: the engine's first
// modules and the file layer started, the player set up as the sound module
// sets it up (16 voices, 8 ms slices, blocks of 360 frames), and helpers
// that write modules with the tools' writer, load, play and render them.
// TearDown unloads and shuts the player down, so each test must leave the
// engine's memory as it found it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/io_fixture.h"
#include "engine/music/s3m_loader.h"
#include "engine/music/sequencer.h"
#include "engine/music/song_player.h"
#include "s3m_writer.h"

// The games' output: signed 16-bit stereo, nearest sample.
constexpr u8 kGamesFormat = ZQ_FORMAT_SIGNED | ZQ_FORMAT_16BIT | ZQ_FORMAT_STEREO;
constexpr u32 kFullVolume = 0x20000;

// A looped tone of `period` samples, a square wave at `level`.
inline S3mSample square_sample(int period = 32, int level = 64, uint8_t volume = 64) {
    S3mSample sample;
    sample.name = "square";
    for (int i = 0; i < period * 4; ++i) sample.pcm.push_back(static_cast<int8_t>(i % period < period / 2 ? level : -level));
    sample.looped = true;
    sample.loop_start = 0;
    sample.loop_end = static_cast<uint32_t>(sample.pcm.size());
    sample.volume = volume;
    return sample;
}

// One pattern of `cells`, played once round, over four channels and one
// looped square sample.
inline S3mModule one_pattern(std::vector<S3mCell> cells, uint8_t speed = 6, uint8_t tempo = 125) {
    S3mModule module;
    module.name = "test";
    module.speed = speed;
    module.tempo = tempo;
    module.channel_settings = s3m_stereo_channels(4);
    module.orders = {0};
    module.samples = {square_sample()};
    module.patterns = {S3mPattern{std::move(cells), {}}};
    return module;
}

inline S3mCell note_cell(int row, int channel, uint8_t note, uint8_t instrument = 1, int volume = -1) {
    S3mCell cell;
    cell.row = row;
    cell.channel = channel;
    cell.note = note;
    cell.instrument = instrument;
    cell.volume = volume;
    return cell;
}

inline S3mCell command_cell(int row, int channel, char letter, uint8_t info) {
    S3mCell cell;
    cell.row = row;
    cell.channel = channel;
    cell.command = s3m_command(letter);
    cell.info = info;
    return cell;
}

// Where a row's first sub-tick ran: the frame at which its slice starts.
struct RowStart {
    uint64_t frame;
    u32 order;
    u32 row;
    bool operator==(const RowStart&) const = default;
};

class MusicTest : public IoTest {
protected:
    void SetUp() override {
        IoTest::SetUp();
        start_io();
        zq_s3m_install();
        ASSERT_EQ(zq_song_init(16, 1, 1, 0, 0, 8, 360), 0);
    }

    void TearDown() override {
        zq_song_deselect();
        for (u32 slot = 0; slot < ZQ_SONG_SLOTS; ++slot) zq_s3m_unload(slot);
        zq_song_free_pools();
        zq_song_shutdown();
        IoTest::TearDown();
    }

    SongHeader* load_bytes(const std::vector<uint8_t>& bytes, const std::string& name = "song.s3m") {
        write_raw(name, bytes);
        return zq_s3m_load(name.c_str());
    }

    static std::vector<uint8_t> bytes_of_module(const S3mModule& module, S3mLayout* layout = nullptr) {
        ByteWriter out;
        EXPECT_TRUE(build_s3m(module, out, layout));
        return out.data();
    }

    SongHeader* load(const S3mModule& module) { return load_bytes(bytes_of_module(module)); }

    // Registers the song in slot 0 and starts it as the music stream does.
    static void play(SongHeader* song, u8 format = kGamesFormat, u32 volume = kFullVolume) {
        zq_song_register(0, song);
        ASSERT_EQ(zq_song_select(0), 0);
        zq_song_set_params(volume, 44100, format, 0, 0, 0x100, 0x80);
        zq_song_restart();
    }

    static std::vector<s16> render(u32 frames) {
        std::vector<s16> out(2 * frames);
        zq_song_render(out.data(), 4 * frames);
        return out;
    }

    // Renders `frames` frames of the games' format slice by slice, calling
    // `at_slice(frame, row_started)` after the first frame of each slice
    // (the sequencer runs at slice starts) and appending the audio to
    // `audio` when given. A row started in a slice when a sub-tick ran on a
    // row's first sub-tick, before or after a row end.
    template <class AtSlice>
    static void render_slices(uint64_t frames, std::vector<s16>* audio, AtSlice at_slice) {
        std::vector<s16> chunk;
        for (uint64_t done = 0; done < frames;) {
            const u32 whole = zq_song.pending_samples >> 16;
            const u32 n = static_cast<u32>(std::min<uint64_t>(whole ? whole : 1, frames - done));
            const s32 countdown = zq_song.row_countdown;
            const s32 speed = static_cast<s32>(zq_song.speed);
            const u32 row = zq_song.row;
            const u32 order = zq_song.order;
            chunk = render(n);
            if (whole == 0) {
                const bool ran = zq_song.row_countdown < static_cast<s32>(zq_song.speed);
                const bool row_ended = zq_song.row != row || zq_song.order != order;
                at_slice(done, ran && (countdown == speed || row_ended));
            }
            if (audio) audio->insert(audio->end(), chunk.begin(), chunk.end());
            done += n;
        }
    }

    // Where each row starts over `frames` frames.
    static std::vector<RowStart> row_timeline(uint64_t frames, std::vector<s16>* audio = nullptr) {
        std::vector<RowStart> starts;
        render_slices(frames, audio, [&starts](uint64_t frame, bool row_started) {
            if (row_started) starts.push_back({frame, zq_song.order, zq_song.row});
        });
        return starts;
    }

    // Runs sub-ticks straight through the sequencer: `rows` whole rows (a
    // row ends on the sub-tick after which its countdown starts again).
    static void step_rows(u32 rows) {
        for (u32 r = 0; r < rows; ++r) {
            do {
                zq_song_step();
            } while (zq_song.row_countdown != static_cast<s32>(zq_song.speed));
        }
    }

    // The period pitch effects work on.
    static int64_t period_of(u32 voice) {
        const u32 frequency = zq_song.voices[voice].frequency;
        return frequency ? ZQ_PERIOD_CLOCK / frequency : 0;
    }
};
