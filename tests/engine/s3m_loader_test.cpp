// The S3M loader: how entries become events, the header's settings, the
// instruments, a writer -> loader round trip over a random module, damaged
// files (each loaded or refused, then played for 10 s in every mode) and a
// failure of every allocation in turn.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <tuple>

#include "engine/music_fixture.h"

namespace {

using Bytes = std::vector<u8>;

// A note byte holds the octave in its high four bits and the semitone in its low four. The event
// number is octave * 12 + semitone + 12, so octave 4, semitone 0 gives 48 + 0 + 12 = 60.
constexpr uint8_t kC4 = s3m_note(4, 0);  // note 60
constexpr uint8_t kC5 = s3m_note(5, 0);  // note 72

// The event bytes of one channel of one pattern.
Bytes track_bytes(const SongHeader* song, u32 pattern, u32 channel) {
    // Tracks lie in one flat list, 16 to a pattern: channel 3 of pattern 1 is at 16 * 1 + 3 = 19.
    // The two checks after it catch a list built in another order.
    const SongTrack* track = song->tracks[16 * pattern + channel];
    EXPECT_EQ(track->pattern, pattern);
    EXPECT_EQ(track->channel, channel);
    // A track without events may have a null pointer or one into a block it shares, so only the
    // length decides whether bytes are read.
    return track->length ? Bytes(track->events, track->events + track->length) : Bytes{};
}

// The bytes go into the pattern as they stand, with a 0 closing each row, so a case can hold
// entries that are out of range or cut short.
S3mModule raw_pattern(Bytes packed) {
    S3mModule module = one_pattern({});
    module.patterns[0].raw = std::move(packed);
    return module;
}

// Keeps the note, instrument and volume already in the cell, so that one entry of the file carries
// a command beside them and has to be split into events.
S3mCell with_command(S3mCell cell, char letter, uint8_t info) {
    cell.command = s3m_command(letter);
    cell.info = info;
    return cell;
}

// With no note and instrument 0, the volume is the only thing the entry sets.
S3mCell volume_cell(int row, int channel, int volume) {
    return note_cell(row, channel, S3M_NO_NOTE, 0, volume);
}

struct EncodingCase {
    const char* what;
    S3mModule module;
    // Empty when the entry must give no event at all.
    Bytes events;  // channel 0 of pattern 0
};

// An event is a row delta, prefix bytes, an opcode, a note byte, one more byte and the parameters.
// Bit 7 of the opcode and of the note byte form the parameter count. In {0, 0x7C, 0x00, 0xBC, 0,
// 0, 64} only 0xBC has it set, which means two parameters: instrument 0, counted from 0, and
// volume 64, twice the cell's 32. Commands use opcode 0x20 plus the letter's number, so D is 0x24.
std::vector<EncodingCase> encoding_cases() {
    return {
        {"note and instrument", one_pattern({note_cell(0, 0, kC4)}), {0, 0x7C, 0x80, 60, 0, 0}},
        {"note, instrument and volume", one_pattern({note_cell(0, 0, kC4, 1, 32)}), {0, 0x7C, 0x00, 0xBC, 0, 0, 64}},
        {"note without instrument, with volume",
         one_pattern({note_cell(0, 0, kC4, 0, 10)}),
         {0, 0x7C, 0x00, 60, 0, 0, 0x7D, 0x84, 0, 0, 20}},
        {"volume alone", one_pattern({volume_cell(0, 0, 64)}), {0, 0x7D, 0x84, 0, 0, 128}},
        {"instrument alone", one_pattern({note_cell(0, 0, S3M_NO_NOTE, 2)}), {0, 0x7D, 0x86, 0, 0, 1}},
        {"cut with instrument",
         one_pattern({note_cell(0, 0, S3M_NOTE_CUT, 3)}),
         {0, 0x7D, 0x02, 0, 0, 0, 0x7D, 0x86, 0, 0, 2}},
        {"D00 takes its parameter from memory", one_pattern({command_cell(0, 0, 'D', 0)}), {0, 0x7D, 0x24, 0, 1}},
        {"D0F", one_pattern({command_cell(0, 0, 'D', 0x0F)}), {0, 0x7D, 0xA4, 0, 1, 0x0F}},
        {"note with a command after it",
         one_pattern({with_command(note_cell(0, 0, kC4), 'A', 3)}),
         {0, 0x7C, 0x80, 60, 0, 0, 0, 0x7D, 0xA1, 0, 1, 3}},
        {"G with a note slides to it",
         one_pattern({with_command(note_cell(0, 0, kC5, 2), 'G', 8)}),
         {0, 0x7D, 0x27, 0x80, 1, 8, 73, 0, 0x7D, 0x86, 0, 0, 1}},
        {"G without a note", one_pattern({command_cell(0, 0, 'G', 5)}), {0, 0x7D, 0xA7, 0, 1, 5}},
        {"G with a cut releases", one_pattern({with_command(note_cell(0, 0, S3M_NOTE_CUT, 0), 'G', 4)}),
         {0, 0x7D, 0xA7, 0, 1, 4, 0, 0x7D, 0x02, 0, 0}},
        {"rows between events", one_pattern({volume_cell(2, 0, 1), volume_cell(7, 0, 2)}),
         {2, 0x7D, 0x84, 0, 0, 2, 5, 0x7D, 0x84, 0, 0, 4}},
        // Bytes out of range: octave 9 and semitone 12 are no notes, command
        // 27 and above are dropped, volumes are held to 64.
        {"octave above 7", raw_pattern({0x20, 0x9C, 1, 0}), {0, 0x7D, 0x86, 0, 0, 0}},
        {"semitone above 11", raw_pattern({0x60, 0x4C, 0, 5, 0}), {0, 0x7D, 0x84, 0, 0, 10}},
        {"command above Z", raw_pattern({0x80, 119, 5, 0x80, 240, 0, 0}), {}},
        {"a dropped entry is no event", raw_pattern({0x80, 27, 5, 0, 0, 0x40, 9, 0}), {2, 0x7D, 0x84, 0, 0, 18}},
        {"volume over 64", raw_pattern({0x40, 131, 0}), {0, 0x7D, 0x84, 0, 0, 128}},
        {"channels above 15 are dropped", raw_pattern({0x50, 30, 0x40, 30, 0}), {0, 0x7D, 0x84, 0, 0, 60}},
        {"an entry cut by the data's end", raw_pattern({0x40, 30, 0, 0xE0, 0x40}), {0, 0x7D, 0x84, 0, 0, 60}},
    };
}

TEST_F(MusicTest, EntriesBecomeEventsOfTheirChannel) {
    for (const EncodingCase& c : encoding_cases()) {
        SongHeader* song = load(c.module);
        ASSERT_NE(song, nullptr) << c.what;
        EXPECT_EQ(track_bytes(song, 0, 0), c.events) << c.what;
        // Each case is meant for channel 0 alone, so bytes in another track mean that an entry
        // went to the wrong channel.
        for (u32 channel = 1; channel < 16; ++channel) EXPECT_EQ(track_bytes(song, 0, channel), Bytes{}) << c.what;
        // Unloading goes by slot, so the song has to be registered before it can be freed. Slot 0
        // is then empty for the next case.
        zq_song_register(0, song);
        zq_s3m_unload(0);
    }
}

TEST_F(MusicTest, TracksOfAPatternShareOneBlock) {
    // Channels 1 and 3 get one six-byte event each, while channels 0 and 2 stay empty.
    SongHeader* song = load(one_pattern({note_cell(0, 1, kC4), volume_cell(3, 3, 8)}));
    ASSERT_NE(song, nullptr);
    ASSERT_EQ(song->track_count, 16u);
    const SongTrack* const* tracks = song->tracks;
    EXPECT_EQ(tracks[0]->events, tracks[1]->events) << "channel 0 holds nothing and starts the block";
    EXPECT_EQ(tracks[1]->length, 6u);
    // The 0 is the length of channel 2: its empty track takes no room, so channel 3 starts right
    // behind the six bytes of channel 1.
    EXPECT_EQ(tracks[3]->events, tracks[1]->events + 6 + 0);
    EXPECT_EQ(track_bytes(song, 0, 3), (Bytes{3, 0x7D, 0x84, 0, 0, 16}));
    zq_song_register(0, song);
}

// With nothing in the whole pattern there is no block to point into, so the pointers are null. An
// empty channel beside a filled one still points into its pattern's block.
TEST_F(MusicTest, AnEmptyPatternHasTracksWithoutEvents) {
    S3mModule module = one_pattern({});
    // The note in the second pattern shows that the empty first one still keeps its 16 places: the
    // tracks of pattern 1 start at index 16.
    module.patterns.push_back(S3mPattern{{note_cell(5, 0, kC4)}, {}});
    SongHeader* song = load(module);
    ASSERT_NE(song, nullptr);
    ASSERT_EQ(song->track_count, 32u);
    for (u32 c = 0; c < 16; ++c) {
        EXPECT_EQ(song->tracks[c]->events, nullptr);
        EXPECT_EQ(song->tracks[c]->length, 0u);
        EXPECT_EQ(song->tracks[16 + c]->pattern, 1u);
    }
    zq_song_register(0, song);
}

TEST_F(MusicTest, HeaderSettingsBecomeSongInfo) {
    S3mModule module = one_pattern({});
    module.name = "Header test";
    module.orders = {0, 1, S3M_ORDER_MARKER, 2, S3M_ORDER_END};
    module.master_volume = 0x35;
    module.flags = 0x01 | 0x40;  // old vibrato, fast slides
    // Settings 0 and 3 are left channels and get pan 0x18, 8 is a right one and gets 0x60. 0x8B
    // (bit 7 set), 20 and the channels not listed here get 0x60 as well, and 0x20 on top in their
    // channel flags.
    module.channel_settings = {0, 8, 3, 0x8B, 20};
    SongHeader* song = load(module);
    ASSERT_NE(song, nullptr);
    const SongInfo* info = song->info;
    EXPECT_STREQ(song->name, "Header test");
    // The song's speed counts subticks, six to a tick: speed 6 becomes 6 * 6 = 36 for each row.
    EXPECT_EQ(info->speed, 36);
    EXPECT_EQ(info->tick_period, 4800000u);
    EXPECT_EQ(info->master_volume, 0x35);
    EXPECT_EQ(info->pan_depth, 0x80);
    EXPECT_EQ(info->mode_flags, 0x20);
    EXPECT_EQ(info->mode_flags2, 0x13);
    EXPECT_EQ(info->channel_mode, 0x0D);
    EXPECT_EQ(info->last_default_channel, 15);
    ASSERT_EQ(info->order_count, 6) << "an odd order list is padded with an end entry";
    // The order bytes 254 and 255 are widened to 0xFFFE and 0xFFFF, out of the range of pattern
    // numbers. Only the five entries from the file are compared; the sixth is the padding.
    EXPECT_EQ(std::vector<u16>(info->orders, info->orders + 5), (std::vector<u16>{0, 1, 0xFFFE, 2, 0xFFFF}));
    EXPECT_EQ(std::vector<u8>(info->default_pans, info->default_pans + 6),
              (std::vector<u8>{0x18, 0x60, 0x18, 0x60, 0x60, 0x60}));
    EXPECT_EQ(std::vector<u8>(info->channel_flags, info->channel_flags + 6),
              (std::vector<u8>{0x10, 0x10, 0x10, 0x30, 0x30, 0x30}));
    EXPECT_EQ(info->default_volumes[15], 0x80);
    ASSERT_NE(info->effect_memory, nullptr);
    // One of the few checks on effect memory here: its size does not follow the 16 channels of the
    // file.
    EXPECT_EQ(info->effect_memory->slot_count, 4);
    zq_song_register(0, song);
}

TEST_F(MusicTest, SpeedZeroPlaysAtSix) {
    // The 0 and 150 are speed and tempo. A speed of 0 would leave a row without length, so the
    // loader puts 6 in its place.
    S3mModule module = one_pattern({}, 0, 150);
    module.mono = true;
    SongHeader* song = load(module);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->info->speed, 36);
    // The period falls as the tempo rises: 600000000 / 150 = 4000000, and the 4800000 of the other
    // header test is the same number divided by 125.
    EXPECT_EQ(song->info->tick_period, 4000000u);
    EXPECT_EQ(song->info->channel_mode, 0x0C);
    EXPECT_EQ(song->info->mode_flags, 0x21);
    EXPECT_EQ(song->info->mode_flags2, 0x1B);
    zq_song_register(0, song);
}

