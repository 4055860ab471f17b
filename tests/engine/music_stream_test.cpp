/*
 * Checks that a loaded song is rendered into the looping sound stream in the order in which it is
 * heard, and that starting, stopping and freeing music hold up against a refill running on another
 * thread. The playback tests start the sound, load a song, take a reference rendering straight
 * from the player, then start the music and compare the stream or the captured audio with it. The
 * player and the sound state are globals, so the reference has to be rendered before the music
 * starts, while nothing else moves the player's position.
 */
#include <atomic>
#include <thread>

#include "engine/music/song_player.h"
#include "engine/music_fixture.h"
#include "engine/music_stream.h"
#include "engine/sound_fixture.h"
#include "engine/timer.h"

namespace {

constexpr u32 kSegment = ZQ_MUSIC_SEGMENT_BYTES;

// A module that reports from the timer thread.
const char* const kRenderMessages[] = {"Pool growth failed"};

// Four channels of notes every eighth row, looping for ever.
std::vector<uint8_t> song_bytes() {
    std::vector<S3mCell> cells;
    // Rows 0, 8, 16 and 24 give 0, 8, 4 and 0 for row % 12, so neighbouring groups of notes
    // differ; eight rows of four channels make 32 cells.
    for (int row = 0; row < 64; row += 8)
        for (int channel = 0; channel < 4; ++channel)
            cells.push_back(note_cell(row, channel, s3m_note(3 + channel, row % 12)));
    ByteWriter out;
    EXPECT_TRUE(build_s3m(one_pattern(cells), out));
    return out.data();
}

// The stream buffer's bytes [offset, offset + bytes).
std::vector<u8> stream_bytes(u32 offset, u32 bytes) {
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    EXPECT_EQ(zq_sound_state.stream->Lock(offset, bytes, &p1, &n1, &p2, &n2, 0), DS_OK);
    // Only the first of the two spans a lock can return is copied, so a range must not run past
    // the end of the ring: the wrapped part, p2, would be missing. The copy is needed because p1
    // may not be used after Unlock.
    std::vector<u8> out(static_cast<u8*>(p1), static_cast<u8*>(p1) + n1);
    zq_sound_state.stream->Unlock(p1, n1, p2, n2);
    return out;
}

bool silent(const std::vector<u8>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](u8 b) { return b == 0; });
}

// The song is read from the sound state at each tick. A refill returns 0 while nothing plays, so
// the timer may already run before the music starts.
void refill_tick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { zq_music_refill(zq_sound_state.song); }

class MusicStreamTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        write_raw("song.s3m", song_bytes());
    }

    void TearDown() override {
        // The timer goes first, or a tick could refill a stream that SoundTest::TearDown is taking
        // down.
        zq_timer_deinit(&timer_);
        SoundTest::TearDown();
    }

    // The song as the stream plays it, rendered straight from the player.
    static std::vector<u8> reference(u32 bytes) {
        std::vector<u8> out(bytes);
        zq_song_select(0);
        // These settings must match the ones the music starts with, or the bytes differ. Volume
        // 100 becomes 0x20000 and 50 becomes 0x10000; the format byte comes from the running
        // sound, so start_sound has to come first.
        zq_song_set_params((u32)zq_sound_state.settings.music_volume * 0x20000 / 100, 44100, zq_sound_format_byte(), 0,
                           0, 0x100, 0x80);
        zq_song_restart();
        zq_song_render(out.data(), bytes);
        zq_song_deselect();
        return out;
    }

    u32 timer_ = 0;
};

