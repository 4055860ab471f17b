/*
 * Turns a song's effect commands into changes of speed, volume, pan, pitch and sample position.
 * zq_song_effect_handler picks a command's event handler, which may complete its parameters from
 * channel memory and then acts at once or fills a slot on a voice or on the song.
 * zq_song_tick_effects runs the voice slots through tick_handler; zq_song_expire_effects ages
 * slots and lets jumps and breaks take effect through zq_song's pending fields. Expiry has to run
 * before a row's events and the tick pass after them, so that a new slot acts on tick 0 before it
 * is aged.
 */
#include "engine/music/effects.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr u32 kSubticksPerTick = 6;
constexpr u32 kTempoClock = 600000000;  // tick period = this / tempo
constexpr u32 kLowestTempo = 32;
constexpr int64_t kMaxPeriod = 65535;
constexpr s32 kMaxVolume = 128;
constexpr u8 kMaxPan = 128;
constexpr u8 kCentrePan = 64;
constexpr u8 kSurroundPan = 0xA4;  // the tracker's surround setting, played centred
constexpr u8 kPanCommand = 0x8;    // S8y

// The rising quarter of the vibrato wave; the rest mirrors and negates it.
constexpr std::array<s32, 17> kVibratoRise = {0,   24,  49,  74,  97,  120, 141, 161, 180,
                                              197, 212, 224, 235, 244, 250, 253, 255};
// Depth shifts selected by SongInfo mode_flags bits 0-1.
constexpr std::array<u8, 4> kDepthShift = {4, 5, 7, 8};

// --- Periods -------------------------------------------------------------------

// Sets a period: at 0 or below the voice stops, above 65535 it is held there.
void apply_period(u32 voice, int64_t period) {
    if (period <= 0) {
        zq_song_stop_voice(voice);
        return;
    }
    // The test above has ruled out a period of 0, so this division is always defined.
    zq_song_set_frequency(voice, static_cast<u32>(ZQ_PERIOD_CLOCK / std::min(period, kMaxPeriod)));
}

// --- Slots ---------------------------------------------------------------------

// No song-wide slot at or above this index is in use: the expiry pass looks
// no further. Raised by attaching, lowered by the pass.
u32 song_slots_in_use = 0;

// An empty slot among `count`, or -1.
s32 empty_slot(const EffectSlot* slots, u32 count) {
    for (u32 s = 0; s < count; ++s) {
        if (slots[s].opcode == 0) return static_cast<s32>(s);
    }
    return -1;
}

void fill_slot(EffectSlot& slot, u8 opcode, const SongEvent& event) {
    // Clearing the whole slot first resets work, so a reused slot does not start with the previous
    // effect's target period or vibrato offset.
    slot = EffectSlot{};
    slot.opcode = opcode;
    memcpy(slot.params, event.params, sizeof slot.params);
    slot.rows = event.rows;
}

// A slot on one voice; the slot table grows by 4 when it is full. Dropped
// when it cannot grow.
void attach_to_voice(u32 voice, u8 opcode, const SongEvent& event) {
    s32 slot = empty_slot(zq_song_voice_slots(voice), zq_song.slots_per_voice);
    while (slot < 0) {
        if (zq_song_grow_voice_slots() != 0) return;
        // The slot table is looked up again after growing, since both its place and
        // slots_per_voice may have changed.
        slot = empty_slot(zq_song_voice_slots(voice), zq_song.slots_per_voice);
    }
    fill_slot(zq_song_voice_slots(voice)[slot], opcode, event);
}


// True when a slot's life ends on this sub-tick. On a row's first sub-tick
// a nonzero row count is counted down; song-wide slots otherwise end on the
// sub-tick after the one that started them.
bool runs_out(EffectSlot& slot, bool first_subtick, bool song_wide) {
    // Testing for 0 first keeps the countdown from wrapping. The call changes rows, so a slot may
    // be passed here only once per sub-tick. With rows = 2 the next row's first sub-tick leaves 1
    // and the one after that ends the slot.
    if (first_subtick) return slot.rows == 0 || --slot.rows == 0;
    return song_wide ? slot.rows != 0 : slot.rows == 0;
}

