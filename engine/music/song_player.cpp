/*
 * Owns the shared player state zq_song and its memory, and turns the selected song into sound
 * buffers. Init sizes the voice, slot and channel pools, select binds a registered song and
 * resizes them, and restart loads the song's starting values. Rendering then alternates between
 * mixing pending frames and running sequencer sub-ticks at the start of each new slice. Memory
 * comes from the caller's callbacks, which must therefore be set before init, and tracked blocks
 * go through a registry that shutdown empties. The entry points take one recursive lock; the
 * voice, allocation and slot-growing helpers take none.
 */
#include "engine/music/song_player.h"

#include <algorithm>
#include <cstring>

#include "engine/music/effects.h"
#include "engine/music/mixer.h"
#include "engine/music/sequencer.h"

// Starts zeroed, so `initialised` and `selected` are false and zq_song_render gives silence until
// init and select have both succeeded.
SongPlayerState zq_song{};

namespace {

constexpr u32 kRegistryPairs = 32;
constexpr u32 kAlign = 8;
constexpr u32 kMaxSliceMs = 50;  // keeps the 16.16 timing values inside 32 bits
// Effect slots sized at select so that a song's commands never make them
// grow while rendering: one command per channel and row acts on a voice,
// and at most two per channel (B, C) on the song.
constexpr u32 kSelectVoiceSlots = 4;
constexpr u32 kSelectSongSlots = 64;

// What the player starts with and what restart sets when the song asks for
// nothing else: speed 6, tempo 125.
constexpr u32 kDefaultSpeed = 36;
// 600000000 / 125, the unit of SongInfo::tick_period.
constexpr u32 kDefaultTickPeriod = 4800000;
constexpr u16 kDefaultRate = 44100;
constexpr u8 kDefaultChannelVolume = 128;
constexpr u8 kCentrePan = 64;
constexpr u8 kFullRouteGain = 0x80;

// The aligned address can lie up to 7 bytes past the one the callback gave, so the block is freed
// by the handle kept beside it. A null `block` marks an empty pair.
struct RegistryPair {
    void* block;   // as handed out (aligned)
    void* handle;  // the callback's handle
};

// A chained registry block is listed in no pair: `next_handle` is what frees the block at `next`,
// so its handle lives in the block before it.
struct RegistryBlock {
    RegistryPair pairs[kRegistryPairs];
    RegistryBlock* next;
    void* next_handle;
};

// The first block of the player's allocation registry; further blocks chain
// from it. Filled by zq_song_alloc_tracked, emptied by free and shutdown.
RegistryBlock registry{};

// The sizes each pool was last built for; zq_song_build_pools compares.
struct PoolSizes {
    u32 channels, memory_slots, routes;  // channel pool
    u32 voices, voice_slots;             // voice pool
    u32 song_slots;                      // slot pool
};
// Kept apart from the counts in zq_song because those change first. This holds the size of the
// arrays that exist now, which both the copying and a failed build need.
PoolSizes built{};

// The pools' blocks (the arrays in zq_song point into them).
void* channel_pool = nullptr;
void* voice_pool = nullptr;
void* slot_pool = nullptr;

u32 align_up(u32 size) {
    // Adding 7 and clearing the low three bits rounds up: 20 becomes 24, and 24 stays 24.
    return (size + kAlign - 1) & ~(kAlign - 1);
}

void song_free(void* handle) {
    if (zq_song.callbacks.free) zq_song.callbacks.free(handle);
}

// The first empty pair, chaining a new registry block when all are full.
RegistryPair* empty_pair() {
    RegistryBlock* block = &registry;
    for (;;) {
        for (RegistryPair& pair : block->pairs) {
            // Pairs emptied by zq_song_free_tracked are used again before the registry grows.
            if (!pair.block) return &pair;
        }
        if (!block->next) break;
        block = block->next;
    }
    void* handle = nullptr;
    // Uses the untracked allocation, since a tracked one would come back here looking for a pair
    // while all are full.
    auto* added = static_cast<RegistryBlock*>(zq_song_alloc(sizeof(RegistryBlock), &handle));
    if (!added) return nullptr;
    // Zeroing makes every new pair empty and ends the chain at this block.
    memset(added, 0, sizeof *added);
    block->next = added;
    block->next_handle = handle;
    return &added->pairs[0];
}

// The registry's pair of `block`, or null (always for null).
RegistryPair* find_pair(const void* block) {
    // Empty pairs hold null, so a search for null would otherwise match the first of them.
    if (!block) return nullptr;
    for (RegistryBlock* b = &registry; b; b = b->next) {
        for (RegistryPair& pair : b->pairs) {
            if (pair.block == block) return &pair;
        }
    }
    return nullptr;
}

// --- Pools -----------------------------------------------------------------

// Copies the first min(rows) rows of a 2-D array, each row cut to the
// smaller of the two widths.
void copy_rows(void* dst, u32 dst_rows, u32 dst_width, const void* src, u32 src_rows, u32 src_width, u32 size) {
    // On a first build there is no old array, and the destination stays cleared.
    if (!src) return;
    const u32 rows = std::min(dst_rows, src_rows);
    const u32 width = std::min(dst_width, src_width);
    // Each side steps by its own width, so a row keeps its number when the width changes: going
    // from 4 to 8 slots per voice, the slots of voice 1 move from index 4 to index 8. Added
    // columns stay zero.
    for (u32 r = 0; r < rows; ++r) {
        memcpy(static_cast<u8*>(dst) + static_cast<size_t>(r) * dst_width * size,
               static_cast<const u8*>(src) + static_cast<size_t>(r) * src_width * size,
               static_cast<size_t>(width) * size);
    }
}

// A cleared block of `size` bytes through the registry; null for size 0 (or
// on failure, told apart by `failed`).
void* new_pool(u32 size, bool* failed) {
    if (size == 0) return nullptr;
    void* block = zq_song_alloc_tracked(size);
    if (!block) {
        *failed = true;
        return nullptr;
    }
    memset(block, 0, size);
    return block;
}

// One block holds the channels, then their effect memory, then their routes. Nothing happens when
// the sizes still match; otherwise the old contents move to a new block.
bool build_channel_pool() {
    const u32 channels = zq_song.channel_count;
    const u32 memory = zq_song.memory_slots;
    const u32 routes = zq_song.routes_per_channel;
    if (channel_pool && built.channels == channels && built.memory_slots == memory && built.routes == routes) {
        return true;
    }
    // Rounding each offset up keeps the next array on an 8-byte boundary, as the block itself is.
    const u32 memory_at = align_up(channels * sizeof(SongChannel));
    const u32 routes_at = memory_at + align_up(channels * memory * sizeof(u32));
    const u32 size = routes_at + channels * routes * sizeof(SongRoute);
    bool failed = false;
    // With no channels the size is 0 and new_pool gives null without a failure, so the old pool is
    // still released below and the three arrays become null.
    auto* pool = static_cast<u8*>(new_pool(size, &failed));
    if (failed) return false;
    auto* new_channels = pool ? reinterpret_cast<SongChannel*>(pool) : nullptr;
    auto* new_memory = pool ? reinterpret_cast<u32*>(pool + memory_at) : nullptr;
    auto* new_routes = pool ? reinterpret_cast<SongRoute*>(pool + routes_at) : nullptr;
    if (pool) {
        // The old sizes must come from `built`, because the counts in zq_song are already the new
        // ones.
        copy_rows(new_channels, channels, 1, zq_song.channels, built.channels, 1, sizeof(SongChannel));
        copy_rows(new_memory, channels, memory, zq_song.channel_memory, built.channels, built.memory_slots,
                  sizeof(u32));
        copy_rows(new_routes, channels, routes, zq_song.channel_routes, built.channels, built.routes,
                  sizeof(SongRoute));
    }
    // Freed only once its contents are copied, so a failed allocation above leaves the old pool in
    // use. Pointers into the old arrays are dead from here on.
    zq_song_free_tracked(channel_pool);
    channel_pool = pool;
    zq_song.channels = new_channels;
    zq_song.channel_memory = new_memory;
    zq_song.channel_routes = new_routes;
    built.channels = channels;
    built.memory_slots = memory;
    built.routes = routes;
    return true;
}

bool build_voice_pool() {
    const u32 voices = zq_song.voice_count;
    const u32 slots = zq_song.slots_per_voice;
    if (voice_pool && built.voices == voices && built.voice_slots == slots) return true;
    const u32 slots_at = align_up(voices * sizeof(SongVoice));
    const u32 size = slots_at + voices * slots * sizeof(EffectSlot);
    bool failed = false;
    auto* pool = static_cast<u8*>(new_pool(size, &failed));
    if (failed) return false;
    auto* new_voices = pool ? reinterpret_cast<SongVoice*>(pool) : nullptr;
    auto* new_slots = pool ? reinterpret_cast<EffectSlot*>(pool + slots_at) : nullptr;
    // Without an old pool no voice is carried over, and every new one is marked free below.
    const u32 kept = voice_pool ? std::min(voices, built.voices) : 0;
    if (pool) {
        copy_rows(new_voices, voices, 1, zq_song.voices, kept, 1, sizeof(SongVoice));
        // Row by row: a voice's slots stay that voice's when their count grows.
        copy_rows(new_slots, voices, slots, zq_song.voice_slots, kept, built.voice_slots, sizeof(EffectSlot));
        // A zeroed voice does not count as free, so each added one needs the flag before anything
        // walks the pool.
        for (u32 v = kept; v < voices; ++v) new_voices[v].flags = ZQ_VOICE_FREE;
    }
    zq_song_free_tracked(voice_pool);
    voice_pool = pool;
    zq_song.voices = new_voices;
    zq_song.voice_slots = new_slots;
    built.voices = voices;
    built.voice_slots = slots;
    return true;
}

bool build_slot_pool() {
    const u32 slots = zq_song.global_slots;
    if (slot_pool && built.song_slots == slots) return true;
    bool failed = false;
    auto* pool = static_cast<EffectSlot*>(new_pool(slots * sizeof(EffectSlot), &failed));
    if (failed) return false;
    // The song's slots have no owner to stay with, so the whole pool is copied as a single row.
    if (pool) copy_rows(pool, 1, slots, zq_song.song_slots, slot_pool ? 1 : 0, built.song_slots, sizeof(EffectSlot));
    zq_song_free_tracked(slot_pool);
    slot_pool = pool;
    zq_song.song_slots = pool;
    built.song_slots = slots;
    return true;
}

// Reallocates each pool whose sizes changed. False when one could not be
// built: every size then goes back to the pool it describes, so the arrays
// are never walked past their blocks.
bool build_pools() {
    // The chain stops at the first failure. Pools rebuilt before it keep their new size, which
    // `built` already records, so copying `built` back is right for all three.
    if (build_voice_pool() && build_slot_pool() && build_channel_pool()) return true;
    zq_song.voice_count = built.voices;
    zq_song.slots_per_voice = built.voice_slots;
    zq_song.global_slots = built.song_slots;
    zq_song.channel_count = built.channels;
    zq_song.memory_slots = built.memory_slots;
    zq_song.routes_per_channel = built.routes;
    return false;
}

void free_pools() {
    zq_song_free_tracked(channel_pool);
    zq_song_free_tracked(voice_pool);
    zq_song_free_tracked(slot_pool);
    channel_pool = voice_pool = slot_pool = nullptr;
    zq_song.channels = nullptr;
    zq_song.channel_memory = nullptr;
    zq_song.channel_routes = nullptr;
    zq_song.voices = nullptr;
    zq_song.voice_slots = nullptr;
    zq_song.song_slots = nullptr;
    built = PoolSizes{};
}

void free_all_voices() {
    // Marks voices directly instead of calling zq_song_free_voice, so direct sample voices stop
    // too and no channel is updated. The null test covers a player whose pools are gone.
    for (u32 v = 0; v < zq_song.voice_count && zq_song.voices; ++v) {
        zq_song.voices[v].flags = ZQ_VOICE_FREE;
        memset(zq_song_voice_slots(v), 0, zq_song.slots_per_voice * sizeof(EffectSlot));
    }
}

// Grows one slot count by 4 and rebuilds.
s32 grow_slots(u32* count) {
    *count += 4;
    // On failure build_pools has already put the count back to what the existing pool holds.
    return build_pools() ? 0 : 1;
}

// --- Timing ----------------------------------------------------------------

void recompute_timing() {
    // Must run after each change of rate, slice length or tick period, as both values are derived
    // from them.
    zq_song.slice_samples = zq_song_slice_samples(zq_song.rate, zq_song.slice_ms);
    zq_song.subticks_per_slice = zq_song_subticks_per_slice(zq_song.tick_period, zq_song.slice_ms);
}

// --- Selecting -------------------------------------------------------------

u32 count_channels(const SongHeader* song) {
    // The count is the highest channel in use plus one, so tracks on channels 0 and 3 give 4
    // channels. A song without usable tracks still gets one.
    u32 highest = 0;
    bool any = false;
    for (u32 t = 0; song->tracks && t < song->track_count; ++t) {
        const SongTrack* track = song->tracks[t];
        if (!track || track->channel >= ZQ_SONG_MAX_CHANNELS) continue;
        highest = any ? std::max<u32>(highest, track->channel) : track->channel;
        any = true;
    }
    return highest + 1;
}

s32 select_locked(u32 slot) {
    // Comes before the checks, so even a select of an empty or invalid slot leaves no song
    // selected.
    zq_song_deselect();
    if (!zq_song.initialised || slot >= ZQ_SONG_SLOTS || !zq_song.slots[slot]) return 1;
    SongHeader* song = zq_song.slots[slot];
    zq_song.song = song;
    zq_song.info = song->info;
    zq_song.channel_count = count_channels(song);
    if (zq_song_build_memory() != 0 || zq_mix_build_graph() != 0) return 1;
    // Takes the larger count, so slots that an earlier song made the pool grow to are kept.
    zq_song.slots_per_voice = std::max(zq_song.slots_per_voice, kSelectVoiceSlots);
    zq_song.global_slots = std::max(zq_song.global_slots, kSelectSongSlots);
    if (!build_pools()) return 1;
    // Set last, when everything the renderer needs exists. Speed, tempo, volumes and pans are not
    // loaded here but by zq_song_restart.
    zq_song.selected = true;
    return 0;
}

// --- Restart ---------------------------------------------------------------

void reset_channels() {
    const SongInfo* info = zq_song.info;
    // The tables end at last_default_channel. With 15 there and 20 channels in the song, channels
    // 16 to 19 get full volume and centre pan. If either table is missing, no channel uses the
    // other.
    const u32 defaults = info->default_volumes && info->default_pans ? info->last_default_channel + 1u : 0u;
    for (u32 c = 0; c < zq_song.channel_count; ++c) {
        SongChannel& channel = zq_song.channels[c];
        channel = SongChannel{};
        channel.volume = c < defaults ? info->default_volumes[c] : kDefaultChannelVolume;
        channel.pan = c < defaults ? info->default_pans[c] : kCentrePan;
        channel.porta_target = ZQ_NO_PORTA_TARGET;
        // Route 0 carries the channel at full gain and the others are silent. With a nonzero
        // route_flag the routes are left as they are.
        if (zq_song.song->route_flag == 0) {
            SongRoute* routes = zq_song.channel_routes + static_cast<size_t>(c) * zq_song.routes_per_channel;
            for (u32 r = 0; r < zq_song.routes_per_channel; ++r) {
                routes[r] = SongRoute{0, static_cast<u8>(r == 0 ? kFullRouteGain : 0)};
            }
        }
    }
    if (zq_song.channel_memory) {
        memset(zq_song.channel_memory, 0, static_cast<size_t>(zq_song.channel_count) * zq_song.memory_slots * 4);
    }
}

void restart_locked() {
    if (!zq_song.initialised) return;
    // The clearing must come before free_all_voices, as it would otherwise wipe the free flags
    // that call sets.
    if (zq_song.voices) memset(zq_song.voices, 0, zq_song.voice_count * sizeof(SongVoice));
    free_all_voices();
    if (zq_song.song_slots) memset(zq_song.song_slots, 0, zq_song.global_slots * sizeof(EffectSlot));
    zq_mix_clear_history();
    if (!zq_song.selected) return;
    reset_channels();
    const SongInfo* info = zq_song.info;
    zq_song.speed = info->speed;
    zq_song.tick_period = info->tick_period;
    zq_song.row_countdown = static_cast<s32>(zq_song.speed);
    // With nothing pending and the accumulator at 0, the next render opens a new slice and runs a
    // sub-tick at once. Order and row are not touched here; zq_song_set_params moves them.
    zq_song.pending_samples = 0;
    zq_song.subtick_accumulator = 0;
    zq_song.pending_break = 0;
    zq_song.pending_jump = 0;
    // Needs the tick period loaded above, which replaces any tempo reached during play.
    recompute_timing();
    zq_song.song_master_volume = info->master_volume;
    zq_song.pan_depth = info->pan_depth;
}

// --- Rendering -------------------------------------------------------------

u32 bytes_per_frame() {
    // Each of the two format bits doubles the size: 1 byte for 8-bit mono, 4 for 16-bit stereo.
    return 1u << ((zq_song.format & ZQ_FORMAT_16BIT ? 1 : 0) + (zq_song.format & ZQ_FORMAT_STEREO ? 1 : 0));
}

void render_locked(u8* out, u32 frames) {
    const u32 frame_bytes = bytes_per_frame();
    // Direct sample voices are not mixed either while no song is selected.
    if (!zq_song.initialised || !zq_song.selected) {
        zq_mix_silence(out, frames);
        return;
    }
    while (frames > 0) {
        // pending_samples is the rest of the current slice in 16.16 frames, and only whole frames
        // can be mixed.
        const u32 whole = zq_song.pending_samples >> 16;
        if (whole > 0) {
            const u32 n = std::min(frames, whole);
            zq_mix_frames(out, n);
            // Leaves the fraction in place for the next slice. A 1 ms slice at 44100 Hz is about
            // 44.1 frames: 44 are mixed and the 0.1 carries over, so the tempo does not drift by
            // the cut part.
            zq_song.pending_samples -= n << 16;
            frames -= n;
            out += static_cast<size_t>(n) * frame_bytes;
            continue;
        }
        // A new slice: the sequencer runs its sub-ticks at the slice's start.
        zq_song.pending_samples += zq_song.slice_samples;
        // The accumulator counts sub-ticks in 16.16. At 0.3 sub-ticks per slice, starting from 0,
        // it falls below zero in the first slice and again in the fourth, and one sub-tick runs
        // each time. A long slice can run several.
        zq_song.subtick_accumulator -= static_cast<s32>(zq_song.subticks_per_slice);
        while (zq_song.subtick_accumulator < 0) {
            zq_song_step();
            zq_song.subtick_accumulator += 0x10000;
        }
    }
}

void set_position(u16 order, u16 row) {
    if (order != ZQ_SONG_KEEP) {
        // A new order begins at row 0 unless a row is given as well, which the second step then
        // applies.
        zq_song.row = 0;
        zq_song.order = order;
        const SongInfo* info = zq_song.info;
        // Pattern 0 stands in when no song is bound or the order lies past the list.
        zq_song.pattern = info && order < info->order_count ? info->orders[order] : 0;
        zq_song_seek_row();
    }
    if (row != ZQ_SONG_KEEP) {
        zq_song.row = row;
        zq_song_seek_row();
    }
}

}  // namespace

