// The song player: turns the selected song into PCM on demand.
//
// One process-wide player with one current song and one set of output
// parameters. It owns the API, 16 song slots, the channel, voice and effect
// slot pools and the timing that maps tempo and output rate onto slices of
// `slice_ms` milliseconds: the sequencer (sequencer.h) runs at slice starts,
// the effect commands (effects.h) act per sub-tick, and the mixer (mixer.h)
// produces the samples. Every block the player allocates goes through the
// callbacks its loader installs.
//
// Threads: the music stream renders on the timer thread while the main thread
// selects, restarts, changes volume or quality and unloads. Every zq_song_*
// call and the loader's unload take the music lock (a recursive mutex), and a
// caller that must keep a longer sequence whole (the refill's check, render
// and write) holds it around the sequence with zq_song_lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "engine/music/song_model.h"
#include "engine/types.h"

constexpr u32 ZQ_SONG_SLOTS = 16;
constexpr u32 ZQ_SONG_MAX_CHANNELS = 64;
constexpr u32 ZQ_SONG_MAX_VOICES = 256;
constexpr u32 ZQ_SONG_MAX_MEMORY_SLOTS = 16;
constexpr u32 ZQ_SONG_MEMORY_OPCODES = 0x40;  // opcodes below this may use effect memory

// Keep sentinels of zq_song_set_params.
constexpr u32 ZQ_SONG_KEEP_VOLUME = 0xFFFFFFFF;
constexpr u16 ZQ_SONG_KEEP = 0xFFFF;
constexpr u8 ZQ_SONG_KEEP_FORMAT = 0xFF;

// OutputFormatFlags, the format byte.
constexpr u8 ZQ_FORMAT_16BIT = 0x01;
constexpr u8 ZQ_FORMAT_STEREO = 0x02;
constexpr u8 ZQ_FORMAT_MODE_SHIFT = 2;  // bits 2-3: interpolation mode 0, 1 or 2
constexpr u8 ZQ_FORMAT_MODE_MASK = 0x0C;
constexpr u8 ZQ_FORMAT_SIGNED = 0x10;
constexpr u8 ZQ_FORMAT_HIGH_FIRST = 0x20;  // 16-bit values stored high byte first
constexpr u8 ZQ_FORMAT_RIGHT_FIRST = 0x40;  // stereo frames stored right channel first

// Player allocations go through these, installed once by the loader's glue.
struct SongCallbacks {
    // Sets the block (null on failure) and a handle that identifies it to free.
    void (*alloc)(u32 size, void** block, void** handle);
    void (*debug)(s32 value);  // never called by the player
    void (*free)(void* handle);
    void (*spare[3])();        // stored and cleared, never used
};

// SongChannel flags.
constexpr u8 ZQ_CHANNEL_HAS_VOICE = 0x02;
constexpr u8 ZQ_CHANNEL_HAS_INSTRUMENT = 0x04;
constexpr u8 ZQ_CHANNEL_HAS_VOLUME = 0x08;  // note_volume holds a volume
constexpr u8 ZQ_NO_PORTA_TARGET = 0xFF;

struct SongChannel {
    u8 volume;            // 0..128
    u8 flags;             // ZQ_CHANNEL_*
    u8 voice;             // the current voice, when ZQ_CHANNEL_HAS_VOICE
    u16 instrument;
    u8 pan;               // 0..128
    u8 vibrato_position;  // 0..63
    u8 porta_target;      // note number, ZQ_NO_PORTA_TARGET = none
    u8 note_volume;       // the volume the channel last played at, kept when its voice is freed
};

// One mix route of a channel.
struct SongRoute {
    u8 map;
    u8 gain;  // 0x80 = full
};

// SongVoice flags.
constexpr u16 ZQ_VOICE_FORMAT = 0x03;       // the instrument's sample format
constexpr u16 ZQ_VOICE_CLASS = 0x0C;        // the instrument's interpolation class, bits 2-3
constexpr u16 ZQ_VOICE_CLASS_SHIFT = 2;
constexpr u16 ZQ_VOICE_LOOPED = 0x10;
constexpr u16 ZQ_VOICE_FREE = 0x40;
constexpr u16 ZQ_VOICE_RELEASING = 0x80;
constexpr u16 ZQ_VOICE_DIRECT = 0x200;      // a sample played without a channel