void expire(EffectSlot& slot) {
    // Adding 1 keeps a jump to 0 apart from a pending value of 0: parameter 0 is stored as 1,
    // parameter 5 as 6.
    if (slot.opcode == ZQ_OP_JUMP) zq_song.pending_jump = slot.params[0] + 1u;
    if (slot.opcode == ZQ_OP_BREAK) zq_song.pending_break = slot.params[0] + 1u;
    slot = EffectSlot{};
}

// --- Event handlers ----------------------------------------------------------

// B, C and X take a missing parameter as a given 0.
void give_zero_when_missing(SongEvent& event) {
    if (event.count == 0) {
        // With the count at 1, zq_song_fill_params treats the 0 as given and does not replace it
        // from memory.
        event.count = 1;
        event.params[0] = 0;
    }
}

void set_speed(u32, u8, SongEvent& event) {
    const u32 x = event.count ? event.params[0] : 0;
    if (x == 0) return;
    const s32 speed = static_cast<s32>(x * kSubticksPerTick);
    // Moving the countdown by the change in speed keeps the sub-ticks already elapsed in this row.
    // Going from 36 to 18 with 30 left gives 12, so 6 have elapsed before and after. With only 10
    // left the result would be -8 and is held at 1.
    zq_song.row_countdown = std::max<s32>(1, zq_song.row_countdown + speed - static_cast<s32>(zq_song.speed));
    zq_song.speed = static_cast<u32>(speed);
}

void song_command(u32 channel, u8 opcode, SongEvent& event) {
    give_zero_when_missing(event);
    // The parameters must be completed before attaching, because the slot takes its own copy of
    // them.
    zq_song_fill_params(channel, opcode, event);
    zq_song_attach_global(opcode, event);
}

void voice_command(u32 channel, u8 opcode, SongEvent& event) {
    zq_song_fill_params(channel, opcode, event);
    zq_song_attach_effect(channel, opcode, event);
}

// A G with a note sets the channel's target, then acts as a G with its
// speed alone (or none, so that the speed comes from memory).
void portamento(u32 channel, u8 opcode, SongEvent& event) {
    SongChannel& owner = zq_song.channels[channel];
    if (event.count == 2) {
        if (event.params[1] != 0) owner.porta_target = static_cast<u8>(event.params[1] - 1);
        // Lowering the count makes zq_song_fill_params take the note byte from memory instead of
        // storing it there. A speed of 0 lowers it to 0, so the speed is recalled as well.
        event.count = event.params[0] ? 1 : 0;
    }
    zq_song_fill_params(channel, opcode, event);
    // Memory has been updated by now even if the channel has no target and no slot is attached.
    if (zq_song.channels[channel].porta_target != ZQ_NO_PORTA_TARGET) zq_song_attach_effect(channel, opcode, event);
}

void sample_offset(u32 channel, u8 opcode, SongEvent& event) {
    zq_song_fill_params(channel, opcode, event);
    // Acts at once and needs no slot: parameter 0x10 puts the target voices at sample 4096. The
    // fraction of the position is left as it was.
    const u32 offset = event.params[0] * 256u;
    zq_song_for_each_target(channel, event, [offset](u32 v) { zq_song.voices[v].position = offset; });
}

void set_tempo(u32, u8, SongEvent& event) {
    const u32 x = event.count ? event.params[0] : 0;
    // A missing parameter counts as 0 and is dropped here too; tempo does not use effect memory.
    if (x < kLowestTempo) return;
    // The old value has to be read before it is overwritten below, because the accumulator is
    // rescaled from the old slice length to the new one.
    const u32 old_subticks = zq_song.subticks_per_slice;
    zq_song.tick_period = kTempoClock / x;
    zq_song.subticks_per_slice = zq_song_subticks_per_slice(zq_song.tick_period, zq_song.slice_ms);
    zq_song.subtick_accumulator = static_cast<s32>(
        zq_song_rescale(zq_song.subtick_accumulator, zq_song.subticks_per_slice, old_subticks));
}

