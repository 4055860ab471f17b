// Effect commands and effect memory: the opcodes 0x21-0x3A that stand for
// the command letters A-Z, the per-channel memory through which a command
// without a parameter reuses an earlier one, and the effect slots through
// which a command keeps acting on a voice (or on the song) for the rest of
// its row.
//
// Acted on: A speed, B jump, C break, D volume slide, E/F pitch slides,
// G tone portamento, H vibrato, O sample offset, S8 pan, T tempo, U fine
// vibrato, X pan. Every other letter is decoded and ignored.
//
// Timing inside a row: elapsed = speed - row countdown, 0 on the row's first
// sub-tick ("tick 0"); the later tracker ticks are the nonzero multiples of
// 6. Slot handlers do nothing on other sub-ticks.
#pragma once

#include "engine/music/sequencer.h"
#include "engine/types.h"

constexpr u8 ZQ_OP_SPEED = 0x21;          // A
constexpr u8 ZQ_OP_JUMP = 0x22;           // B
constexpr u8 ZQ_OP_BREAK = 0x23;          // C
constexpr u8 ZQ_OP_VOLUME_SLIDE = 0x24;   // D
constexpr u8 ZQ_OP_PITCH_DOWN = 0x25;     // E
constexpr u8 ZQ_OP_PITCH_UP = 0x26;       // F
constexpr u8 ZQ_OP_PORTAMENTO = 0x27;     // G
constexpr u8 ZQ_OP_VIBRATO = 0x28;        // H
constexpr u8 ZQ_OP_OFFSET = 0x2F;         // O
constexpr u8 ZQ_OP_SPECIAL = 0x33;        // S
constexpr u8 ZQ_OP_TEMPO = 0x34;          // T
constexpr u8 ZQ_OP_FINE_VIBRATO = 0x35;   // U
constexpr u8 ZQ_OP_PAN = 0x38;            // X

// The sine of vibrato: 64 signed entries, a half wave up then down.
s32 zq_song_vibrato_value(u32 position);

// Builds the effect memory lookups from the selected song's table (none
// without one). 0 ok, 1 on an allocation failure.
s32 zq_song_build_memory();
// Frees the lookups; the song then has no effect memory.
void zq_song_free_memory();

// Completes the event's missing parameter bytes from the channel's memory
// and stores its given bytes, as the song's table says for the opcode.
void zq_song_fill_params(u32 channel, u8 opcode, SongEvent& event);

// Attaches a slot running `opcode` with the event's parameters and row
// count to every target voice of the event on `channel`; the voice's slots
// grow by 4 when all are in use, and the effect is dropped for a voice
// whose slots cannot grow.
void zq_song_attach_effect(u32 channel, u8 opcode, const SongEvent& event);
// The same for one song-wide slot.
void zq_song_attach_global(u8 opcode, const SongEvent& event);

// The event handler of a command opcode (0x21-0x3A), or null for a letter
// that is decoded and ignored.
using SongEventHandler = void (*)(u32 channel, u8 opcode, SongEvent& event);
SongEventHandler zq_song_effect_handler(u8 opcode);

// The two passes of every sub-tick: lifetimes first, actions after the
// row's events.
void zq_song_expire_effects();
void zq_song_tick_effects();

// Changes a voice's period (ZQ_PERIOD_CLOCK / frequency) by `delta`. The
// period is held to 1..65535; a slide that reaches 0 or below stops the
// voice. A voice whose frequency is 0 is left alone.
void zq_song_slide_period(u32 voice, s32 delta);
