// The sequencer: the note table, when events fall due, row and order moves
// (breaks, jumps, markers, ends), note events and their voices, an
// instrument without a note, positioning inside a track, and event streams
// that are damaged or use bytes the loader never writes.
#include <gtest/gtest.h>

#include "engine/music_fixture.h"

namespace {

// The same notes as event numbers: 4 * 12 + 0 + 12 = 60, and 62 for the D two semitones up. The
// voices are checked against these numbers.
constexpr uint8_t kC4 = s3m_note(4, 0);
constexpr uint8_t kD4 = s3m_note(4, 2);

// Ratios are fixed point with 16 fraction bits, and note 60 is 1.0 or 0x10000. Note 0 lies five
// octaves lower: 0x10000 / 32 = 0x800. Note 128 is the last one, and 129 gives 0.
TEST(NoteTable, RatiosDoubleEveryOctave) {
    struct {
        u32 note, ratio;
    } cases[] = {{0, 0x800},       {12, 0x1000},     {48, 0x8000},    {60, 0x10000},    {61, 69433},
                 {72, 0x20000},    {120, 0x200000},  {128, 0x32CBFE}, {129, 0}};
    for (const auto& c : cases) EXPECT_EQ(zq_song_note_ratio(c.note), c.ratio) << c.note;
    // The top notes must be exactly twice the note an octave below, with no rounding of their own.
    for (u32 n = 121; n <= 128; ++n) EXPECT_EQ(zq_song_note_ratio(n), 2 * zq_song_note_ratio(n - 12)) << n;
}

// The voice channel 0 plays now (its current voice).
const SongVoice& current_voice(u32 channel = 0) {
    // The result refers to the voice's record and not to the channel. A reference kept across
    // steps stays with that record even if the channel has moved to another, so the tests ask
    // again after a new note.
    return zq_song.voices[zq_song.channels[channel].voice];
}

TEST_F(MusicTest, AnEventTwoRowsOnIsDue72SubticksLater) {
    SongHeader* song = load(one_pattern({note_cell(0, 0, kC4), note_cell(2, 0, kD4)}));
    ASSERT_NE(song, nullptr);
    play(song);
    // The first step takes the events of row 0, so the count starts one subtick into the song. Two
    // rows of 36 subticks then make 72.
    zq_song_step();
    ASSERT_EQ(current_voice().note, 60);
    u32 subticks = 0;
    // The limit ends the loop if the second note never comes, and the check on the count then
    // fails.
    while (current_voice().note == 60 && subticks < 1000) {
        zq_song_step();
        ++subticks;
    }
    EXPECT_EQ(subticks, 72u);
}

// Playback starts at the given order and row, close to the move under test, so that most cases
// need only a row or two.
struct MoveCase {
    const char* what;
    std::vector<uint8_t> orders;
    std::vector<S3mCell> cells;  // of pattern 1; pattern 0 is empty
    u16 start_order, start_row;
    u32 rows;              // rows played from there
    u32 order, row;        // where playback then stands
    u16 pattern;
};

// Command parameters are plain numbers here: C with 0x46 means row 70. That is past the 64 rows of
// a pattern, so one empty row passes before the next order. The list of two markers shows the
// wrap: 200 rows are three times 64 and 8 more, which leads from order 0 over 1 and 0 to order 1,
// row 8.
TEST_F(MusicTest, BreaksJumpsMarkersAndEndsMoveThePosition) {
    const MoveCase cases[] = {
        {"C10 continues at row 16 of the next order", {0, 1, 0, 0}, {command_cell(63, 0, 'C', 0x10)}, 1, 63, 1, 2, 16, 0},
        {"B00 and C20 continue at row 32 of order 0", {0, 1}, {command_cell(5, 0, 'B', 0), command_cell(5, 1, 'C', 0x20)},
         1, 5, 1, 0, 32, 0},
        {"a break in a later channel still counts", {0, 1}, {command_cell(5, 3, 'C', 0x20), command_cell(5, 1, 'B', 0)},
         1, 5, 1, 0, 32, 0},
        {"B00 alone continues at row 0 of order 0", {0, 1, 0}, {command_cell(9, 2, 'B', 0)}, 1, 9, 1, 0, 0, 0},
        {"B without a parameter jumps to 0, not to memory", {1, 0, 1},
         {command_cell(3, 0, 'E', 2), command_cell(4, 0, 'B', 0)}, 2, 3, 2, 0, 0, 1},
        {"markers are passed over", {1, 254, 254, 0}, {}, 0, 63, 1, 3, 0, 0},
        {"an end entry goes on at order 0", {1, 255, 0}, {}, 0, 63, 1, 0, 0, 1},
        {"the end of the list goes on at order 0", {0, 1}, {}, 1, 63, 1, 0, 0, 0},
        {"a break to row 70 plays one empty row", {1, 0, 1}, {command_cell(0, 0, 'C', 0x46)}, 0, 0, 1, 1, 70, 0},
        {"... and then row 0 of the order after", {1, 0, 1}, {command_cell(0, 0, 'C', 0x46)}, 0, 0, 2, 2, 0, 1},
        {"a list that starts with a marker plays its empty rows", {254, 1}, {}, 0, 0, 64, 1, 0, 1},
        {"a list of markers plays empty rows for ever", {254, 254}, {}, 0, 0, 200, 1, 8, 0xFFFE},
    };
    for (const MoveCase& c : cases) {
        S3mModule module = one_pattern({});
        // Becomes pattern 1. The cells have to sit there because pattern 0 is the empty one that
        // the orders move to and from.
        module.patterns.push_back(S3mPattern{c.cells, {}});
        module.orders = c.orders;
        SongHeader* song = load(module);
        ASSERT_NE(song, nullptr) << c.what;
        play(song);
        // Sets only the order and the row; the other arguments keep what play has set.
        zq_song_set_params(ZQ_SONG_KEEP_VOLUME, ZQ_SONG_KEEP, ZQ_SONG_KEEP_FORMAT, c.start_order, c.start_row,
                           ZQ_SONG_KEEP, ZQ_SONG_KEEP);
        step_rows(c.rows);
        EXPECT_EQ(zq_song.order, c.order) << c.what;
        EXPECT_EQ(zq_song.row, c.row) << c.what;
        // Holds the order entry itself, so in a list of nothing but markers it reads 0xFFFE.
        EXPECT_EQ(zq_song.pattern, c.pattern) << c.what;
        zq_s3m_unload(0);
    }
}

TEST_F(MusicTest, NoteEventsStartVoices) {
    S3mModule module = one_pattern({
        note_cell(0, 0, kC4, 1, 10),              // volume given
        note_cell(0, 1, kD4),                     // the instrument's volume
        note_cell(0, 2, kC4, 0),                  // no instrument yet: nothing
        note_cell(0, 3, kC4, 9),                  // an instrument the song lacks: nothing
    });
    // Doubled to 100 for the note on channel 1, which brings no volume of its own.
    module.samples[0].volume = 50;
    SongHeader* song = load(module);
    ASSERT_NE(song, nullptr);
    play(song);
    zq_song_step();
    const SongVoice& first = current_voice(0);
    EXPECT_EQ(first.volume, 20);
    EXPECT_EQ(first.note, 60);
    // Note 60 has the ratio 1.0, so the voice runs at the instrument's base rate.
    EXPECT_EQ(first.frequency, 8363u);
    // Source samples per output frame with 16 fraction bits: 8363 * 65536 / 44100 = 12428, a
    // little under a fifth of a sample.
    EXPECT_EQ(first.step, 8363u * 65536 / 44100);
    EXPECT_EQ(first.pan, 0x18) << "the channel's pan";
    EXPECT_EQ(first.global_volume, 0x80);
    EXPECT_TRUE(first.flags & ZQ_VOICE_LOOPED);
    EXPECT_EQ(first.end, 128u);
    EXPECT_EQ(first.loop_length, 128u);
    EXPECT_EQ(current_voice(1).volume, 100);
    EXPECT_EQ(current_voice(1).frequency, 8363u * zq_song_note_ratio(62) / 65536);
    EXPECT_FALSE(zq_song.channels[2].flags & ZQ_CHANNEL_HAS_VOICE);
    EXPECT_FALSE(zq_song.channels[3].flags & ZQ_CHANNEL_HAS_VOICE);
    // The channel remembers an instrument number even if the song has no such instrument, and only
    // the voice is missing.
    EXPECT_TRUE(zq_song.channels[3].flags & ZQ_CHANNEL_HAS_INSTRUMENT);
    // Counting all 16 voices shows that the two notes without a usable instrument did not take one
    // and leave it hanging.
    u32 sounding = 0;
    for (u32 v = 0; v < 16; ++v) sounding += !(zq_song.voices[v].flags & ZQ_VOICE_FREE);
    EXPECT_EQ(sounding, 2u);
}

TEST_F(MusicTest, ANoteWithoutVolumeGoesOnAtItsChannelsVolume) {
    // Channel 0's released voice is the record the new note of channel 1
    // reuses; its volume must not carry over.
    SongHeader* song = load(one_pattern({note_cell(0, 0, kC4, 1, 50), note_cell(0, 1, kC4, 1, 10),
                                          note_cell(1, 0, S3M_NOTE_CUT, 0), note_cell(2, 1, kD4, 0)}));
    ASSERT_NE(song, nullptr);
    play(song);
    // Plays rows 0 and 1; the single step after it takes the events of row 2.
    step_rows(2);
    zq_song_step();
    EXPECT_EQ(zq_song.channels[1].voice, 15) << "channel 0's released voice is reused";
    EXPECT_EQ(current_voice(1).note, 62);
    // The file's 10 doubled. The record last held channel 0's volume of 100, which would show here
    // if it carried over.
    EXPECT_EQ(current_voice(1).volume, 20);
}

// Voices are handed out from 15 downwards. The second note of channel 0 first releases voice 15,
// which makes it the highest one to take again, so the channel stays on it and voice 14 is left
// alone.
TEST_F(MusicTest, ANewNoteTakesTheVoiceItReleasesAndACutReleasesIt) {
    SongHeader* song = load(one_pattern({note_cell(0, 0, kC4), note_cell(0, 1, kC4), note_cell(1, 0, kD4),
                                          note_cell(2, 0, S3M_NOTE_CUT, 0)}));
    ASSERT_NE(song, nullptr);
    play(song);
    step_rows(1);
    EXPECT_EQ(zq_song.channels[0].voice, 15);
    EXPECT_EQ(zq_song.channels[1].voice, 14);
    zq_song_step();
    EXPECT_EQ(zq_song.channels[0].voice, 15) << "the released voice is the highest one free to take";
    EXPECT_EQ(current_voice(0).note, 62);
    // Taking the record again has to clear the releasing flag, or the new note would fade out at
    // once.
    EXPECT_FALSE(current_voice(0).flags & (ZQ_VOICE_RELEASING | ZQ_VOICE_FREE));
    step_rows(1);
    zq_song_step();
    EXPECT_TRUE(current_voice(0).flags & ZQ_VOICE_RELEASING);
    EXPECT_FALSE(current_voice(1).flags & ZQ_VOICE_RELEASING) << "only its own channel's voice";
}

TEST_F(MusicTest, AnInstrumentWithoutANoteSwitchesTheSampleWhereItPlays) {
    S3mModule module = one_pattern({note_cell(0, 0, kC4), note_cell(1, 0, S3M_NO_NOTE, 2), note_cell(2, 0, S3M_NO_NOTE, 3)});
    S3mSample longer = square_sample(64, 30, 20);  // 256 samples
    S3mSample shorter = square_sample(4, 30, 30);  // 16 samples: the offset is past its end
    module.samples = {square_sample(), longer, shorter};
    SongHeader* song = load(module);
    ASSERT_NE(song, nullptr);
    play(song);
    step_rows(1);
    const u8 v = zq_song.channels[0].voice;
    const u32 position = 100;  // where the voice has got to in its sample
    // Set by hand because stepping alone does not move a voice through its sample. 100 lies inside
    // the 256 samples of the second instrument and past the 16 of the third.
    zq_song.voices[v].position = position;
    zq_song_step();
    const SongVoice& voice = zq_song.voices[v];
    // Instruments count from 0 here, so the cell's 2 is index 1.
    EXPECT_EQ(voice.instrument, 1);
    EXPECT_EQ(voice.data, song->instruments[1]->data);
    EXPECT_EQ(voice.position, position);
    EXPECT_EQ(voice.end, 256u);
    EXPECT_EQ(voice.volume, 40) << "the new instrument's volume";
    step_rows(1);
    zq_song_step();
    // Either flag will do: the voice may still be fading or already be free.
    EXPECT_TRUE(zq_song.voices[v].flags & (ZQ_VOICE_RELEASING | ZQ_VOICE_FREE)) << "past the shorter sample's end";
}

TEST_F(MusicTest, PositioningMidTrackWaitsForTheNextEvent) {
    // Channel 0 stores its notes with the deltas 4 and 8. Starting at row 10 has to pass the first
    // and wait only 2 of the 8 rows for the second.
    SongHeader* song = load(one_pattern({note_cell(4, 0, kC4), note_cell(12, 0, kD4), note_cell(11, 1, kC4)}));
    ASSERT_NE(song, nullptr);
    play(song);
    zq_song_set_params(ZQ_SONG_KEEP_VOLUME, ZQ_SONG_KEEP, ZQ_SONG_KEEP_FORMAT, ZQ_SONG_KEEP, 10, ZQ_SONG_KEEP,
                       ZQ_SONG_KEEP);
    step_rows(1);
    EXPECT_FALSE(zq_song.channels[0].flags & ZQ_CHANNEL_HAS_VOICE) << "row 4 lies before the position";
    step_rows(1);
    EXPECT_TRUE(zq_song.channels[1].flags & ZQ_CHANNEL_HAS_VOICE);
    EXPECT_FALSE(zq_song.channels[0].flags & ZQ_CHANNEL_HAS_VOICE);
    zq_song_step();
    // Row 12 has begun and the D sounds, so the part of the delta before row 10 was taken off
    // correctly.
    EXPECT_EQ(current_voice(0).note, 62);
}

// A song built by hand around raw event streams for channel 0: bytes the
// loader never writes, and streams cut short.
class RawTrackTest : public MusicTest {
protected:
    // The player holds pointers into this object, so the song is deselected and its slot cleared
    // before the members go away.
    void TearDown() override {
        zq_song_deselect();
        zq_song_register(1, nullptr);
        MusicTest::TearDown();
    }