// Pans run 0..128; the surround setting plays centred.
void set_pan(u32 channel, u8 opcode, SongEvent& event) {
    give_zero_when_missing(event);
    zq_song_fill_params(channel, opcode, event);
    const u8 x = event.params[0];
    // The surround value is tested before the limit, since 0xA4 is above 128 and would otherwise
    // be held at 128 rather than centred.
    const u8 pan = x == kSurroundPan ? kCentrePan : std::min(x, kMaxPan);
    zq_song.channels[channel].pan = pan;
    zq_song_for_each_target(channel, event, [pan](u32 v) { zq_song.voices[v].pan = pan; });
}

// --- Per-tick handlers ----------------------------------------------------------

void change_volume(SongVoice& voice, s32 delta) {
    // The sum is clamped as a signed value before it is narrowed; 10 - 30 becomes 0 instead of
    // wrapping round in a u8.
    voice.volume = static_cast<u8>(std::clamp<s32>(voice.volume + delta, 0, kMaxVolume));
}

// One ordinary slide step, with the high digit winning over the low one: 0x42 adds 8 and 0x03
// takes 6 away. 0x0F has to be tested first, or the check for a low digit of F would swallow it.
// The other values with an F digit are fine slides that volume_slide handles on tick 0, except
// 0xF0, which adds 30 here.
void slide_step(SongVoice& voice, u8 x) {
    const u8 hi = x >> 4;
    const u8 lo = x & 0xF;
    if (x == 0x0F) {
        change_volume(voice, -30);
    } else if (x > 0xF0 || lo == 0xF) {
        return;
    } else if (hi != 0) {
        change_volume(voice, hi * 2);
    } else if (lo != 0) {
        change_volume(voice, -lo * 2);
    }
}

void volume_slide(u32 v, EffectSlot& slot, u32 tick) {
    SongVoice& voice = zq_song.voices[v];
    const u8 x = slot.params[0];
    if (tick != 0) {
        slide_step(voice, x);
        return;
    }
    const bool first_tick_slides = !(zq_song.info->mode_flags2 & 0x08);
    // 0x0F and 0xF0 are full slides and must be sorted out before the fine forms below, whose
    // digit tests they would also match.
    if (x == 0x0F || x == 0xF0) {
        if (first_tick_slides) slide_step(voice, x);
    } else if ((x & 0xF) == 0xF) {
        // Fine slides move once per row, whatever the mode flag says: 0x3F adds 6 and 0xF3 takes 6
        // away. 0xFF matches this test first and so slides up.
        change_volume(voice, (x >> 4) * 2);
    } else if ((x >> 4) == 0xF) {
        change_volume(voice, -(x & 0xF) * 2);
    } else if (first_tick_slides) {
        slide_step(voice, x);
    }
}

// The period change of E (down, +) and F (up, -) on one tick.
s32 pitch_slide_amount(u8 x, u32 tick) {
    if (tick == 0) {
        // On tick 0 only the fine forms move: 0xF3 gives 12 and 0xE3 gives 3. On later ticks those
        // give 0, while 0x10 gives 64 each time.
        if (x >= 0xF0) return (x & 0xF) * 4;
        if (x >= 0xE0) return x & 0xF;
        return 0;
    }
    return x < 0xE0 ? x * 4 : 0;
}

void pitch_down(u32 v, EffectSlot& slot, u32 tick) {
    // An amount of 0 is skipped because going from frequency to period and back rounds down twice
    // and could shift the pitch.
    if (const s32 amount = pitch_slide_amount(slot.params[0], tick)) zq_song_slide_period(v, amount);
}

void pitch_up(u32 v, EffectSlot& slot, u32 tick) {
    if (const s32 amount = pitch_slide_amount(slot.params[0], tick)) zq_song_slide_period(v, -amount);
}