// A voice's place in its sample is held as offsets from `data`, so that a
// position past the end (a sample offset command, a step across the end) is
// a number to compare, never a pointer outside the block.
struct SongVoice {
    u8 owner;                      // channel
    const s8* data;                // the sample's first byte
    u32 position;                  // whole samples from data
    u16 fraction;                  // 16-bit fraction of the position
    u32 loop_length;
    u32 end;                       // loop end when looping, else the sample's length
    u16 flags;                     // ZQ_VOICE_*
    u16 instrument;
    const SongInstrument* record;
    u8 note;
    u32 frequency;                 // Hz
    u32 step;                      // 16.16 source samples per output frame
    u8 volume;                     // 0..128
    u8 global_volume;              // 0..128
    u8 pan;                        // 0..128
};

// An effect acting for the rest of its row (see effects.h).
struct EffectSlot {
    u8 opcode;      // 0 = empty
    u8 params[4];
    s32 work;       // vibrato offset or porta target period
    u32 rows;       // row count
    u16 subticks;   // always 0
};

// Everything the player, the sequencer, the effects and the mixer share.
// Set up by zq_song_init and zq_song_select, changed by set_params, restart
// and rendering; guarded by the music lock.
struct SongPlayerState {
    SongCallbacks callbacks;
    SongHeader* slots[ZQ_SONG_SLOTS];

    // The current song's view (all zero when none is selected).
    SongHeader* song;
    const SongInfo* info;
    u32 channel_count;  // highest track channel + 1; 1 without tracks

    // Sizes and pools. Each pool is one block of consecutive arrays.
    u32 voice_count;
    u32 routes_per_channel;
    u32 slots_per_voice;
    u32 global_slots;
    u32 memory_slots;               // per channel; 0 = no effect memory
    SongChannel* channels;          // channel_count
    u32* channel_memory;            // channel_count x memory_slots
    SongRoute* channel_routes;      // channel_count x routes_per_channel
    SongVoice* voices;              // voice_count
    EffectSlot* voice_slots;        // voice_count x slots_per_voice
    EffectSlot* song_slots;         // global_slots

    // Effect memory lookups, built at select.
    u8 read_slot[ZQ_SONG_MEMORY_OPCODES];   // the slot each opcode reads
    const u8* write_slots;  // per opcode: a count, then memory_slots slot numbers

    // Sequencer position and row timing.
    u32 row;
    u16 pattern;
    u32 order;
    u32 pending_break;   // break row + 1, 0 = none
    u32 pending_jump;    // jump order + 1, 0 = none
    u32 speed;           // sub-ticks per row
    s32 row_countdown;   // sub-ticks left in the row
    u32 tick_period;     // 600000000 / tempo

    // Output parameters.
    u32 master_volume;   // 0..0x20000
    u16 rate;            // Hz
    u8 format;           // ZQ_FORMAT_*
    u16 separation;      // 0x100 = full
    u16 bias;            // 0x80 = centred
    u8 song_master_volume;  // the song's, 0..127, taken at restart
    u8 pan_depth;           // the song's, taken at restart

    // Slice timing, 16.16 fixed point.
    u32 slice_ms;
    u32 max_block;            // largest mix block in frames
    u32 slice_samples;
    u32 pending_samples;
    u32 subticks_per_slice;
    s32 subtick_accumulator;

    bool initialised;  // zq_song_init succeeded and the pools exist
    bool selected;     // a song was selected whole; render mixes only then
};

// The player's state; the music lock guards it.
extern SongPlayerState zq_song;

// The music lock. zq_song_* calls take it themselves; it is recursive so a
// caller may hold it around several calls.
std::recursive_mutex& zq_song_lock();

void zq_song_set_callbacks(const SongCallbacks* callbacks);
// 0 ok, 1 on an allocation failure or sizes out of range (voice_count 1..256,
// slice_ms and max_block above 0); a failed init leaves no pools.
s32 zq_song_init(u32 voice_count, u32 routes_per_channel, u32 slots_per_voice, u32 reserved1, u32 reserved2,
                 u32 slice_ms, u32 max_block);