std::recursive_mutex& zq_song_lock() {
    // Created on first use, so it is ready whenever the first call comes. It is recursive because
    // locked functions call each other, as init does with zq_song_free_pools.
    static std::recursive_mutex lock;
    return lock;
}

void zq_song_set_callbacks(const SongCallbacks* callbacks) {
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    zq_song.callbacks = callbacks ? *callbacks : SongCallbacks{};
}

s32 zq_song_init(u32 voice_count, u32 routes_per_channel, u32 slots_per_voice, u32, u32, u32 slice_ms,
                 u32 max_block) {
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    // The old pools go before the arguments are checked, so a rejected init leaves the player
    // uninitialised.
    zq_song_free_pools();
    if (voice_count == 0 || voice_count > ZQ_SONG_MAX_VOICES || slice_ms == 0 || slice_ms > kMaxSliceMs ||
        max_block == 0) {
        return 1;
    }
    zq_song.voice_count = voice_count;
    zq_song.routes_per_channel = routes_per_channel;
    zq_song.slots_per_voice = slots_per_voice;
    zq_song.global_slots = slots_per_voice;
    zq_song.slice_ms = slice_ms;
    zq_song.max_block = max_block;
    // Until the first set_params: silent, 8-bit mono, the default tempo, and
    // the timing of a 1 ms slice so that the first rescale divides by nonzero.
    zq_song.rate = kDefaultRate;
    zq_song.master_volume = 0;
    zq_song.format = 0;
    zq_song.separation = 0;
    zq_song.bias = 0;
    zq_song.speed = kDefaultSpeed;
    zq_song.tick_period = kDefaultTickPeriod;
    // 44.1 frames, stored as 2890137; the matching 0.3 sub-ticks are stored as 19660.
    zq_song.slice_samples = zq_song_slice_samples(kDefaultRate, 1);
    zq_song.subticks_per_slice = zq_song_subticks_per_slice(kDefaultTickPeriod, 1);
    zq_song.pending_samples = 0;
    zq_song.subtick_accumulator = 0;
    if (!build_pools()) {
        zq_song_free_pools();
        return 1;
    }
    zq_song.initialised = true;
    return 0;
}