// Tick 0 finds the target period (0: none to slide to); later ticks move
// towards it by x * 4.
void tone_portamento(u32 v, EffectSlot& slot, u32 tick) {
    SongVoice& voice = zq_song.voices[v];
    if (tick == 0) {
        const u8 target = zq_song.channels[voice.owner].porta_target;
        slot.work = 0;
        if (target >= ZQ_NOTE_COUNT || !voice.record) return;
        // The note ratio is in 65536ths, so 65536 plays the sample at its base rate. The product
        // is formed in 64 bits to keep it from overflowing.
        const uint64_t frequency = uint64_t{voice.record->base_rate} * zq_song_note_ratio(target) / 65536;
        if (frequency != 0) slot.work = static_cast<s32>(ZQ_PERIOD_CLOCK / frequency);
        return;
    }
    if (slot.work == 0 || voice.frequency == 0) return;
    const int64_t period = ZQ_PERIOD_CLOCK / voice.frequency;
    const int64_t speed = slot.params[0] * 4;
    const int64_t distance = slot.work - period;
    if (distance == 0) return;
    // The step is cut to the remaining distance so that the slide cannot overshoot: with x = 4 the
    // step is 16, but a distance of 10 moves only 10.
    const int64_t moved = distance > 0 ? std::min(distance, speed) : std::max(distance, -speed);
    apply_period(v, period + moved);
}

void vibrato(u32 v, EffectSlot& slot, u32 tick, u32 extra_shift) {
    SongChannel& owner = zq_song.channels[zq_song.voices[v].owner];
    const u8 x = slot.params[0];
    // The position belongs to the channel, so the wave carries on from one slot to the next. Tick
    // 0 uses it without moving it.
    if (tick != 0) owner.vibrato_position = static_cast<u8>((owner.vibrato_position + (x >> 4)) & 63);
    const u32 shift = kDepthShift[zq_song.info->mode_flags & 3] + extra_shift;
    // Only the offset is stored here; the mixer adds it to the period when it computes the voice's
    // step, and the voice's own frequency stays unchanged. At value 255, depth 8 and shift 5 it is
    // 63; fine vibrato shifts by 2 more and gives 15.
    slot.work = (zq_song_vibrato_value(owner.vibrato_position) * (x & 0xF)) >> shift;
}

void vibrato_tick(u32 v, EffectSlot& slot, u32 tick) {
    vibrato(v, slot, tick, 0);
}

void fine_vibrato_tick(u32 v, EffectSlot& slot, u32 tick) {
    vibrato(v, slot, tick, 2);
}

void special(u32 v, EffectSlot& slot, u32 tick) {
    if (tick != 0 || (slot.params[0] >> 4) != kPanCommand) return;
    // The digit 0..15 becomes a pan of 0..120, with 8 giving the centre, 64.
    const u8 pan = static_cast<u8>((slot.params[0] & 0xF) * 8);
    SongVoice& voice = zq_song.voices[v];
    zq_song.channels[voice.owner].pan = pan;
    voice.pan = pan;
}

// The per-tick handler of a voice slot's opcode, or null.
using TickHandler = void (*)(u32 voice, EffectSlot& slot, u32 tick);
// A voice opcode needs an entry both here and in zq_song_effect_handler; with only the latter its
// slot would be filled and aged but never act.
TickHandler tick_handler(u8 opcode) {
    switch (opcode) {
        case ZQ_OP_VOLUME_SLIDE: return volume_slide;
        case ZQ_OP_PITCH_DOWN: return pitch_down;
        case ZQ_OP_PITCH_UP: return pitch_up;
        case ZQ_OP_PORTAMENTO: return tone_portamento;
        case ZQ_OP_VIBRATO: return vibrato_tick;
        case ZQ_OP_FINE_VIBRATO: return fine_vibrato_tick;
        case ZQ_OP_SPECIAL: return special;
        default: return nullptr;
    }
}

}  // namespace

