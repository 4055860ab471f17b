// The effect commands, traced tick by tick: volume slides, pitch slides,
// tone portamento, vibrato, pans, with their shared memory; then speed,
// tempo and sample offset, the period limits and the growth of effect slots.
#include <gtest/gtest.h>

#include "engine/music_fixture.h"

namespace {

constexpr uint8_t kC4 = s3m_note(4, 0);  // period 1711 at 8363 Hz
constexpr uint8_t kD4 = s3m_note(4, 2);  // period 1525

enum class Watch { Volume, Period, Vibrato, Pan };

// What channel 0's current voice shows of `watch`.
int64_t watched(Watch watch) {
    const SongChannel& channel = zq_song.channels[0];
    // -1 marks a channel without a voice, so a trace can tell that from a volume, period or pan of
    // 0.
    if (!(channel.flags & ZQ_CHANNEL_HAS_VOICE)) return -1;
    const SongVoice& voice = zq_song.voices[channel.voice];
    switch (watch) {
        case Watch::Volume: return voice.volume;
        case Watch::Period: return voice.frequency ? ZQ_PERIOD_CLOCK / voice.frequency : 0;
        case Watch::Pan: return voice.pan;
        case Watch::Vibrato:
            for (u32 s = 0; s < zq_song.slots_per_voice; ++s) {
                const EffectSlot& slot = zq_song_voice_slots(channel.voice)[s];
                // The H and U traces read the vibrato from its slot's work value. When the row has
                // ended and no such slot is left, the 0 below gives H48's last six ticks.
                if (slot.opcode == 0x28 || slot.opcode == 0x35) return slot.work;
            }
            return 0;
    }
    return -1;
}

// A cell without a note names no instrument either. Letter 0 leaves the command out, while a
// letter with info 0 is still written as a command, which is how D00 or G00 reach the memory.
S3mCell cell(int row, uint8_t note, int volume, char letter, uint8_t info) {
    S3mCell c = note_cell(row, 0, note, note == S3M_NO_NOTE ? 0 : 1, volume);
    if (letter) {
        c.command = s3m_command(letter);
        c.info = info;
    }
    return c;
}

// The length of ticks also sets how long a case plays: at speed 6, six values cover one row and
// twelve cover two.
struct TraceCase {
    const char* what;
    uint8_t speed;
    uint16_t flags;  // the module's: 0x01 old vibrato, 0x40 fast slides
    std::vector<S3mCell> cells;
    Watch watch;
    std::vector<int64_t> ticks;  // the value after each tracker tick's handlers
};

// The voice holds volume doubled, from 0 to 128, so slides count double too: D04 takes 8 a tick,
// giving 20, 12, 4 and then 0, where it is held. Plain pitch slides move the period by four times
// the parameter, E20 by 128 from 1711 to 1839, while EF2 moves it once by 8 and EE2 once by 2.
// Plain slides skip a row's first tick, except volume slides with flag 0x40.
std::vector<TraceCase> trace_cases() {
    // Starts the G case: G08 moves the period 32 a tick, from 1711 to 1551 over the five sliding
    // ticks of its row. G00 goes on from there; its first step would reach 1519, past the target,
    // so it stops at 1525.
    const S3mCell note = cell(0, kC4, 10, 0, 0);  // volume 20
    auto with = [&](char letter, uint8_t info) { return cell(0, kC4, 10, letter, info); };
    return {
        {"D0F slides down from tick 1", 6, 0, {with('D', 0x0F)}, Watch::Volume, {20, 0, 0, 0, 0, 0}},
        {"D0F with fast slides from tick 0", 6, 0x40, {with('D', 0x0F)}, Watch::Volume, {0, 0, 0, 0, 0, 0}},
        {"DF1 once, at tick 0", 6, 0, {with('D', 0xF1)}, Watch::Volume, {18, 18, 18, 18, 18, 18}},
        {"D1F once, at tick 0", 6, 0, {with('D', 0x1F)}, Watch::Volume, {22, 22, 22, 22, 22, 22}},
        {"D04", 6, 0, {with('D', 0x04)}, Watch::Volume, {20, 12, 4, 0, 0, 0}},
        {"D40", 6, 0, {with('D', 0x40)}, Watch::Volume, {20, 28, 36, 44, 52, 60}},
        {"DF0 slides up by 30 a tick", 6, 0, {with('D', 0xF0)}, Watch::Volume, {20, 50, 80, 110, 128, 128}},
        {"D04 at speed 3, one row", 3, 0, {with('D', 0x04)}, Watch::Volume, {20, 12, 4, 4, 4, 4}},
        {"D00 takes E04's parameter: the memory is shared",
         6,
         0,
         {with('E', 0x04), cell(1, S3M_NO_NOTE, -1, 'D', 0)},
         Watch::Volume,
         {20, 20, 20, 20, 20, 20, 20, 12, 4, 0, 0, 0}},
        {"E20 from tick 1", 6, 0, {with('E', 0x20)}, Watch::Period, {1711, 1839, 1967, 2095, 2223, 2351}},
        {"EF2 at tick 0", 6, 0, {with('E', 0xF2)}, Watch::Period, {1719, 1719, 1719, 1719, 1719, 1719}},
        {"EE2 at tick 0", 6, 0, {with('E', 0xE2)}, Watch::Period, {1713, 1713, 1713, 1713, 1713, 1713}},
        {"F10", 6, 0, {with('F', 0x10)}, Watch::Period, {1711, 1647, 1583, 1519, 1455, 1391}},
        {"F00 at speed 3 repeats F10",
         3,
         0,
         {with('F', 0x10), cell(1, S3M_NO_NOTE, -1, 'F', 0)},
         Watch::Period,
         {1711, 1647, 1583, 1583, 1519, 1455}},
        {"G slides to its note, then G00 from memory",
         6,
         0,
         {note, cell(1, kD4, -1, 'G', 8), cell(2, S3M_NO_NOTE, -1, 'G', 0)},
         Watch::Period,
         {1711, 1711, 1711, 1711, 1711, 1711, 1711, 1679, 1647, 1615, 1583, 1551, 1551, 1525, 1525, 1525, 1525, 1525}},
        {"H48, gone after its row", 6, 0, {with('H', 0x48)}, Watch::Vibrato, {0, 24, 45, 58, 63, 58, 0, 0, 0, 0, 0, 0}},
        {"H48 with the old vibrato's depth", 6, 0x01, {with('H', 0x48)}, Watch::Vibrato, {0, 48, 90, 117, 127, 117}},
        {"U48, a quarter of H48", 6, 0, {with('U', 0x48)}, Watch::Vibrato, {0, 6, 11, 14, 15, 14}},
        {"H8F past the wave's middle", 6, 0, {with('H', 0x8F)}, Watch::Vibrato, {0, 84, 119, 84, 0, -85}},
        {"H00 from memory after H48",
         3,
         0,
         {with('H', 0x48), cell(1, S3M_NO_NOTE, -1, 'H', 0)},
         Watch::Vibrato,
         {0, 24, 45, 45, 58, 63}},
        {"S84 pans at tick 0", 6, 0, {with('S', 0x84)}, Watch::Pan, {32, 32, 32, 32, 32, 32}},
        {"X20", 6, 0, {with('X', 0x20)}, Watch::Pan, {32, 32, 32, 32, 32, 32}},
        {"XA4, surround, plays centred", 6, 0, {with('X', 0xA4)}, Watch::Pan, {64, 64, 64, 64, 64, 64}},
        {"X90 is held to the right", 6, 0, {with('X', 0x90)}, Watch::Pan, {128, 128, 128, 128, 128, 128}},
    };
}

TEST_F(MusicTest, EffectsTracedTickByTick) {
    for (const TraceCase& c : trace_cases()) {
        S3mModule module = one_pattern(c.cells, c.speed);
        module.flags = c.flags;
        SongHeader* song = load(module);
        ASSERT_NE(song, nullptr) << c.what;
        play(song);
        std::vector<int64_t> values;
        // A tracker tick is six sub-ticks and its handlers run on the first, so sub-ticks 0, 6, 12
        // and so on are sampled; the five between must still be stepped to move the song on.
        for (u32 subtick = 0; values.size() < c.ticks.size(); ++subtick) {
            zq_song_step();
            if (subtick % 6 == 0) values.push_back(watched(c.watch));
        }
        EXPECT_EQ(values, c.ticks) << c.what;
        zq_s3m_unload(0);
    }
}

// Sub-ticks until the row changes.
u32 row_length() {
    const u32 row = zq_song.row;
    u32 subticks = 0;
    // The step that changes the row is counted too, so a row at speed 6 gives 6 x 6 = 36. The
    // limit ends the loop for a song that no longer moves.
    while (zq_song.row == row && subticks < 1000) {
        zq_song_step();
        ++subticks;
    }
    return subticks;
}

TEST_F(MusicTest, SpeedChangesTheRowItIsOn) {
    SongHeader* song = load(one_pattern({command_cell(1, 2, 'A', 3), command_cell(2, 0, 'A', 0)}));
    ASSERT_NE(song, nullptr);
    play(song);
    EXPECT_EQ(row_length(), 36u);
    EXPECT_EQ(row_length(), 18u) << "A03 on a row at speed 6: 36 + 18 - 36 sub-ticks";
    EXPECT_EQ(zq_song.speed, 18u);
    EXPECT_EQ(row_length(), 18u) << "A00 changes nothing";
}

TEST_F(MusicTest, TempoFrom32On) {
    SongHeader* song = load(one_pattern({command_cell(0, 0, 'T', 31), command_cell(1, 0, 'T', 32)}));
    ASSERT_NE(song, nullptr);
    play(song);
    render(100);  // part way into a slice
    EXPECT_EQ(zq_song.tick_period, 4800000u) << "T31 is ignored";
    // Read after the render, because an accumulator of 0 would pass the rescaling check below
    // without proving it. The 64-bit type keeps that product from overflowing.
    const int64_t accumulator = zq_song.subtick_accumulator;
    step_rows(1);
    zq_song_step();
    EXPECT_EQ(zq_song.tick_period, 600000000u / 32);
    // The period of 4800000 above is 600000000 / 125, and this slice length follows the tempo in
    // the same way: 157286 x 32 / 125, rounded down.
    EXPECT_EQ(zq_song.subticks_per_slice, 40265u);
    // The part of the slice already counted shrinks with the slice; left as it was, a value near
    // 157286 would stand for almost four of the new slices.
    EXPECT_EQ(zq_song.subtick_accumulator, accumulator * 40265 / 157286);
}

TEST_F(MusicTest, SampleOffsetMovesTheVoice) {
    S3mSample long_sample = square_sample(1024);
    long_sample.looped = false;
    // The offset counts in blocks of 256 samples: O02 gives 512, inside the sample made with 1024,
    // and O20 gives 8192, far past it.
    S3mModule module = one_pattern({cell(0, kC4, -1, 'O', 2), cell(1, kC4, -1, 'O', 0), cell(2, kC4, -1, 'O', 0x20)});
    module.samples = {long_sample};
    SongHeader* song = load(module);
    ASSERT_NE(song, nullptr);
    play(song);
    zq_song_step();
    EXPECT_EQ(zq_song.voices[zq_song.channels[0].voice].position, 512u);
    step_rows(1);
    zq_song_step();
    EXPECT_EQ(zq_song.voices[zq_song.channels[0].voice].position, 512u) << "O00 from memory";
    step_rows(1);
    zq_song_step();
    const u8 v = zq_song.channels[0].voice;
    EXPECT_EQ(zq_song.voices[v].position, 0x20u * 256);
    render(400);
    EXPECT_TRUE(zq_song.voices[v].flags & (ZQ_VOICE_RELEASING | ZQ_VOICE_FREE)) << "past the end it stops";
}

TEST_F(MusicTest, PeriodsStayInSixteenBits) {
    S3mSample low = square_sample();
    low.c2_rate = 1000;
    // FDF takes 223 x 4 = 892 a tick from a period of 1711: 819 first, then below 0 on the second
    // slide. The later note is four octaves lower on a sample of rate 1000, so its period would be
    // about 1711 x 16 x 8.363, or 229000, far more than 16 bits hold.
    S3mModule module = one_pattern({cell(0, kC4, -1, 'F', 0xDF), cell(2, s3m_note(0, 0), -1, 'E', 0x01)});
    module.samples = {low, square_sample()};
    // Instruments count from 1: the first note takes the second sample, at the usual rate, and the
    // later note keeps instrument 1, the low one.
    module.patterns[0].cells[0].instrument = 2;
    SongHeader* song = load(module);
    ASSERT_NE(song, nullptr);
    play(song);
    step_rows(1);
    EXPECT_TRUE(zq_song.voices[zq_song.channels[0].voice].flags & ZQ_VOICE_RELEASING)
        << "a slide up through period 0 stops the voice";
    step_rows(1);
    // Six steps make up tick 0; the seventh runs tick 1, the first on which E01 slides.
    zq_song_step();
    zq_song_step();
    zq_song_step();
    zq_song_step();
    zq_song_step();
    zq_song_step();
    zq_song_step();
    EXPECT_EQ(zq_song.voices[zq_song.channels[0].voice].frequency, ZQ_PERIOD_CLOCK / 65535)
        << "a slide down past 65535 stays there";
}

TEST_F(MusicTest, EffectSlotsGrowVoiceByVoice) {
    // Row 0: channel 0 a note with a vibrato (voice 15); channel 1 a note
    // with six volume slides (voice 14), more slots than a voice has; then
    // 70 pattern breaks, more than the song-wide slots.
    std::vector<u8> packed = {0xA0, kC4, 1, 8, 0x48, 0x61, kC4, 1, 10};
    for (int i = 0; i < 6; ++i) packed.insert(packed.end(), {0x81, 4, 0x10});
    for (int i = 0; i < 70; ++i) packed.insert(packed.end(), {0x80, 3, 0});
    packed.push_back(0);
    S3mModule module = one_pattern({});
    module.patterns[0].raw = packed;
    SongHeader* song = load(module);
    ASSERT_NE(song, nullptr);
    play(song);
    ASSERT_EQ(zq_song.slots_per_voice, 4u);
    zq_song_step();
    // Channel 1's six slides don't fit in four slots, and the count is one number for all voices,
    // so voice 15 gets 8 as well.
    EXPECT_EQ(zq_song.slots_per_voice, 8u);
    EXPECT_GE(zq_song.global_slots, 70u);
    ASSERT_EQ(zq_song.channels[0].voice, 15);
    ASSERT_EQ(zq_song.channels[1].voice, 14);
    EXPECT_EQ(zq_song_voice_slots(15)[0].opcode, 0x28) << "a voice's slots stay its own when they grow";
    u32 slides = 0;
    for (u32 s = 0; s < zq_song.slots_per_voice; ++s) slides += zq_song_voice_slots(14)[s].opcode == 0x24;
    EXPECT_EQ(slides, 6u);
    // With the step above this makes seven sub-ticks, so the slides have acted once, on tick 1:
    // each D10 adds 2, and six of them take 20 to 32.
    for (int i = 0; i < 6; ++i) zq_song_step();
    EXPECT_EQ(zq_song.voices[14].volume, 20 + 6 * 2) << "every slide acts";
    // Without a break the song would stand on row 1 here.
    step_rows(1);
    EXPECT_EQ(zq_song.row, 0u) << "the breaks take effect";
    EXPECT_EQ(zq_song.order, 0u);
}

}  // namespace