void zq_song_free_pools() {
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    free_pools();
    // With the pools gone, these flags keep render, select and restart from reaching into them
    // until another init succeeds.
    zq_song.initialised = false;
    zq_song.selected = false;
    zq_song.voice_count = 0;
    zq_song.routes_per_channel = 0;
    zq_song.slots_per_voice = 0;
    zq_song.global_slots = 0;
}

void zq_song_shutdown() {
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    // The order matters: the pool pointers are dropped before zq_song_free_all releases what is
    // still tracked, empty songs included, and the callbacks are cleared last because every free
    // goes through them.
    zq_song_deselect();
    zq_song_free_pools();
    zq_song_free_all();
    zq_song.callbacks = SongCallbacks{};
}

void zq_song_register(u32 slot, SongHeader* song) {
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    // Stores only the pointer. A song already selected goes on playing whatever its slot is
    // changed to.
    if (slot < ZQ_SONG_SLOTS) zq_song.slots[slot] = song;
}

s32 zq_song_select(u32 slot) {
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    const s32 result = select_locked(slot);
    if (result != 0) zq_song.selected = false;
    return result;
}

void zq_song_deselect() {
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    zq_song_seek_clear();
    free_all_voices();
    zq_song_free_memory();
    zq_mix_free_graph();
    zq_song.song = nullptr;
    zq_song.info = nullptr;
    zq_song.channel_count = 0;
    zq_song.memory_slots = 0;
    zq_song.selected = false;
}