// An entry counts only if bit 5 is set, and then its low four bits times 8 are the pan: 0x2F gives
// 15 * 8 = 120 and 0x20 gives 0. Files older than 0x1320 keep the pans of their channel settings
// even if table bytes follow.
TEST_F(MusicTest, PanTableIsReadFromVersion1320On) {
    struct {
        uint16_t version;
        u8 pan;
    } cases[] = {{0x1320, 120}, {0x1300, 0x18}, {0x131F, 0x18}};
    // The versions on both sides of the limit, 0x131F and 0x1320, pin the comparison down exactly.
    for (const auto& c : cases) {
        S3mModule module = one_pattern({});
        module.version = c.version;
        module.pan_table = std::vector<uint8_t>{0x20, 0x07, 0x2F};
        SongHeader* song = load(module);
        ASSERT_NE(song, nullptr);
        EXPECT_EQ(song->info->default_pans[2], c.pan) << std::hex << c.version;
        EXPECT_EQ(song->info->default_pans[0], c.version > 0x131F ? 0 : 0x18);
        EXPECT_EQ(song->info->default_pans[1], 0x60) << "an entry without bit 5 keeps the setting's pan";
        zq_song_register(0, song);
        zq_s3m_unload(0);
    }
}

// Each sample starts from the plain one or from the defaults and breaks one or two rules, so a
// wrong field in the results points to the rule that failed.
TEST_F(MusicTest, InstrumentsAreReadAndHeldToTheirRanges) {
    S3mModule module = one_pattern({});
    S3mSample plain;
    plain.name = "plain";
    plain.file_name = "PLAIN.SMP";
    plain.pcm = {0, 1, -1, 127, -128, 5};
    plain.volume = 40;
    plain.c2_rate = 22050;
    plain.looped = true;
    plain.loop_start = 2;
    plain.loop_end = 100;  // cut to the length
    S3mSample no_rate = plain;
    no_rate.c2_rate = 0;
    // The loop end is cut from 100 to the length 6, which equals this start. An empty loop would
    // never move on, so the looped flag has to go.
    no_rate.loop_start = 6;  // nothing left to loop
    S3mSample fast = plain;
    // The rate is held to 1048575, the largest value of 20 bits.
    fast.c2_rate = 0xFFFFFFFF;
    // Held to 64 first and doubled after that, which gives 128 and not 200.
    fast.volume = 100;
    fast.looped = false;
    S3mSample wide;
    // Only the high byte of each value is kept. -0x1234 is 0xEDCC, whose high byte 0xED is -19 or
    // -0x13, so the result rounds down and is not simply 0x12 with the sign turned.
    wide.pcm16 = {0, 0x1234, -0x1234, 32767, -32768};
    S3mSample empty;
    // The slot still gets an instrument, with no data and no flags, so that the numbers of the
    // instruments after it would not shift.
    empty.empty = true;
    empty.name = "no sample";
    module.samples = {plain, no_rate, fast, wide, empty};
    SongHeader* song = load(module);
    ASSERT_NE(song, nullptr);
    ASSERT_EQ(song->instrument_count, 5u);

    // Volumes are twice the file's, and the loop points are listed for unlooped samples too: the
    // loader keeps them and clears only the flag 0x04.
    struct Expected {
        u16 flags;
        u8 volume;
        u32 length, loop_start, loop_end, base_rate;
        std::vector<s8> data;
    } expected[] = {
        {0x84, 80, 6, 2, 6, 22050, {0, 1, -1, 127, -128, 5}},
        {0x80, 80, 6, 6, 6, 8363, {0, 1, -1, 127, -128, 5}},
        {0x80, 128, 6, 2, 6, 1048575, {0, 1, -1, 127, -128, 5}},
        {0x80, 128, 5, 0, 0, 8363, {0, 0x12, -0x13, 127, -128}},  // the high bytes of 16-bit values
        {0x00, 128, 0, 0, 0, 14065, {}},
    };
    for (u32 i = 0; i < 5; ++i) {
        const SongInstrument* instrument = song->instruments[i];
        const Expected& e = expected[i];
        EXPECT_EQ(instrument->index, i);
        EXPECT_EQ(instrument->flags, e.flags) << i;
        EXPECT_EQ(instrument->volume, e.volume) << i;
        EXPECT_EQ(instrument->length, e.length) << i;
        EXPECT_EQ(instrument->loop_start, e.loop_start) << i;
        EXPECT_EQ(instrument->loop_end, e.loop_end) << i;
        EXPECT_EQ(instrument->base_rate, e.base_rate) << i;
        EXPECT_EQ(instrument->global_volume, 0x80);
        // An empty instrument has null data, which must not be used to build a range.
        const std::vector<s8> data =
            instrument->data ? std::vector<s8>(instrument->data, instrument->data + instrument->length)
                             : std::vector<s8>{};
        EXPECT_EQ(data, e.data) << i;
    }
    // Compares the leading characters only, so nothing is said about how the name ends in its
    // field.
    EXPECT_EQ(std::string(song->instruments[0]->sample_name, 5), "plain");
    EXPECT_EQ(std::string(song->instruments[0]->file_name, 9), "PLAIN.SMP");
    EXPECT_EQ(std::string(song->instruments[4]->sample_name, 9), "no sample");
    zq_song_register(0, song);
}

