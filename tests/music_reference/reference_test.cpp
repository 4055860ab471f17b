// The song player against two independent renderers of the same modules:
// libopenmpt and libxmp, the libraries behind Debian's openmpt123 and xmp,
// rendering in this process so that their row positions can be read as
// they play. All three render 44100 Hz signed 16-bit stereo without
// interpolation or volume ramping, the references subsong 0 only.
//
// Compared, over the reference's length of the song:
//   - the row timeline: the same order/row sequence, every row within 400
//     frames (our player runs its sequencer every 8 ms);
//   - note onsets per channel against libxmp's (precision and recall);
//   - the per-row log-RMS envelope of L + R after a fitted gain (Pearson
//     correlation).
// The modules: stage1.s3m and stage3.s3m (pachi-data) and one of
// our writer's; menu.s3m (pachi-data), whose patterns carry junk bytes,
// only has to play.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numeric>

#include "engine/music_fixture.h"
#include "music_reference/module_players.h"

namespace {

using module_players::kMenu;
using module_players::kRate;
using module_players::kStage1;
using module_players::kStage3;
using module_players::read_file;

constexpr int64_t kTolerance = 400;  // frames
constexpr double kFloorDb = -60.0;
constexpr u32 kChannels = 16;

struct Render {
    std::vector<RowStart> rows;
    std::vector<std::vector<uint64_t>> onsets = std::vector<std::vector<uint64_t>>(kChannels);  // frames, by channel
    std::vector<s16> audio;  // interleaved stereo
};

Render render_openmpt(const std::vector<uint8_t>& bytes) {
    const std::unique_ptr<openmpt::module> module = module_players::open_openmpt(bytes);
    Render out;
    constexpr size_t kPoll = 32;
    std::vector<s16> chunk(2 * kPoll);
    int32_t order = -1, row = -1;
    for (uint64_t frame = 0;;) {
        const size_t got = module->read_interleaved_stereo(kRate, kPoll, chunk.data());
        if (got == 0) break;
        if (module->get_current_order() != order || module->get_current_row() != row) {
            order = module->get_current_order();
            row = module->get_current_row();
            out.rows.push_back({frame, static_cast<u32>(order), static_cast<u32>(row)});
        }
        out.audio.insert(out.audio.end(), chunk.begin(), chunk.begin() + 2 * got);
        frame += got;
    }
    return out;
}

// libxmp renders one tick per call, so its rows and notes are exact.
Render render_xmp(const std::vector<uint8_t>& bytes) {
    Render out;
    const module_players::XmpPlayer player(bytes);
    if (!player.ok()) {
        ADD_FAILURE() << "libxmp cannot load the module";
        return out;
    }
    const xmp_context context = player.context();
    xmp_module_info module_info{};
    xmp_get_module_info(context, &module_info);
    const u32 channels = std::min<u32>(kChannels, static_cast<u32>(module_info.mod->chn));
    xmp_frame_info info{};
    uint64_t frame = 0;
    while (xmp_play_frame(context) == 0) {
        xmp_get_frame_info(context, &info);
        if (info.loop_count > 0) break;
        if (info.frame == 0) {
            out.rows.push_back({frame, static_cast<u32>(info.pos), static_cast<u32>(info.row)});
            for (u32 c = 0; c < channels; ++c) {
                const xmp_event& event = info.channel_info[c].event;
                const bool slide = event.fxt == 0x03 || event.f2t == 0x03;  // tone portamento: no new note
                if (event.note > 0 && event.note < XMP_KEY_OFF && !slide) out.onsets[c].push_back(frame);
            }
        }
        const auto* samples = static_cast<const s16*>(info.buffer);
        out.audio.insert(out.audio.end(), samples, samples + info.buffer_size / 2);
        frame += static_cast<uint64_t>(info.buffer_size) / 4;
    }
    return out;
}

// Per-row levels of L + R in dB, floored.
std::vector<double> row_levels(const Render& render) {
    std::vector<double> levels;
    const uint64_t frames = render.audio.size() / 2;
    for (size_t i = 0; i < render.rows.size(); ++i) {
        const uint64_t begin = render.rows[i].frame;
        const uint64_t end = i + 1 < render.rows.size() ? render.rows[i + 1].frame : frames;
        double sum = 0;
        for (uint64_t f = begin; f < end && f < frames; ++f) {
            const double mono = (render.audio[2 * f] + render.audio[2 * f + 1]) / 65536.0;
            sum += mono * mono;
        }
        const double rms = end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0;
        levels.push_back(std::max(kFloorDb, 20 * std::log10(rms + 1e-12)));
    }
    return levels;
}

double pearson(const std::vector<double>& a, const std::vector<double>& b) {
    const size_t n = std::min(a.size(), b.size());
    const double mean_a = std::accumulate(a.begin(), a.begin() + n, 0.0) / n;
    const double mean_b = std::accumulate(b.begin(), b.begin() + n, 0.0) / n;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += (a[i] - mean_a) * (b[i] - mean_b);
        aa += (a[i] - mean_a) * (a[i] - mean_a);
        bb += (b[i] - mean_b) * (b[i] - mean_b);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The correlation of our row levels with the reference's after the gain
// (in dB) that best lines them up; the gain goes to `gain_db`.
double envelope_correlation(const Render& ours, const Render& reference, double* gain_db) {
    const std::vector<double> mine = row_levels(ours);
    const std::vector<double> theirs = row_levels(reference);
    const size_t n = std::min(mine.size(), theirs.size());
    double offset = 0;
    size_t counted = 0;
    for (size_t i = 0; i < n; ++i) {
        if (mine[i] > kFloorDb && theirs[i] > kFloorDb) {
            offset += theirs[i] - mine[i];
            ++counted;
        }
    }
    *gain_db = counted ? offset / counted : 0;
    std::vector<double> fitted(mine.begin(), mine.begin() + n);
    for (double& level : fitted) level = std::max(kFloorDb, level + *gain_db);
    return pearson(fitted, std::vector<double>(theirs.begin(), theirs.begin() + n));
}

struct Onsets {
    double precision, recall;
};

// Our onsets matched one to one with the reference's, channel by channel,
// within the tolerance.
Onsets match_onsets(const Render& ours, const Render& reference, uint64_t frames) {
    size_t matched = 0, mine = 0, theirs = 0;
    for (u32 c = 0; c < kChannels; ++c) {
        const std::vector<uint64_t>& a = ours.onsets[c];
        const std::vector<uint64_t>& b = reference.onsets[c];
        size_t i = 0, j = 0;
        while (i < a.size() && j < b.size() && a[i] < frames && b[j] < frames) {
            const int64_t delta = static_cast<int64_t>(a[i]) - static_cast<int64_t>(b[j]);
            if (std::abs(delta) <= kTolerance) {
                ++matched;
                ++i;
                ++j;
            } else if (delta < 0) {
                ++i;
            } else {
                ++j;
            }
        }
        mine += std::count_if(a.begin(), a.end(), [frames](uint64_t f) { return f < frames; });
        theirs += std::count_if(b.begin(), b.end(), [frames](uint64_t f) { return f < frames; });
    }
    return {mine ? double(matched) / mine : 1.0, theirs ? double(matched) / theirs : 1.0};
}

class ReferenceTest : public MusicTest {
protected:
    // Our render of `bytes` for `frames` frames, as the music stream plays it.
    Render render_ours(const std::vector<uint8_t>& bytes, uint64_t frames) {
        Render out;
        SongHeader* song = load_bytes(bytes);
        if (!song) {
            ADD_FAILURE() << "our loader refuses the module";
            return out;
        }
        play(song);
        render_slices(frames, &out.audio, [&out](uint64_t frame, bool row_started) {
            if (row_started) out.rows.push_back({frame, zq_song.order, zq_song.row});
            // A voice started in this slice has moved exactly one frame.
            for (u32 c = 0; c < std::min(kChannels, zq_song.channel_count); ++c) {
                const SongChannel& channel = zq_song.channels[c];
                if (!(channel.flags & ZQ_CHANNEL_HAS_VOICE)) continue;
                const SongVoice& voice = zq_song.voices[channel.voice];
                const uint64_t moved = (uint64_t{voice.position} << 16) + voice.fraction;
                if (!(voice.flags & (ZQ_VOICE_FREE | ZQ_VOICE_RELEASING)) && moved == voice.step) {
                    out.onsets[c].push_back(frame);
                }
            }
        });
        return out;
    }

    // Compares our render of the module with both references; thresholds
    // for the envelope and the onsets.
    void compare(const char* name, const std::vector<uint8_t>& bytes, double min_correlation, double min_onsets) {
        const Render openmpt = render_openmpt(bytes);
        const Render xmp = render_xmp(bytes);
        const uint64_t frames = xmp.audio.size() / 2;
        ASSERT_GT(frames, 0u) << name;
        const Render ours = render_ours(bytes, frames);

        for (const auto& [reference_name, reference, slack] :
             {std::tuple<const char*, const Render*, int64_t>{"libxmp", &xmp, 0}, {"libopenmpt", &openmpt, 32}}) {
            const size_t rows = std::min(ours.rows.size(), reference->rows.size());
            EXPECT_GE(rows + 1, reference->rows.size()) << name << " vs " << reference_name << ": rows missing";
            int64_t worst = 0;
            size_t first_mismatch = rows;
            for (size_t i = 0; i < rows; ++i) {
                const RowStart& a = ours.rows[i];
                const RowStart& b = reference->rows[i];
                if ((a.order != b.order || a.row != b.row) && first_mismatch == rows) first_mismatch = i;
                worst = std::max(worst, std::abs(static_cast<int64_t>(a.frame) - static_cast<int64_t>(b.frame)));
            }
            EXPECT_EQ(first_mismatch, rows) << name << " vs " << reference_name << ": rows differ from row "
                                            << first_mismatch;
            EXPECT_LE(worst, kTolerance + slack) << name << " vs " << reference_name << ": row start off by " << worst;
            double gain = 0;
            const double correlation = envelope_correlation(ours, *reference, &gain);
            EXPECT_GE(correlation, min_correlation) << name << " vs " << reference_name;
            std::printf("%s vs %s: %zu rows, worst row start %lld frames, envelope correlation %.3f after %.1f dB\n",
                        name, reference_name, rows, static_cast<long long>(worst), correlation, gain);
        }
        const Onsets onsets = match_onsets(ours, xmp, frames);
        std::printf("%s note onsets vs libxmp: precision %.3f, recall %.3f\n", name, onsets.precision, onsets.recall);
        EXPECT_GE(onsets.precision, min_onsets) << name;
        EXPECT_GE(onsets.recall, min_onsets) << name;
    }
};

TEST_F(ReferenceTest, Stage3) {
    const std::vector<uint8_t> bytes = read_file(kStage3);
    ASSERT_FALSE(bytes.empty()) << kStage3 << " is missing: install pachi-data (scripts/setup.sh does)";
    compare("stage3.s3m", bytes, 0.9, 0.95);
}

TEST_F(ReferenceTest, Stage1) {
    const std::vector<uint8_t> bytes = read_file(kStage1);
    ASSERT_FALSE(bytes.empty()) << kStage1 << " is missing: install pachi-data (scripts/setup.sh does)";
    compare("stage1.s3m", bytes, 0.9, 0.9);
}

// A module of our writer's that uses only what our player acts on.
S3mModule written_module() {
    // A melody whose loudness changes from note to note, with rests, a
    // bass line, volume slides and a vibrato.
    std::vector<S3mCell> cells;
    const uint8_t melody[] = {0, 4, 7, 12, 7, 4, 2, 5, 9, 5, 2, 11};
    const int volumes[] = {64, 40, 24, 12};
    for (int row = 0; row < 64; row += 2) {
        const int step = melody[(row / 2) % 12];
        if (row % 16 == 14) {
            cells.push_back(note_cell(row, 0, S3M_NOTE_CUT, 0));
        } else {
            cells.push_back(note_cell(row, 0, s3m_note(4 + step / 12, step % 12), 1, volumes[(row / 2) % 4]));
        }
        if (row % 8 == 0) cells.push_back(note_cell(row, 1, s3m_note(2, step % 12), 2));
        if (row % 8 == 4) cells.push_back(note_cell(row, 1, S3M_NOTE_CUT, 0));
        if (row % 16 == 4) cells.push_back(command_cell(row + 1, 0, 'D', 0x04));
    }
    cells.push_back(command_cell(32, 0, 'H', 0x44));
    S3mModule module = one_pattern(cells);
    S3mSample bass = square_sample(64, 90, 56);
    module.samples.push_back(bass);
    module.patterns.push_back(module.patterns[0]);
    module.orders = {0, 1, 0};
    return module;
}

TEST_F(ReferenceTest, WrittenModule) {
    compare("written module", bytes_of_module(written_module()), 0.9, 0.95);
}

// A note with neither instrument nor volume plays at the channel's last
// volume, as the references play it, also after the channel's voice was
// freed: its one-shot sample ended, or another channel's note took it while
// it was still releasing; after a note cut it stays as silent as the cut
// left the channel. Each case: the bare note's row level against the
// first note's, ours and libopenmpt's within 1.5 dB (the instrument's own
// volume would make it 10 dB louder).
TEST_F(ReferenceTest, ABareNoteKeepsTheChannelsVolume) {
    // Ends loud at about frame 5060 of C-4, so that its release ramp still
    // runs when row 1 starts at frame 5292.
    S3mSample one_shot = square_sample(32, 90);
    one_shot.pcm.resize(960);
    one_shot.looped = false;
    const uint8_t kC4 = s3m_note(4, 0), kE4 = s3m_note(4, 4);
    struct Case {
        const char* what;
        std::vector<S3mCell> cells;
    };
    const Case cases[] = {
        {"one-shot ended", {note_cell(0, 0, kC4, 1, 20), note_cell(8, 0, kC4, 0)}},
        {"voice taken", {note_cell(0, 0, kC4, 1, 20), note_cell(1, 1, kE4, 1), note_cell(8, 0, kC4, 0)}},
        {"volume set after the end",
         {note_cell(0, 0, kC4, 1, 20), note_cell(4, 0, S3M_NO_NOTE, 0, 40), note_cell(8, 0, kC4, 0)}},
        {"note cut", {note_cell(0, 0, kC4, 1, 20), note_cell(4, 0, S3M_NOTE_CUT, 0), note_cell(8, 0, kC4, 0)}},
    };
    for (const Case& c : cases) {
        S3mModule module = one_pattern(c.cells);
        module.master_volume = 127;
        module.samples = {one_shot};
        const std::vector<uint8_t> bytes = bytes_of_module(module);
        const Render openmpt = render_openmpt(bytes);
        const Render ours = render_ours(bytes, openmpt.audio.size() / 2);
        zq_song_deselect();
        zq_s3m_unload(0);
        const std::vector<double> theirs = row_levels(openmpt), mine = row_levels(ours);
        ASSERT_GT(theirs.size(), 8u) << c.what;
        ASSERT_GT(mine.size(), 8u) << c.what;
        std::printf("%s: bare note %.1f dB against the first, libopenmpt %.1f dB\n", c.what, mine[8] - mine[0],
                    theirs[8] - theirs[0]);
        EXPECT_NEAR(mine[8] - mine[0], theirs[8] - theirs[0], 1.5) << c.what;
    }
}

TEST_F(ReferenceTest, MenuPlaysDespiteItsJunk) {
    const std::vector<uint8_t> bytes = read_file(kMenu);
    ASSERT_FALSE(bytes.empty()) << kMenu << " is missing: install pachi-data (scripts/setup.sh does)";
    SongHeader* song = load_bytes(bytes);
    ASSERT_NE(song, nullptr);
    std::vector<s16> buffer(2 * 4410);
    for (u8 mode = 0; mode < 3; ++mode) {
        play(song, static_cast<u8>(kGamesFormat | mode << ZQ_FORMAT_MODE_SHIFT));
        for (int chunk = 0; chunk < 100; ++chunk) zq_song_render(buffer.data(), 4 * 4410);
    }
}

}  // namespace