void zq_song_set_params(u32 master_volume, u16 rate, u8 format, u16 order, u16 row, u16 separation, u16 bias) {
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    if (master_volume != ZQ_SONG_KEEP_VOLUME) zq_song.master_volume = std::min<u32>(master_volume, 0x20000);
    // A rate of 0 is ignored: it would make slice_samples 0, and the render loop would then never
    // gain a frame to mix.
    if (rate != ZQ_SONG_KEEP && rate != 0) zq_song.rate = rate;
    if (format != ZQ_SONG_KEEP_FORMAT) {
        zq_song.format = format;
        zq_mix_select_loops();
    }
    set_position(order, row);
    if (separation != ZQ_SONG_KEEP) zq_song.separation = separation;
    if (bias != ZQ_SONG_KEEP) zq_song.bias = bias;
    // The part of the current slice already played stays the same part.
    const u32 old_samples = zq_song.slice_samples;
    // Both old units are saved before recompute_timing replaces them. Going from 44100 to 22050 Hz
    // with 10 ms slices, 100 pending frames of 441 become 50 of 220.5.
    const u32 old_subticks = zq_song.subticks_per_slice;
    recompute_timing();
    zq_song.pending_samples =
        static_cast<u32>(zq_song_rescale(zq_song.pending_samples, zq_song.slice_samples, old_samples));
    zq_song.subtick_accumulator =
        static_cast<s32>(zq_song_rescale(zq_song.subtick_accumulator, zq_song.subticks_per_slice, old_subticks));
}