// --- Round trip ----------------------------------------------------------------

using GridKey = std::tuple<int, int, int>;  // pattern, row, channel
// The defaults mean that nothing is set. Volume needs -1 for that because 0 is a real volume,
// while instruments and commands count from 1. The comparison covers each field, so whole grids
// can be compared at once.
struct GridCell {
    int note = S3M_NO_NOTE;  // the note number, or 254 for a cut
    int instrument = 0;
    int volume = -1;
    int command = 0;
    int info = 0;
    bool operator==(const GridCell&) const = default;
};

// Reads the loader's event streams back into cells, as a player would
// read them.
std::map<GridKey, GridCell> decode(const SongHeader* song) {
    std::map<GridKey, GridCell> grid;
    for (u32 t = 0; t < song->track_count; ++t) {
        const SongTrack* track = song->tracks[t];
        const u8* p = track->events;
        // For a null pointer the end is null too, and the loop does not run.
        const u8* end = p ? p + track->length : p;
        int row = 0;
        while (p < end) {
            // The delta counts from the event before it in this track. Further events of the same
            // cell have delta 0 and so stay on the row.
            row += *p++;
            while (*p == 0x7C || *p == 0x7D) ++p;
            const u8 opcode = p[0] & 0x7F;
            // Bit 7 of the opcode is the low bit of the code and bit 7 of the note byte the high
            // one. Codes 0 to 2 are the count itself and 3 means four: 0x80 followed by 0xBC has
            // four parameters.
            const u32 code = (p[0] >> 7) | ((p[1] >> 7) << 1);
            const u32 count = code == 3 ? 4 : code;
            const u8 note = p[1] & 0x7F;
            const u8* params = p + 3;
            // Moves on before the event is used, so an opcode this reader does not know would
            // still leave it at the next delta.
            p += 3 + count;
            // Several events may belong to one cell. Looking it up by pattern, row and channel
            // merges them, whatever their order.
            GridCell& cell = grid[{track->pattern, row, track->channel}];
            if (opcode == 0x00) {
                cell.note = note;
                if (count >= 1) cell.instrument = params[0] + 1;
                // Halving brings back the file's volume without loss, since the loader doubled it.
                if (count >= 2) cell.volume = params[1] / 2;
            } else if (opcode == 0x02) {
                cell.note = S3M_NOTE_CUT;
            } else if (opcode == 0x04) {
                cell.volume = params[0] / 2;
            } else if (opcode == 0x06) {
                cell.instrument = params[0] + 1;
            } else {
                cell.command = opcode - 0x20;
                // A command event without a parameter reads back as info 0, which is how the file
                // had it.
                cell.info = count ? params[0] : 0;
                // G with a note carries the target as its second parameter, one higher than the
                // note number: 73 stands for note 72.
                if (opcode == 0x27 && count == 2) cell.note = params[1] - 1;
            }
        }
    }
    return grid;
}