void zq_song_free_pools();
// Frees every block still registered, then clears the callbacks.
void zq_song_shutdown();
// A slot above 15 is ignored.
void zq_song_register(u32 slot, SongHeader* song);
// 0 ok; 1 on an allocation failure, an empty slot or a failed init. After a
// failure nothing is selected and renders write silence.
s32 zq_song_select(u32 slot);
// Forgets the current song and frees its voices; renders write silence.
void zq_song_deselect();
// Each argument on its keep sentinel leaves that value as it is. A rate of 0
// is refused (kept) and the master volume is held to 0x20000.
void zq_song_set_params(u32 master_volume, u16 rate, u8 format, u16 order, u16 row, u16 separation, u16 bias);
void zq_song_restart();
// Writes exactly `bytes` >> (16-bit + stereo) frames: the song, or silence in
// the current encoding when no song is selected.
void zq_song_render(void* buffer, u32 bytes);

// Builds a song with no instruments and no tracks in `slot`: order list 0
// then the end, speed 6 at tempo 125, full channel volumes, centred pans and
// one output map, all in one registered block. A song to play samples over
// (zq_song_play_sample). 0 ok, 1 for a slot above 15 or an allocation
// failure (the slot is then left as it was).
s32 zq_song_create_empty(u32 slot);
// Frees the song in `slot` when the player's registry holds it (a song of
// zq_song_create_empty; a loader's song is left to its loader) and empties
// the slot; the song is deselected first when it is the current one.
void zq_song_destroy(u32 slot);
// Plays `data` without a channel on a voice taken as a note takes one (the
// voice is marked ZQ_VOICE_DIRECT): at `frequency` Hz, volume 0..128 and
// pan 0..128, with SongInstrument flags for its format, loop and
// interpolation class, looping from `loop_start` to `end` when looped, else
// ending at `end` (samples from data). It sounds while a song is selected,
// mixed straight into the first output. `*voice` gets the voice, or
// ZQ_SONG_NO_VOICE when nothing starts (no pools, no data, end 0, or a loop
// start not before the end).
constexpr u32 ZQ_SONG_NO_VOICE = 0xFFFFFFFF;
void zq_song_play_sample(const s8* data, u32 frequency, u8 volume, u8 pan, u16 flags, u32 loop_start, u32 end,
                         u32* voice);

// Voices (the sequencer, the effects and the mixer use these).
u32 zq_song_alloc_voice();
void zq_song_free_voice(u32 voice);
void zq_song_stop_voice(u32 voice);

// The effect slots of one voice.
inline EffectSlot* zq_song_voice_slots(u32 voice) {
    return zq_song.voice_slots + static_cast<size_t>(voice) * zq_song.slots_per_voice;
}

// A block of `size` bytes from the alloc callback, starting on a multiple
// of 8 (the callback is asked for 7 bytes more), and the callback's handle
// for it in `handle`. Null (handle null) on failure or without callbacks.
void* zq_song_alloc(u32 size, void** handle);
// Frees every registered block and the registry's chained blocks through
// the free callback; the pools and the mix graph must be forgotten first
// (shutdown does both).
void zq_song_free_all();

// Registered allocations (pools, lookups, the mix graph). Null on failure.
void* zq_song_alloc_tracked(u32 size);
// A pointer the registry does not hold is ignored.
void zq_song_free_tracked(void* block);
// Whether the registry holds `block`.
bool zq_song_is_tracked(const void* block);

// Grows the voice or song-wide effect slots by 4 and rebuilds the pools;
// indices into them stay valid, pointers do not. 0 ok, 1 on failure.
s32 zq_song_grow_voice_slots();
s32 zq_song_grow_song_slots();

// 16.16 timing values.
u32 zq_song_slice_samples(u32 rate, u32 slice_ms);
u32 zq_song_subticks_per_slice(u32 tick_period, u32 slice_ms);
// Rescales a 16.16 count kept against `old_unit` to `new_unit`: value x new / old.
int64_t zq_song_rescale(int64_t value, u32 new_unit, u32 old_unit);