void zq_song_restart() {
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    restart_locked();
}

namespace {

// Everything an empty song holds, in one block; the header comes first, so
// the block is the song's address.
struct EmptySong {
    // zq_song_destroy looks up the header's address in the registry, which works only while the
    // header is the first member. The pointers set later lead into this same block, so it must not
    // be moved or copied, and one free releases it all.
    SongHeader header;
    SongInfo info;
    char name[120];
    u16 orders[2];
    u8 volumes[16];
    u8 pans[16];
    u8 flags[16];
    InstrumentMap* map_list[1];
    InstrumentMap map;
    MixNode node;
};

constexpr u8 kChannelEnabled = 0x10;
constexpr u8 kInstrumentSwitchMode = 0x08;  // channel_mode bits 3-4 = 1

}  // namespace

s32 zq_song_create_empty(u32 slot) {
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    if (slot >= ZQ_SONG_SLOTS) return 1;
    auto* song = static_cast<EmptySong*>(zq_song_alloc_tracked(sizeof(EmptySong)));
    if (!song) return 1;
    memset(song, 0, sizeof *song);
    // The cleared block supplies the terminator, and also the null track list, from which select
    // makes a single channel.
    memcpy(song->name, "empty", 5);
    song->orders[0] = 0;
    song->orders[1] = ZQ_ORDER_END;
    memset(song->volumes, kDefaultChannelVolume, sizeof song->volumes);
    memset(song->pans, kCentrePan, sizeof song->pans);
    memset(song->flags, kChannelEnabled, sizeof song->flags);
    SongInfo& info = song->info;
    info.master_volume = 64;
    info.speed = kDefaultSpeed;
    info.tick_period = kDefaultTickPeriod;
    info.pan_depth = 0x80;
    info.channel_mode = kInstrumentSwitchMode;
    info.order_count = 2;
    // The last index of the 16-entry volume, pan and flag tables; it must change with their size.
    info.last_default_channel = 15;
    info.default_volumes = song->volumes;
    info.default_pans = song->pans;
    info.channel_flags = song->flags;
    info.orders = song->orders;
    song->node = MixNode{ZQ_NODE_OUTPUT, 0, 0, 0, 0, nullptr};
    song->map = InstrumentMap{0, 1, &song->node};
    song->map_list[0] = &song->map;
    SongHeader& header = song->header;
    header.name = song->name;
    header.info = &info;
    header.map_count = 1;
    header.maps = song->map_list;
    zq_song.slots[slot] = &header;
    return 0;
}