TEST_F(MusicTest, RandomModulesReadBackAsWritten) {
    // A fixed seed repeats the same module on each run. The distribution may differ between
    // standard libraries, but the test holds for whatever module comes out.
    std::mt19937 rng(1234);
    auto pick = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    S3mModule module = one_pattern({});
    // Three samples, to match the instrument numbers 1 to 3 picked for the cells.
    module.samples = {square_sample(), square_sample(16), square_sample(8)};
    module.patterns.clear();
    std::map<GridKey, GridCell> expected;
    for (int p = 0; p < 5; ++p) {
        S3mPattern pattern;
        for (int row = 0; row < 64; ++row) {
            for (int channel = 0; channel < 16; ++channel) {
                // About one cell in four is used, so the row deltas vary and some rows have no
                // entry.
                if (pick(0, 3) != 0) continue;
                S3mCell cell;
                cell.row = row;
                cell.channel = channel;
                GridCell want;
                // Kinds 2 and 3 leave the note out, so half of the cells test instrument, volume
                // and command without one.
                const int kind = pick(0, 3);
                if (kind == 0) {
                    const int octave = pick(0, 7), semitone = pick(0, 11);
                    cell.note = s3m_note(octave, semitone);
                    // The event number, from 12 for octave 0 up to 7 * 12 + 11 + 12 = 107.
                    want.note = octave * 12 + semitone + 12;
                } else if (kind == 1) {
                    cell.note = S3M_NOTE_CUT;
                    want.note = S3M_NOTE_CUT;
                }
                if (pick(0, 1)) want.instrument = cell.instrument = static_cast<uint8_t>(pick(1, 3));
                if (pick(0, 1)) want.volume = cell.volume = pick(0, 64);
                if (pick(0, 1)) {
                    static const char letters[] = "ABCDEFGHOSTUXQ";
                    // The index runs from 0 to 13 because the string has 14 letters; adding a
                    // letter means raising the 13 too.
                    cell.command = s3m_command(letters[pick(0, 13)]);
                    cell.info = static_cast<uint8_t>(pick(0, 255));
                    want.command = cell.command;
                    want.info = cell.info;
                }
                // A cell with nothing in it gives no event, so decode would have no key for it and
                // the two maps would differ.
                if (want == GridCell{}) continue;
                pattern.cells.push_back(cell);
                expected[{p, row, channel}] = want;
            }
        }
        module.patterns.push_back(pattern);
    }
    module.orders = {0, 1, 2, 3, 4};
    SongHeader* song = load(module);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(decode(song), expected);
    zq_song_register(0, song);
}

