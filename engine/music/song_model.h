// The song model: the format-neutral records a module loader builds and the
// song player reads. Nothing here knows a file format; what is specific to a
// format (which commands share a parameter memory, how notes become events)
// is decided by the loader and carried in these records.
//
// A song's blocks belong to the loader that built it; the player only reads
// them, and relies on them staying unchanged while the song is selected.
#pragma once

#include "engine/types.h"

// Order list entries that are not pattern numbers.
constexpr u16 ZQ_ORDER_MARKER = 0xFFFE;  // passed over
constexpr u16 ZQ_ORDER_END = 0xFFFF;     // the song goes on at order 0

// Event stream bytes (see SongTrack). The byte after a row delta is either a
// prefix or an opcode; its low seven bits select the handler.
constexpr u8 ZQ_EVENT_TARGET_CHANNEL = 0x7C;  // prefix: every sounding voice of the channel
constexpr u8 ZQ_EVENT_TARGET_CURRENT = 0x7D;  // prefix: the channel's current voice
constexpr u8 ZQ_EVENT_RESERVED = 0x7E;        // written by no loader
constexpr u8 ZQ_EVENT_FILLER = 0x7F;          // a run of these makes the next event a filler
constexpr u8 ZQ_EVENT_COUNT_BIT = 0x80;       // in the opcode (low bit) and the note byte (high bit)

// Opcodes of the note level.
constexpr u8 ZQ_OP_NOTE_ON = 0x00;
constexpr u8 ZQ_OP_NOTE_OFF = 0x02;
constexpr u8 ZQ_OP_VOLUME = 0x04;
constexpr u8 ZQ_OP_INSTRUMENT = 0x06;
// Effect commands: letter n (1 = A ... 26 = Z) is opcode 0x20 + n.
constexpr u8 ZQ_OP_COMMAND = 0x20;

// Valid note numbers; 60 plays a sample at its own base rate.
constexpr u8 ZQ_NOTE_COUNT = 129;

// SongInstrument flags.
constexpr u16 ZQ_INSTRUMENT_FORMAT = 0x03;  // 0 8-bit mono, 1 16-bit mono, 2 8-bit stereo, 3 16-bit stereo
constexpr u16 ZQ_INSTRUMENT_LOOPED = 0x04;
constexpr u16 ZQ_INSTRUMENT_CLASS_SHIFT = 6;  // bits 6-7: the highest interpolation mode allowed

// MixNode types and flags.
constexpr u16 ZQ_NODE_OUTPUT = 1;
constexpr u8 ZQ_NODE_OWNS_BUFFER = 0x01;
constexpr u8 ZQ_NODE_DELAYED = 0x02;

// The effect memory a song asks for: which per-channel memory slot each
// opcode below 0x40 reads its missing parameter bytes from, and which slots
// it stores its given bytes into. `lists` holds, for each slot in order, a
// count and that many opcodes that read the slot; then, for each slot in
// order, a count and that many opcodes that write it. Opcodes of 0x40 and
// above are ignored in both.
struct EffectMemoryTable {
    u8 slot_count;
    u16 length;  // words in `lists`
    const u16* lists;
};

// The song-wide settings.
struct SongInfo {
    u8 master_volume;           // 0..127
    u16 speed;                  // initial row length in sub-ticks (tracker speed x 6)
    u32 tick_period;            // 600000000 / initial tempo
    u8 pan_depth;               // 0x80 = full stereo width
    u8 mode_flags;              // bits 0-1: vibrato depth shift select
    u8 mode_flags2;             // bit 3: volume slides skip a row's first tick
    u8 channel_mode;            // bits 3-4: what an instrument without a note does; bit 0: stereo module
    u16 order_count;
    u8 last_default_channel;    // highest channel with an entry in the default tables
    const u8* default_volumes;  // 0..128, last_default_channel + 1 entries
    const u8* default_pans;     // 0 left, 64 centre, 128 right
    const u8* channel_flags;    // 0x10 enabled, 0x30 disabled (not read by the player)
    const u16* orders;          // order_count pattern numbers, markers and ends
    const EffectMemoryTable* effect_memory;  // null: no effect memory
};

// One channel's events in one pattern. The event stream is a sequence of
//   row delta (rows since this track's previous event, 0 = same row),
//   prefix bytes (0x7C, 0x7D, 0x10-0x1F, 0x7B skipped; a run of 0x7F),
//   opcode (bit 7: low bit of the parameter count),
//   note byte (bits 0-6 the note of a note-on; bit 7: high bit of the count),
//   row count (rows an effect lasts: 1 for commands, 0 otherwise),
//   0, 1, 2 or (count code 3) 4 parameter bytes.
// The tracks of one pattern share one event block.
struct SongTrack {
    u16 pattern;       // the number the order list refers to
    u8 channel;        // 0-based
    const u8* events;  // null when the pattern has no events at all
    u32 length;        // bytes of this track's stream
};

struct SongInstrument {
    u16 index;              // the number events refer to
    const s8* data;         // signed 8-bit samples; null for an empty instrument
    u16 flags;              // ZQ_INSTRUMENT_*
    u8 volume;              // default volume 0..128
    u32 length;             // in samples
    u32 loop_start;
    u32 loop_end;
    u32 base_rate;          // Hz at note 60
    char file_name[12];     // as stored, not terminated
    char sample_name[28];   // as stored, not terminated
    u8 global_volume;       // 0..128
};

struct MixNode {
    u16 type;             // ZQ_NODE_OUTPUT, or 0 / 2 (no action)
    u8 input_count;
    u8 flags;             // ZQ_NODE_OWNS_BUFFER, ZQ_NODE_DELAYED
    u16 target;           // the node of the same map this one feeds
    u32 delay;            // extra frames of buffer
    const u16* inputs;    // input_count node references
};

struct InstrumentMap {
    u16 id;
    u16 node_count;
    const MixNode* nodes;
};

// The song itself: counts and the four pointer lists.
struct SongHeader {
    char* name;         // the name block: the module name in its first 28 bytes
    SongInfo* info;
    u32 lead_count;     // 0 in every song built here; the player skips the list
    u32 instrument_count;
    u32 track_count;
    u32 map_count;
    void** leads;
    SongInstrument** instruments;
    SongTrack** tracks;
    InstrumentMap** maps;
    u32 route_flag;     // 0: the player routes every channel to map 0 at full gain
};