void zq_song_destroy(u32 slot) {
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    if (slot >= ZQ_SONG_SLOTS || !zq_song.slots[slot]) return;
    SongHeader* song = zq_song.slots[slot];
    // Only songs whose header starts a tracked block can be freed here; others stay registered.
    if (!zq_song_is_tracked(song)) return;
    // Must come before the free, since zq_song.song and zq_song.info point into the block.
    if (zq_song.song == song) zq_song_deselect();
    zq_song.slots[slot] = nullptr;
    zq_song_free_tracked(song);
}

void zq_song_play_sample(const s8* data, u32 frequency, u8 volume, u8 pan, u16 flags, u32 loop_start, u32 end,
                         u32* voice) {
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    *voice = ZQ_SONG_NO_VOICE;
    const bool looped = flags & ZQ_INSTRUMENT_LOOPED;
    // A loop that starts at or past the end is refused, as its length below would be zero or wrap
    // around.
    if (!zq_song.initialised || !zq_song.voices || !data || end == 0 || (looped && loop_start >= end)) return;
    const u32 v = zq_song_alloc_voice();
    SongVoice& sample = zq_song.voices[v];
    sample = SongVoice{};
    // zq_song_free_voice returns early for a free or direct voice without clearing its slots, so
    // they are cleared here.
    memset(zq_song_voice_slots(v), 0, zq_song.slots_per_voice * sizeof(EffectSlot));
    // No channel stands behind this voice.
    sample.owner = 0xFF;
    sample.data = data;
    sample.end = end;
    // A loop starting at sample 1000 with the end at 5000 is 4000 long; 0 goes with an unlooped
    // sample.
    sample.loop_length = looped ? end - loop_start : 0;
    // The sample format bits are carried over as they are, while the interpolation class moves
    // from bits 6-7 to its place in the voice flags. The direct flag keeps zq_song_free_voice and
    // zq_song_stop_voice from acting on this voice.
    sample.flags = static_cast<u16>((flags & ZQ_INSTRUMENT_FORMAT) |
                                    (((flags >> ZQ_INSTRUMENT_CLASS_SHIFT) & 3) << ZQ_VOICE_CLASS_SHIFT) |
                                    (looped ? ZQ_VOICE_LOOPED : 0) | ZQ_VOICE_DIRECT);
    sample.volume = std::min<u8>(volume, 128);
    sample.global_volume = 128;
    sample.pan = std::min<u8>(pan, 128);
    sample.frequency = frequency;
    // The step is at least 1, even for a frequency of 0.
    sample.step = std::max<u32>(zq_mix_step(frequency), 1);
    zq_mix_clear_voice(v);
    *voice = v;
}