// --- Damaged files -------------------------------------------------------------

struct DamageCase {
    const char* what;
    // Changes a copy of the intact file. The layout gives the offsets at which the writer put each
    // part.
    std::function<void(Bytes&, const S3mLayout&)> damage;
    // False when the loader must return null, true when it must give a song that can be played.
    bool loads;
};

// Low byte first, the byte order of the file.
void put16(Bytes& bytes, size_t at, u16 value) {
    bytes[at] = static_cast<u8>(value);
    bytes[at + 1] = static_cast<u8>(value >> 8);
}

void put32(Bytes& bytes, size_t at, u32 value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<u8>(value >> (8 * i));
}

// A module of two patterns with notes, commands and a sample.
S3mModule sound_module() {
    std::vector<S3mCell> cells;
    // Sixteen notes, on rows 0, 4, up to 60. Row 20, for example, goes to channel 20 / 4 % 4 = 1
    // with semitone 20 % 12 = 8.
    for (int row = 0; row < 64; row += 4) cells.push_back(note_cell(row, row / 4 % 4, s3m_note(4, row % 12), 1, 48));
    // Channel 1 has its note on row 4 and channel 2 on row 8, so each command comes four rows
    // after a note and has a voice to work on.
    cells.push_back(command_cell(8, 1, 'H', 0x48));
    cells.push_back(command_cell(12, 2, 'E', 0x10));
    S3mModule module = one_pattern(cells);
    // A second pattern gives the damage cases an end for pattern 0 and a pattern to cut that is
    // not the first.
    module.patterns.push_back(module.patterns[0]);
    module.orders = {0, 1};
    return module;
}