s32 zq_song_vibrato_value(u32 position) {
    const u32 p = position & 31;
    // Positions past the peak read the table backwards: 20 reads entry 12, which is 235, and 52
    // gives -235.
    const s32 value = kVibratoRise[p <= 16 ? p : 32 - p];
    return position & 32 ? -value : value;
}

s32 zq_song_build_memory() {
    // The old lookups go first, so an early return or a failed allocation leaves memory_slots at 0
    // and effect memory switched off.
    zq_song_free_memory();
    memset(zq_song.read_slot, 0, sizeof zq_song.read_slot);
    const EffectMemoryTable* table = zq_song.info ? zq_song.info->effect_memory : nullptr;
    if (!table || table->slot_count == 0 || !table->lists) return 0;
    const u32 slots = std::min<u32>(table->slot_count, ZQ_SONG_MAX_MEMORY_SLOTS);
    const u32 entry = 1 + slots;  // a count, then the slot numbers
    auto* writes = static_cast<u8*>(zq_song_alloc_tracked(ZQ_SONG_MEMORY_OPCODES * entry));
    if (!writes) return 1;
    memset(writes, 0, ZQ_SONG_MEMORY_OPCODES * entry);
    u32 at = 0;
    // The lists hold a read section and then a write section, each with a count and opcodes per
    // slot; `at` runs on through both. With one slot, {1, 0x24, 1, 0x24} makes opcode 0x24 read
    // slot 0 and write slot 0. If several slots list an opcode for reading, the last one wins.
    for (u32 pass = 0; pass < 2; ++pass) {
        for (u32 slot = 0; slot < table->slot_count && at < table->length; ++slot) {
            const u32 count = table->lists[at++];
            for (u32 i = 0; i < count && at < table->length; ++i) {
                const u16 opcode = table->lists[at++];
                // Entries that cannot be used are skipped one at a time, not by leaving the loop,
                // so that `at` still lands on the next slot's count.
                if (opcode >= ZQ_SONG_MEMORY_OPCODES || slot >= slots) continue;
                if (pass == 0) {
                    zq_song.read_slot[opcode] = static_cast<u8>(slot);
                } else if (u8* list = writes + opcode * entry; list[0] < slots) {
                    list[1 + list[0]++] = static_cast<u8>(slot);
                }
            }
        }
    }
    zq_song.write_slots = writes;
    zq_song.memory_slots = slots;
    return 0;
}

void zq_song_free_memory() {
    zq_song_free_tracked(const_cast<u8*>(zq_song.write_slots));
    zq_song.write_slots = nullptr;
    zq_song.memory_slots = 0;
}

void zq_song_attach_effect(u32 channel, u8 opcode, const SongEvent& event) {
    zq_song_for_each_target(channel, event, [opcode, &event](u32 v) { attach_to_voice(v, opcode, event); });
}

void zq_song_attach_global(u8 opcode, const SongEvent& event) {
    s32 slot = empty_slot(zq_song.song_slots, zq_song.global_slots);
    while (slot < 0) {
        if (zq_song_grow_song_slots() != 0) return;
        slot = empty_slot(zq_song.song_slots, zq_song.global_slots);
    }
    fill_slot(zq_song.song_slots[slot], opcode, event);
    // Without raising this mark the expiry pass could miss the slot, and its jump or break would
    // never become pending.
    song_slots_in_use = std::max(song_slots_in_use, static_cast<u32>(slot) + 1);
}