// Each refill appends the song's continuation to the segments the play
// position has left, so the stream read in play order is the song.
TEST_F(MusicStreamTest, RefillsWriteTheSegmentsPlayedInOrder) {
    ASSERT_EQ(start_sound(), 1);
    SongHeader* song = zq_music_load("song.s3m");
    ASSERT_NE(song, nullptr);
    // The start uses 10 segments and the refills below use 1, 7, 2 and 2, which makes 22.
    const std::vector<u8> ref = reference(22 * kSegment);
    ASSERT_EQ(zq_music_start(song), 1);
    EXPECT_EQ(zq_sound_state.playing, 1);
    EXPECT_EQ(active_, zq_sound_state.active);
    ASSERT_EQ(stream_bytes(0, ZQ_SOUND_RING_BYTES), std::vector<u8>(ref.begin(), ref.begin() + ZQ_SOUND_RING_BYTES));

    struct Step {
        u32 cursor_segment;
        // Where the next refill begins: the cursor's segment, or 0 when the refill stopped at the
        // end of the ring.
        s32 last_after;
    };
    // 0 -> 1 refills segment 0; from 1 with the cursor in 8, segments 1..7;
    // from 8 with the cursor in 2, segments 8 and 9 only, then 0 and 1.
    const Step steps[] = {{0, 0}, {1, 1}, {8, 8}, {2, 0}, {2, 2}};
    for (const Step& step : steps) {
        zq_sound_state.stream->SetCurrentPosition(step.cursor_segment * kSegment + 100);
        EXPECT_EQ(zq_music_refill(song), 1);
        EXPECT_EQ(zq_music_last_segment, step.last_after) << step.cursor_segment;
    }
    for (u32 s = 0; s < ZQ_MUSIC_SEGMENTS; ++s) {
        // Segments 0 and 1 are written three times, ending with reference segments 20 and 21; the
        // others are written twice, so segment 2 ends with 12 and segment 9 with 19.
        const u32 lap_segment = s < 2 ? 20 + s : 10 + s;
        EXPECT_EQ(stream_bytes(s * kSegment, kSegment),
                  std::vector<u8>(ref.begin() + lap_segment * kSegment, ref.begin() + (lap_segment + 1) * kSegment))
            << "segment " << s;
    }
    EXPECT_EQ(zq_music_refill(nullptr), 0);
    EXPECT_EQ(zq_music_stop(song), 1);
    EXPECT_EQ(zq_music_refill(song), 0) << "nothing plays";
}

TEST_F(MusicStreamTest, MusicOffStartsNothingAndTheToggleStartsAndStopsTheSong) {
    digital_music_ = 0;
    ASSERT_EQ(start_sound(), 1);
    SongHeader* song = zq_music_load("song.s3m");
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(zq_music_start(song), 0);
    EXPECT_EQ(zq_sound_state.playing, 0);
    EXPECT_TRUE(silent(stream_bytes(0, ZQ_SOUND_RING_BYTES)));
    EXPECT_EQ(zq_music_stop(song), 0);

    // The toggle is given no song: it starts the one loaded earlier, although zq_music_start was
    // refused.
    EXPECT_EQ(zq_sound_toggle_music(), 1);
    EXPECT_EQ(zq_sound_state.playing, 1);
    EXPECT_FALSE(silent(stream_bytes(0, ZQ_SOUND_RING_BYTES)));
    EXPECT_EQ(zq_music_start(song), 0) << "already playing";

    EXPECT_EQ(zq_sound_toggle_music(), 0);
    EXPECT_EQ(zq_sound_state.playing, 0);
    EXPECT_FALSE(zq_song.selected);
    EXPECT_TRUE(silent(stream_bytes(0, ZQ_SOUND_RING_BYTES)));
    DWORD status = 0;
    zq_sound_state.stream->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING) << "the stream plays silence";

    EXPECT_EQ(zq_music_free(nullptr), 0);
    EXPECT_EQ(zq_music_free(song), 1);
    // Both the sound state and the player's slot must drop the freed song, or a later refill could
    // reach released memory.
    EXPECT_EQ(zq_sound_state.song, nullptr);
    EXPECT_EQ(zq_song.slots[0], nullptr);
}

TEST_F(MusicStreamTest, ALoadThatFailsShowsItsBox) {
    ASSERT_EQ(start_sound(), 1);
    // These 200 bytes can be opened but are no S3M module, which tells the second message from the
    // first.
    write_raw("bad.s3m", std::vector<uint8_t>(200, 7));
    EXPECT_EQ(zq_music_load("missing.s3m"), nullptr);
    EXPECT_EQ(zq_music_load("bad.s3m"), nullptr);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].title, "Error");
    EXPECT_EQ(boxes()[0].text, "Could not open file missing.s3m");
    EXPECT_EQ(boxes()[1].text, "Could not load bad.s3m");
    EXPECT_EQ(zq_music_start(nullptr), 0);
}