// Damage to the fixed header or a file too short for its pointer tables is refused, and so is
// tempo 0, though tempo 1 loads. Damage inside one pattern, instrument or sample, or to a pointer
// to one, costs at most that part, and the song still loads. The fixed offsets are those of the
// S3M header: the order list starts at 0x60, right after it.
std::vector<DamageCase> damage_cases() {
    return {
        {"intact", [](Bytes&, const S3mLayout&) {}, true},
        {"empty file", [](Bytes& b, const S3mLayout&) { b.clear(); }, false},
        {"header cut", [](Bytes& b, const S3mLayout&) { b.resize(0x50); }, false},
        {"no signature", [](Bytes& b, const S3mLayout&) { b[0x2C] = 'X'; }, false},
        {"tempo 0", [](Bytes& b, const S3mLayout&) { b[0x32] = 0; }, false},
        {"shorter than its parapointers", [](Bytes& b, const S3mLayout& l) { b.resize(l.pattern_pointers + 1); }, false},
        {"instrument count beyond the file", [](Bytes& b, const S3mLayout&) { put16(b, 0x22, 40000); }, false},
        {"cut inside the instrument header",
         [](Bytes& b, const S3mLayout& l) { b.resize(l.sample_headers[0] + 20); }, true},
        {"cut inside a pattern", [](Bytes& b, const S3mLayout& l) { b.resize(l.patterns[1] + 30); }, true},
        {"cut inside the sample", [](Bytes& b, const S3mLayout& l) { b.resize(l.sample_data[0] + 7); }, true},
        {"speed 0", [](Bytes& b, const S3mLayout&) { b[0x31] = 0; }, true},
        {"tempo 1", [](Bytes& b, const S3mLayout&) { b[0x32] = 1; }, true},
        {"no orders", [](Bytes& b, const S3mLayout&) { put16(b, 0x20, 0); }, true},
        {"orders all markers", [](Bytes& b, const S3mLayout&) { b[0x60] = b[0x61] = 254; }, true},
        {"orders all ends", [](Bytes& b, const S3mLayout&) { b[0x60] = b[0x61] = 255; }, true},
        {"order of a missing pattern", [](Bytes& b, const S3mLayout&) { b[0x60] = 200; }, true},
        {"pattern parapointer 0", [](Bytes& b, const S3mLayout& l) { put16(b, l.pattern_pointers, 0); }, true},
        {"pattern parapointer past the end", [](Bytes& b, const S3mLayout& l) { put16(b, l.pattern_pointers, 0xFFFF); },
         true},
        {"pattern length 0xFFFF", [](Bytes& b, const S3mLayout& l) { put16(b, l.patterns[0], 0xFFFF); }, true},
        {"pattern of junk",
         [](Bytes& b, const S3mLayout& l) {
             // The numbers of this generator are set by the C++ standard, so the junk is the same
             // on each platform.
             std::mt19937 rng(7);
             // Starts behind the pattern's two length bytes, so the loader still takes the junk
             // for a pattern of full length.
             for (size_t i = l.patterns[0] + 2; i < l.patterns[1]; ++i) b[i] = static_cast<u8>(rng());
         },
         true},
        {"instrument parapointer past the end",
         [](Bytes& b, const S3mLayout& l) { put16(b, l.instrument_pointers, 0xFFFF); }, true},
        {"sample offset past the end", [](Bytes& b, const S3mLayout& l) { b[l.sample_headers[0] + 0x0D] = 0xFF; },
         true},
        {"sample length 0xFFFFFFFF",
         [](Bytes& b, const S3mLayout& l) { put32(b, l.sample_headers[0] + 0x10, 0xFFFFFFFF); }, true},
        {"loop end past the sample",
         [](Bytes& b, const S3mLayout& l) { put32(b, l.sample_headers[0] + 0x18, 0x7FFFFFFF); }, true},
        {"loop start at the loop end",
         [](Bytes& b, const S3mLayout& l) { put32(b, l.sample_headers[0] + 0x14, 128); }, true},
        {"16-bit flag on 8-bit data", [](Bytes& b, const S3mLayout& l) { b[l.sample_headers[0] + 0x1F] |= 4; }, true},
        {"C2 rate 0", [](Bytes& b, const S3mLayout& l) { put32(b, l.sample_headers[0] + 0x20, 0); }, true},
        {"C2 rate 0xFFFFFFFF",
         [](Bytes& b, const S3mLayout& l) { put32(b, l.sample_headers[0] + 0x20, 0xFFFFFFFF); }, true},
        {"C2 rate 1", [](Bytes& b, const S3mLayout& l) { put32(b, l.sample_headers[0] + 0x20, 1); }, true},
        {"volume 200", [](Bytes& b, const S3mLayout& l) { b[l.sample_headers[0] + 0x1C] = 200; }, true},
        {"not a sample", [](Bytes& b, const S3mLayout& l) { b[l.sample_headers[0]] = 2; }, true},
    };
}