    // Builds the smallest song that plays: one instrument, one track, one order and an output
    // node. It consists of pointers to the members below, which must stay in place while it is
    // selected. A second call rebuilds it in place and selects it again before anything steps.
    void play_stream(std::vector<u8> stream) {
        stream_ = std::move(stream);
        // A constant level other than 0, so a voice that sounds cannot be mistaken for silence.
        sample_.assign(64, 40);
        instrument_ = SongInstrument{};
        instrument_.index = 0x0102;  // reached only with a four-byte note event
        instrument_.data = sample_.data();
        instrument_.length = 64;
        instrument_.volume = 128;
        instrument_.base_rate = 8363;
        instrument_.global_volume = 128;
        instrument_list_[0] = &instrument_;
        track_ = SongTrack{0, 0, stream_.data(), static_cast<u32>(stream_.size())};
        track_list_[0] = &track_;
        node_ = MixNode{ZQ_NODE_OUTPUT, 0, 0, 0, 0, nullptr};
        map_ = InstrumentMap{0, 1, &node_};
        map_list_[0] = &map_;
        info_ = SongInfo{};
        info_.master_volume = 64;
        info_.speed = 36;
        info_.tick_period = 4800000;
        info_.pan_depth = 0x80;
        info_.channel_mode = 0x0C;
        info_.order_count = 1;
        info_.orders = orders_;
        song_ = SongHeader{};
        song_.instrument_count = 1;
        song_.track_count = 1;
        song_.map_count = 1;
        song_.instruments = instrument_list_;
        song_.tracks = track_list_;
        song_.maps = map_list_;
        song_.info = &info_;
        zq_song_register(1, &song_);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(zq_song_select(1), 0);
        zq_song_set_params(kFullVolume, 44100, kGamesFormat, 0, 0, 0x100, 0x80);
        zq_song_restart();
    }