void zq_song_render(void* buffer, u32 bytes) {
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    // Bytes that do not fill a frame are left out: 1023 bytes of 16-bit stereo give 255 frames.
    render_locked(static_cast<u8*>(buffer), bytes / bytes_per_frame());
}

u32 zq_song_alloc_voice() {
    u32 taken = 0;
    // Searches from the highest voice down and takes the first that is free or releasing, cutting
    // a release short. When there is none, voice 0 is taken. The pool must hold at least one
    // voice.
    for (u32 v = zq_song.voice_count; v-- > 0;) {
        if (zq_song.voices[v].flags & (ZQ_VOICE_FREE | ZQ_VOICE_RELEASING)) {
            taken = v;
            break;
        }
    }
    zq_song_free_voice(taken);
    return taken;
}

void zq_song_free_voice(u32 voice) {
    SongVoice& v = zq_song.voices[voice];
    // A direct voice is left as it is, so whoever got it from zq_song_alloc_voice has to overwrite
    // it.
    if (v.flags & (ZQ_VOICE_FREE | ZQ_VOICE_DIRECT)) return;
    v.flags |= ZQ_VOICE_FREE | ZQ_VOICE_RELEASING;
    if (v.owner < zq_song.channel_count) {
        SongChannel& owner = zq_song.channels[v.owner];
        // A channel that has moved on to another voice keeps its link and its volume.
        if ((owner.flags & ZQ_CHANNEL_HAS_VOICE) && owner.voice == voice) {
            // The channel keeps the volume it played at for its next bare note.
            owner.flags = static_cast<u8>((owner.flags & ~ZQ_CHANNEL_HAS_VOICE) | ZQ_CHANNEL_HAS_VOLUME);
            owner.note_volume = v.volume;
        }
    }
    memset(zq_song_voice_slots(voice), 0, zq_song.slots_per_voice * sizeof(EffectSlot));
}