// Everything a loaded song's player relies on.
void expect_playable(const SongHeader* song, const char* what) {
    for (u32 i = 0; i < song->instrument_count; ++i) {
        const SongInstrument* instrument = song->instruments[i];
        EXPECT_LE(instrument->volume, 128) << what;
        // A rate of 0 would leave a voice standing still, and more than 20 bits is above what the
        // loader lets through.
        EXPECT_GE(instrument->base_rate, 1u) << what;
        EXPECT_LE(instrument->base_rate, 1048575u) << what;
        EXPECT_EQ(instrument->flags & ZQ_INSTRUMENT_FORMAT, 0) << what;
        // Either both are there or neither is, so a player may test one of them alone.
        EXPECT_EQ(instrument->data == nullptr, instrument->length == 0) << what;
        // Loop points are checked only with the flag set: an unlooped instrument may keep points
        // that make no loop, such as 6 and 6.
        if (instrument->flags & ZQ_INSTRUMENT_LOOPED) {
            EXPECT_LT(instrument->loop_start, instrument->loop_end) << what;
            EXPECT_LE(instrument->loop_end, instrument->length) << what;
        }
    }
}

TEST_F(MusicTest, DamagedFilesLoadOrFailThenPlayTenSeconds) {
    S3mLayout layout;
    const Bytes intact = bytes_of_module(sound_module(), &layout);
    // A tenth of a second at 44100 Hz: 4410 frames of two 16-bit values each.
    std::vector<s16> buffer(2 * 4410);
    for (const DamageCase& c : damage_cases()) {
        // Each case starts from a fresh copy, so that damage does not pile up.
        Bytes bytes = intact;
        c.damage(bytes, layout);
        SongHeader* song = load_bytes(bytes);
        ASSERT_EQ(song != nullptr, c.loads) << c.what;
        if (!song) continue;
        expect_playable(song, c.what);
        // The three values of the format's mode bits. The shift binds tighter than the |, so only
        // the mode is moved.
        for (u8 mode = 0; mode < 3; ++mode) {
            play(song, static_cast<u8>(kGamesFormat | mode << ZQ_FORMAT_MODE_SHIFT));
            // The size is in bytes, 4410 frames of 4 bytes, and 100 such chunks make the ten
            // seconds. What comes out is not checked; the test is that playing gets through.
            for (int chunk = 0; chunk < 100; ++chunk) zq_song_render(buffer.data(), 4 * 4410);
        }
        zq_s3m_unload(0);
    }
}