// The 10 ms timer keeps the stream fed: what the device plays is the song,
// and a volume change reaches the ear about a second later.
TEST_F(MusicStreamTest, ALoadedSongPlaysThroughTheStream) {
    ASSERT_EQ(start_sound(), 1);
    SongHeader* song = zq_music_load("song.s3m");
    ASSERT_NE(song, nullptr);
    const std::vector<u8> ref = reference(3 * ZQ_SOUND_RING_BYTES);
    timer_ = zq_timer_init(refill_tick, 10);
    ASSERT_NE(timer_, 0u);
    host_.set_audio_capture(true);
    ASSERT_EQ(zq_music_start(song), 1);
    host_.sleep_us(2500000);
    const std::vector<int16_t>& heard = host_.captured_audio();
    // Two seconds of stereo at 44100 Hz are 176400 values; the sleep allows half a second more.
    ASSERT_GE(heard.size(), 2u * 44100 * 2);
    const s16* expected = reinterpret_cast<const s16*>(ref.data());
    size_t mismatches = 0;
    for (size_t i = 0; i < 2u * 44100 * 2; ++i) mismatches += heard[i] != expected[i];
    EXPECT_EQ(mismatches, 0u);

    // The peaks below read heard after this clear, so it has to refer to the host's own buffer and
    // not to a copy.
    host_.clear_captured_audio();
    zq_sound_set_music_volume(0);
    host_.sleep_us(1500000);
    // The peak between two times after the change (88.2 values a millisecond).
    auto loud = [&](size_t from_ms, size_t to_ms) {
        // An int holds the absolute value of -32768, which a 16-bit sample could not.
        int peak = 0;
        for (size_t i = from_ms * 882 / 10; i < to_ms * 882 / 10 && i < heard.size(); ++i)
            peak = std::max(peak, std::abs(heard[i]));
        return peak;
    };
    EXPECT_GT(loud(0, 700), 1000) << "the second already rendered still plays";
    EXPECT_EQ(loud(1100, 1500), 0) << "then the silence rendered after the change";
    zq_timer_deinit(&timer_);
    zq_music_stop(song);
    zq_music_free(song);
}

// An alert raised on another thread waits for the main thread.
TEST_F(MusicStreamTest, AnAlertFromTheTimerThreadShowsOnTheMainThread) {
    ZQ_CONFIG loud{1};
    const s32 id = zq_error_register("Render", zq_error_table(kRenderMessages));
    // Joining first means the report is complete, so an empty box list shows that it was held back
    // and not merely late.
    std::thread([&] { zq_error_report(id, &loud, 0); }).join();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(zq_error_current_module(), id);
    zq_error_show_pending();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("Pool growth failed"), std::string::npos);
    zq_error_show_pending();
    EXPECT_EQ(boxes().size(), 1u);
}

// The timer thread refills (and reports an error) while the main thread
// starts, changes volume and quality, stops, frees and loads again.
TEST_F(MusicStreamTest, ARefillThreadAgainstStartStopVolumeAndFree) {
    ASSERT_EQ(start_sound(), 1);
    ZQ_CONFIG loud{1};
    const s32 id = zq_error_register("Render", zq_error_table(kRenderMessages));
    std::atomic<SongHeader*> current{nullptr};
    std::atomic<bool> done{false};
    std::atomic<int> refills{0};
    std::thread timer([&] {
        while (!done) {
            zq_sound_state.stream->SetCurrentPosition((refills % 10) * kSegment);
            zq_music_refill(current.load());
            // The count is 0 on the first pass, so at least one error is reported and the box
            // check at the end has something to find.
            if (refills++ % 50 == 0) zq_error_report(id, &loud, 0);
        }
    });
    for (int round = 0; round < 30; ++round) {
        SongHeader* song = zq_music_load("song.s3m");
        ASSERT_NE(song, nullptr);
        current = song;
        ASSERT_EQ(zq_music_start(song), 1);
        for (s32 v = 0; v < 10; ++v) {
            zq_sound_set_music_volume(v * 10);
            zq_sound_set_quality((v % 3) * 4);
        }
        // The first count may belong to a refill that was already under way; the second belongs to
        // one begun after the changes above.
        const int before = refills.load();
        while (refills.load() < before + 2) std::this_thread::yield();
        // Odd rounds stop the song before freeing it, even rounds free it while it plays.
        if (round % 2) zq_music_stop(song);
        // The thread may have fetched the pointer just before this store, so the free can still
        // meet a refill of the same song.
        current = nullptr;
        zq_music_free(song);
    }
    done = true;
    timer.join();
    zq_error_show_pending();
    EXPECT_FALSE(boxes().empty());
}

}  // namespace