void zq_song_stop_voice(u32 voice) {
    SongVoice& v = zq_song.voices[voice];
    if (v.flags & (ZQ_VOICE_FREE | ZQ_VOICE_RELEASING | ZQ_VOICE_DIRECT)) return;
    // The voice keeps its slots and its channel's link until it is freed, but zq_song_alloc_voice
    // may take it from now on.
    v.flags |= ZQ_VOICE_RELEASING;
}

void* zq_song_alloc(u32 size, void** handle) {
    *handle = nullptr;
    // The limit keeps the 7 bytes added below from wrapping the 32-bit size.
    if (!zq_song.callbacks.alloc || size > 0xFFFFFFFF - (kAlign - 1)) return nullptr;
    void* raw = nullptr;
    zq_song.callbacks.alloc(size + kAlign - 1, &raw, handle);
    if (!raw) return nullptr;
    const uintptr_t address = reinterpret_cast<uintptr_t>(raw);
    // Rounds up inside the extra 7 bytes: 0x1003 becomes 0x1008. Freeing takes the handle, not
    // this address.
    return reinterpret_cast<void*>((address + kAlign - 1) & ~static_cast<uintptr_t>(kAlign - 1));
}

void zq_song_free_all() {
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    // The chain must stay whole during this pass, so the registry blocks themselves are freed only
    // in the second one.
    for (RegistryBlock* block = &registry; block; block = block->next) {
        for (RegistryPair& pair : block->pairs) {
            if (pair.block) song_free(pair.handle);
            pair = RegistryPair{};
        }
    }
    RegistryBlock* chained = registry.next;
    void* handle = registry.next_handle;
    registry.next = nullptr;
    registry.next_handle = nullptr;
    while (chained) {
        // Both links are read before the free, because the next block's handle is stored in the
        // block about to go.
        RegistryBlock* next = chained->next;
        void* next_handle = chained->next_handle;
        song_free(handle);
        chained = next;
        handle = next_handle;
    }
}

void* zq_song_alloc_tracked(u32 size) {
    void* handle = nullptr;
    void* block = zq_song_alloc(size, &handle);
    if (!block) return nullptr;
    RegistryPair* pair = empty_pair();
    // A block that cannot be recorded could not be found again to be freed, so it is given back at
    // once.
    if (!pair) {
        song_free(handle);
        return nullptr;
    }
    *pair = RegistryPair{block, handle};
    return block;
}

bool zq_song_is_tracked(const void* block) {
    return find_pair(block) != nullptr;
}

void zq_song_free_tracked(void* block) {
    RegistryPair* pair = find_pair(block);
    if (!pair) return;
    // Copied first, since emptying the pair also clears the handle.
    void* handle = pair->handle;
    *pair = RegistryPair{};
    song_free(handle);
}

s32 zq_song_grow_voice_slots() {
    // Success moves the whole voice pool, so pointers and references to voices or their slots must
    // be fetched again afterwards. Returns 0 on success and 1 on failure, with the old pool still
    // in use.
    return grow_slots(&zq_song.slots_per_voice);
}

s32 zq_song_grow_song_slots() {
    return grow_slots(&zq_song.global_slots);
}

u32 zq_song_slice_samples(u32 rate, u32 slice_ms) {
    // Frames per slice in 16.16; 10 ms at 44100 Hz is 441 frames. The product is formed in 64 bits
    // because it passes 32 well before the division.
    return static_cast<u32>(static_cast<uint64_t>(rate) * slice_ms * 65536 / 1000);
}

u32 zq_song_subticks_per_slice(u32 tick_period, u32 slice_ms) {
    if (tick_period == 0) return 0;
    // At tempo 125 the period is 4800000, which gives 0.3 sub-ticks per millisecond: 20 ms hold
    // six, one tracker tick.
    return static_cast<u32>(uint64_t{1440000} * slice_ms * 65536 / tick_period);
}

int64_t zq_song_rescale(int64_t value, u32 new_unit, u32 old_unit) {
    if (old_unit == 0) return value;
    // Multiplies before dividing to keep the precision, which needs 64 bits as both factors can be
    // large 16.16 values.
    return value * static_cast<int64_t>(new_unit) / static_cast<int64_t>(old_unit);
}