void zq_song_fill_params(u32 channel, u8 opcode, SongEvent& event) {
    if (zq_song.memory_slots == 0 || opcode >= ZQ_SONG_MEMORY_OPCODES) return;
    // A count of 4 or more is handled apart because shifting a 32-bit value by 32 is undefined. A
    // count of 1 gives 0xFF, which covers params[0] on a little-endian machine: given 0x05 and
    // remembered 0x1234, the result is 0x1205.
    const u32 mask = event.count >= 4 ? 0xFFFFFFFFu : (1u << (8 * event.count)) - 1;
    u32 given = 0;
    memcpy(&given, event.params, sizeof given);
    u32* memory = zq_song.channel_memory + static_cast<size_t>(channel) * zq_song.memory_slots;
    const u32 filled = (given & mask) | (memory[zq_song.read_slot[opcode]] & ~mask);
    memcpy(event.params, &filled, sizeof filled);
    // A command without parameters only reads memory; one with some replaces just its given bytes
    // in the listed slots.
    if (event.count == 0) return;
    const u8* writes = zq_song.write_slots + opcode * (1 + zq_song.memory_slots);
    for (u32 i = 0; i < writes[0]; ++i) {
        u32& slot = memory[writes[1 + i]];
        slot = (slot & ~mask) | (given & mask);
    }
}

SongEventHandler zq_song_effect_handler(u8 opcode) {
    switch (opcode) {
        case ZQ_OP_SPEED: return set_speed;
        case ZQ_OP_JUMP:
        case ZQ_OP_BREAK: return song_command;
        case ZQ_OP_VOLUME_SLIDE:
        case ZQ_OP_PITCH_DOWN:
        case ZQ_OP_PITCH_UP:
        case ZQ_OP_VIBRATO:
        case ZQ_OP_SPECIAL:
        case ZQ_OP_FINE_VIBRATO: return voice_command;
        case ZQ_OP_PORTAMENTO: return portamento;
        case ZQ_OP_OFFSET: return sample_offset;
        case ZQ_OP_TEMPO: return set_tempo;
        case ZQ_OP_PAN: return set_pan;
        default: return nullptr;
    }
}

void zq_song_expire_effects() {
    const bool first = zq_song.row_countdown == static_cast<s32>(zq_song.speed);
    for (u32 v = 0; v < zq_song.voice_count; ++v) {
        if (zq_song.voices[v].flags & ZQ_VOICE_FREE) continue;  // freeing a voice empties its slots
        EffectSlot* slots = zq_song_voice_slots(v);
        for (u32 s = 0; s < zq_song.slots_per_voice; ++s) {
            if (slots[s].opcode && runs_out(slots[s], first, false)) expire(slots[s]);
        }
    }
    // The mark is rebuilt as the highest slot still filled plus 1. If slots 0 and 3 are filled and
    // 3 ends, it falls from 4 to 1; if 0 ends instead, it stays at 4.
    const u32 in_use = std::min(song_slots_in_use, zq_song.global_slots);
    song_slots_in_use = 0;
    for (u32 s = 0; s < in_use; ++s) {
        EffectSlot& slot = zq_song.song_slots[s];
        if (slot.opcode && runs_out(slot, first, true)) expire(slot);
        if (slot.opcode) song_slots_in_use = s + 1;
    }
}

void zq_song_tick_effects() {
    const s32 elapsed = static_cast<s32>(zq_song.speed) - zq_song.row_countdown;
    // The negative test must come first, as the remainder is computed unsigned. At speed 36 a
    // countdown of 24 means 12 elapsed, which is tick 2; a countdown of 23 does nothing.
    if (elapsed < 0 || elapsed % kSubticksPerTick != 0) return;
    const u32 tick = static_cast<u32>(elapsed) / kSubticksPerTick;
    for (u32 v = 0; v < zq_song.voice_count; ++v) {
        if (zq_song.voices[v].flags & ZQ_VOICE_FREE) continue;
        for (u32 s = 0; s < zq_song.slots_per_voice; ++s) {
            EffectSlot& slot = zq_song_voice_slots(v)[s];
            if (TickHandler handler = slot.opcode ? tick_handler(slot.opcode) : nullptr) handler(v, slot, tick);
        }
    }
    // Song-wide slots (B and C) act only when they expire.
}

void zq_song_slide_period(u32 voice, s32 delta) {
    const u32 frequency = zq_song.voices[voice].frequency;
    if (frequency == 0) return;
    apply_period(voice, static_cast<int64_t>(ZQ_PERIOD_CLOCK / frequency) + delta);
}