    std::vector<u8> stream_;
    std::vector<s8> sample_;
    SongInstrument instrument_{};
    SongInstrument* instrument_list_[1] = {};
    SongTrack track_{};
    SongTrack* track_list_[1] = {};
    MixNode node_{};
    InstrumentMap map_{};
    InstrumentMap* map_list_[1] = {};
    u16 orders_[1] = {0};
    SongInfo info_{};
    SongHeader song_{};
};

// Bit 7 is set in both 0x80 and 0x80 | 60, which means four parameters: the instrument's low byte,
// volume, pan and the instrument's high byte. 0x02 and 0x01 make 0x0102. The volume is used as it
// stands, since the doubling is the loader's work.
TEST_F(RawTrackTest, AFourByteNoteCarriesTheInstrumentsHighByteAndAPan) {
    play_stream({0, 0x7C, 0x80, 0x80 | 60, 0, 0x02, 77, 100, 0x01});
    zq_song_step();
    ASSERT_TRUE(zq_song.channels[0].flags & ZQ_CHANNEL_HAS_VOICE);
    EXPECT_EQ(current_voice().volume, 77);
    EXPECT_EQ(current_voice().pan, 100);
    EXPECT_EQ(zq_song.channels[0].instrument, 0x0102);
}

// The skipped events must be measured correctly, or the third would be read from the wrong byte.
// The last event has one parameter, so its instrument is 0x0001 and does not match 0x0102.
TEST_F(RawTrackTest, FillersPrefixesAndUnknownOpcodesAreSkipped) {
    play_stream({0, 0x7F, 0xFF, 0x80, 60, 0, 0x02,         // a filler: no note
                 0, 0x10, 0x1F, 0x7B, 0x7E, 0x45, 0, 0,   // prefixes before an opcode without action
                 0, 0x7D, 0x7C, 0x80, 0x80 | 61, 0, 0x02, 50, 64, 0x01,
                 1, 0x80, 60, 0, 0x01});                    // an instrument that matches none
    zq_song_step();
    ASSERT_TRUE(zq_song.channels[0].flags & ZQ_CHANNEL_HAS_VOICE);
    EXPECT_EQ(current_voice().note, 61) << "only the third event plays";
    EXPECT_EQ(current_voice().volume, 50);
    step_rows(1);
    zq_song_step();
    EXPECT_EQ(zq_song.channels[0].instrument, 0x01);
    // The old voice plays on, although the channel already names the new instrument.
    EXPECT_EQ(current_voice().note, 61) << "no voice for instrument 1";
}

TEST_F(RawTrackTest, AStreamCutShortEndsTheChannel) {
    const std::vector<u8> whole = {0, 0x7C, 0x80, 0x80 | 60, 0, 0x02, 77, 100, 0x01, 3, 0x7D, 0x02, 0, 0};
    // The first event is complete at 9 bytes, so the note must sound from that size on. Sizes 10
    // to 13 cut the release on row 3, which then must not be carried out.
    for (size_t size = 0; size < whole.size(); ++size) {
        // Copied at its exact size, so the stream has no bytes behind the cut that a reader could
        // take for the rest.
        play_stream(std::vector<u8>(whole.begin(), whole.begin() + size));
        step_rows(5);
        EXPECT_EQ((zq_song.channels[0].flags & ZQ_CHANNEL_HAS_VOICE) != 0, size >= 9) << size;
        // Mixes after the cut too, with and without a voice.
        render(1000);
    }
}

TEST_F(RawTrackTest, TracksOfChannelsPast63AreLeftOut) {
    play_stream({0, 0x7C, 0x80, 60, 0, 0x00});
    track_.channel = 200;
    // The channel of the track was changed after the song had been selected, so it is selected
    // again for the change to count.
    ASSERT_EQ(zq_song_select(1), 0);
    EXPECT_EQ(zq_song.channel_count, 1u);
    zq_song_set_params(kFullVolume, 44100, kGamesFormat, 0, 0, 0x100, 0x80);
    zq_song_restart();
    const std::vector<s16> out = render(20000);
    // The sample is 40 throughout, so even one voice started from this track would show in the
    // output.
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](s16 v) { return v == 0; }));
}

}  // namespace