TEST_F(MusicTest, AFailedAllocationFreesWhatTheLoadHeld) {
    write_raw("song.s3m", bytes_of_module(sound_module()));
    int failures = 0;
    // Moves the failure one allocation further each time, until the load no longer reaches it and
    // succeeds.
    for (int n = 1;; ++n) {
        const s32 before = zq_mem_total();
        FailingAllocator::fail_from_call(n);
        SongHeader* song = zq_s3m_load("song.s3m");
        // Put back before the checks, so that nothing but the load meets the failure.
        FailingAllocator::restore();
        if (song) {
            zq_song_register(0, song);
            break;
        }
        ++failures;
        // Stops at the first leak and names the allocation, as each later total would rest on a
        // load that already went wrong.
        ASSERT_EQ(zq_mem_total(), before) << "allocation " << n;
    }
    // If the allocator were not in use, the first load would succeed and the loop would prove
    // nothing. The count guards against that.
    EXPECT_GT(failures, 20);
}

TEST_F(MusicTest, UnloadFreesEverythingTheLoadKept) {
    const s32 before = zq_mem_total();
    SongHeader* song = load(sound_module());
    ASSERT_NE(song, nullptr);
    // Taken before the song plays, so it holds the song's own blocks without the pools that
    // playing makes grow.
    const s32 song_bytes = zq_mem_total() - before;
    EXPECT_GT(song_bytes, 0);
    play(song);
    render(1000);
    const s32 playing = zq_mem_total();  // the pools grew for the song and stay
    zq_s3m_unload(0);  // deselects the current song first
    EXPECT_EQ(zq_song.song, nullptr);
    EXPECT_EQ(zq_song.slots[0], nullptr);
    EXPECT_LE(zq_mem_total(), playing - song_bytes) << "the song's blocks and its effect memory and graph go";
    zq_s3m_unload(0);  // an empty slot does nothing
}

// A null name has to fail in the same way as a file that is not there.
TEST_F(MusicTest, AFileThatDoesNotOpenFailsTheLoad) {
    EXPECT_EQ(zq_s3m_load("missing.s3m"), nullptr);
    EXPECT_EQ(zq_s3m_load(nullptr), nullptr);
}

}  // namespace
