#include "engine/music/sequencer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/music/effects.h"
#include "engine/music/mixer.h"

namespace {

constexpr u32 kRowsPerPattern = 64;
constexpr u32 kEventHeader = 3;  // opcode, note byte, row count
constexpr u8 kInstrumentModeReset = 0;
constexpr u8 kInstrumentModeSwitch = 1;

// A channel's place in its track.
struct ChannelCursor {
    const u8* read;          // the next byte; null = inactive for the rest of the pattern
    const u8* end;           // the end of the track's stream
    const SongTrack* track;
    s32 countdown;           // rows to the next event, -1 when inactive
};

// Every channel's cursor: set by positioning, moved by dispatching.
std::array<ChannelCursor, ZQ_SONG_MAX_CHANNELS> cursors{};

using Handler = void (*)(u32 channel, u8 opcode, SongEvent& event);

// Prefix bytes skipped on the way to an opcode (0x7E, which no loader
// writes, is skipped the same way).
bool is_skipped_prefix(u8 low) {
    return (low >= 0x10 && low <= 0x1F) || low == 0x7B || low == ZQ_EVENT_RESERVED;
}

u32 param_count(u8 opcode_byte, u8 note_byte) {
    const u32 code = (opcode_byte >> 7) | ((note_byte >> 7) << 1);
    return code == 3 ? 4 : code;
}

void deactivate(ChannelCursor& cursor) {
    cursor.read = nullptr;
    cursor.countdown = -1;
}

// Moves past one event, prefixes included; false when it runs past the end.
bool skip_event(const u8*& p, const u8* end) {
    while (p < end && (is_skipped_prefix(*p & 0x7F) || (*p & 0x7F) >= ZQ_EVENT_TARGET_CHANNEL)) ++p;
    if (end - p < static_cast<ptrdiff_t>(kEventHeader)) return false;
    const u32 size = kEventHeader + param_count(p[0], p[1]);
    if (end - p < static_cast<ptrdiff_t>(size)) return false;
    p += size;
    return true;
}

// Walks a track to the first event on or after the current row.
void position_channel(ChannelCursor& cursor) {
    const SongTrack* track = cursor.track;
    if (!track || !track->events) {
        deactivate(cursor);
        return;
    }
    const u8* p = track->events;
    const u8* end = p + track->length;
    u32 row = 0;
    cursor.end = end;
    while (p < end) {
        row += *p++;
        if (row >= zq_song.row) {
            cursor.read = p;
            cursor.countdown = static_cast<s32>(row - zq_song.row);
            return;
        }
        if (!skip_event(p, end)) break;
    }
    deactivate(cursor);
}

// --- Note-level opcodes ------------------------------------------------------

u8 to_volume(u32 value) {
    return static_cast<u8>(std::min<u32>(value, 128));
}

// Points a voice at an instrument's sample from `position` on, with the
// instrument's loop, format and interpolation class.
void place_sample(SongVoice& voice, const SongInstrument* instrument, u32 position) {
    const bool looped = instrument->flags & ZQ_INSTRUMENT_LOOPED;
    voice.data = instrument->data;
    voice.position = position;
    voice.loop_length = looped ? instrument->loop_end - instrument->loop_start : 0;
    voice.end = looped ? instrument->loop_end : instrument->length;
    voice.flags = static_cast<u16>((instrument->flags & ZQ_INSTRUMENT_FORMAT) |
                                   (((instrument->flags >> ZQ_INSTRUMENT_CLASS_SHIFT) & 3) << ZQ_VOICE_CLASS_SHIFT) |
                                   (looped ? ZQ_VOICE_LOOPED : 0));
    voice.instrument = instrument->index;
    voice.record = instrument;
}

void note_on(u32 c, u8, SongEvent& event) {
    SongChannel& channel = zq_song.channels[c];
    channel.vibrato_position = 0;
    channel.porta_target = ZQ_NO_PORTA_TARGET;
    zq_song_for_each_target(c, event, zq_song_stop_voice);
    if (event.count >= 1) {
        channel.instrument = static_cast<u16>(event.params[0] | (event.count == 4 ? event.params[3] << 8 : 0));
        channel.flags |= ZQ_CHANNEL_HAS_INSTRUMENT;
    }
    if (!(channel.flags & ZQ_CHANNEL_HAS_INSTRUMENT) || event.note >= ZQ_NOTE_COUNT) return;
    const SongInstrument* instrument = zq_song_find_instrument(channel.instrument);
    if (!instrument) return;
    // A note without a volume of its own goes on at the channel's volume
    // of the moment (its voice's, or the one it kept when the voice was
    // freed), never at whatever the reused voice record held.
    u8 volume = instrument->volume;
    if (event.count >= 2) {
        volume = event.params[1];
    } else if (event.count == 0 && (channel.flags & ZQ_CHANNEL_HAS_VOICE)) {
        volume = zq_song.voices[channel.voice].volume;
    } else if (event.count == 0 && (channel.flags & ZQ_CHANNEL_HAS_VOLUME)) {
        volume = channel.note_volume;
    }
    const u32 v = zq_song_alloc_voice();
    channel.voice = static_cast<u8>(v);
    channel.flags |= ZQ_CHANNEL_HAS_VOICE;
    SongVoice& voice = zq_song.voices[v];
    voice.owner = static_cast<u8>(c);
    place_sample(voice, instrument, 0);
    voice.fraction = 0;
    voice.note = event.note;
    const uint64_t frequency = uint64_t{instrument->base_rate} * zq_song_note_ratio(event.note) / 65536;
    zq_song_set_frequency(v, static_cast<u32>(std::min<uint64_t>(frequency, 0xFFFFFFFF)));
    voice.volume = to_volume(volume);
    voice.global_volume = instrument->global_volume;
    voice.pan = to_volume(event.count == 4 ? event.params[2] : channel.pan);
    zq_mix_clear_voice(v);
}

// A cut leaves the channel silent: a later note with neither instrument
// nor volume stays unheard, as the references play it.
void note_off(u32 c, u8, SongEvent& event) {
    zq_song_for_each_target(c, event, zq_song_stop_voice);
    SongChannel& channel = zq_song.channels[c];
    channel.note_volume = 0;
    channel.flags |= ZQ_CHANNEL_HAS_VOLUME;
}

void set_volume(u32 c, u8, SongEvent& event) {
    const u8 volume = to_volume(event.count >= 1 ? event.params[0] : 0);
    SongChannel& channel = zq_song.channels[c];
    channel.note_volume = volume;
    channel.flags |= ZQ_CHANNEL_HAS_VOLUME;
    zq_song_for_each_target(c, event, [volume](u32 v) { zq_song.voices[v].volume = volume; });
}

// A voice changes to another instrument's sample at the offset it has
// reached; past the new sample's end (or loop end) it is stopped.
void switch_sample(u32 v, u32 index) {
    SongVoice& voice = zq_song.voices[v];
    if (voice.flags & (ZQ_VOICE_FREE | ZQ_VOICE_RELEASING)) return;
    const SongInstrument* instrument = zq_song_find_instrument(index);
    if (!instrument) return;
    const u32 offset = voice.position;
    voice.instrument = instrument->index;
    voice.record = instrument;
    const bool looped = instrument->flags & ZQ_INSTRUMENT_LOOPED;
    if (offset >= instrument->length || (looped && offset >= instrument->loop_end)) {
        zq_song_stop_voice(v);
        return;
    }
    place_sample(voice, instrument, offset);
}

void instrument_only(u32 c, u8, SongEvent& event) {
    const u8 mode = (zq_song.info->channel_mode >> 3) & 3;
    if (mode != kInstrumentModeReset && mode != kInstrumentModeSwitch) return;
    u32 value = 0;
    for (u32 i = 0; i < event.count; ++i) value |= static_cast<u32>(event.params[i]) << (8 * i);
    zq_song.channels[c].instrument = static_cast<u16>(value);
    if (mode == kInstrumentModeSwitch) {
        zq_song_for_each_target(c, event, [value](u32 v) { switch_sample(v, value); });
    }
    zq_song_for_each_target(c, event, [](u32 v) {
        SongVoice& voice = zq_song.voices[v];
        if (const SongInstrument* held = zq_song_find_instrument(zq_song.channels[voice.owner].instrument)) {
            voice.volume = held->volume;
        }
    });
}

void no_action(u32, u8, SongEvent&) {}

// The opcode handlers, by the low seven bits of the byte after a row delta.
const std::array<Handler, 128>& handlers() {
    static const std::array<Handler, 128> table = [] {
        std::array<Handler, 128> built{};
        built.fill(no_action);
        built[ZQ_OP_NOTE_ON] = note_on;
        built[ZQ_OP_NOTE_OFF] = note_off;
        built[ZQ_OP_VOLUME] = set_volume;
        built[ZQ_OP_INSTRUMENT] = instrument_only;
        for (u32 op = ZQ_OP_COMMAND + 1; op <= ZQ_OP_COMMAND + 26; ++op) {
            if (SongEventHandler effect = zq_song_effect_handler(static_cast<u8>(op))) built[op] = effect;
        }
        return built;
    }();
    return table;
}

// --- Dispatching -------------------------------------------------------------

// Handles the event under a channel's read pointer, then reads the next
// event's row delta (or ends the channel at the end of its track).
void dispatch(u32 c) {
    ChannelCursor& cursor = cursors[c];
    const u8* p = cursor.read;
    const u8* end = cursor.end;
    SongEvent event{};
    bool filler = false;
    while (p < end) {
        const u8 low = *p & 0x7F;
        if (low == ZQ_EVENT_TARGET_CHANNEL) {
            event.target = ZQ_TARGET_ALL;
        } else if (low == ZQ_EVENT_TARGET_CURRENT) {
            event.target = ZQ_TARGET_CURRENT;
        } else if (low == ZQ_EVENT_FILLER) {
            while (p < end && (*p & 0x7F) == ZQ_EVENT_FILLER) ++p;
            filler = true;
            break;
        } else if (!is_skipped_prefix(low)) {
            break;
        }
        ++p;
    }
    const u8 opcode = p < end ? *p & 0x7F : 0;
    if (!zq_song_decode_event(p, end, event)) {
        deactivate(cursor);
        return;
    }
    if (p < end) {
        cursor.countdown = *p++;
        cursor.read = p;
    } else {
        deactivate(cursor);
    }
    if (!filler) handlers()[opcode](c, opcode, event);
}

// Order list moves: markers are passed over (at most once round the list,
// so a list of markers only plays empty rows), an end entry or the end of
// the list goes on at order 0.
void enter_order() {
    const SongInfo* info = zq_song.info;
    if (!info || info->order_count == 0 || !info->orders) {
        zq_song.order = 0;
        zq_song.pattern = ZQ_ORDER_END;
        zq_song_seek_row();
        return;
    }
    const u32 count = info->order_count;
    if (zq_song.order >= count) zq_song.order = 0;
    for (u32 passed = 0; passed < count && info->orders[zq_song.order] == ZQ_ORDER_MARKER; ++passed) {
        zq_song.order = zq_song.order + 1 < count ? zq_song.order + 1 : 0;
    }
    if (info->orders[zq_song.order] == ZQ_ORDER_END) zq_song.order = 0;
    zq_song.pattern = info->orders[zq_song.order];
    zq_song_seek_row();
}

void end_row() {
    for (u32 c = 0; c < zq_song.channel_count; ++c) {
        if (cursors[c].read) --cursors[c].countdown;
    }
    zq_song.row_countdown = static_cast<s32>(zq_song.speed);
    ++zq_song.row;
    if (zq_song.pending_break) {
        zq_song.row = zq_song.pending_break - 1;
        zq_song.order = zq_song.pending_jump ? zq_song.pending_jump - 1 : zq_song.order + 1;
    } else if (zq_song.pending_jump) {
        zq_song.row = 0;
        zq_song.order = zq_song.pending_jump - 1;
    } else if (zq_song.row >= kRowsPerPattern) {
        // A break to row 64 or beyond lands here after one empty row.
        zq_song.row = 0;
        ++zq_song.order;
    } else {
        return;
    }
    zq_song.pending_break = 0;
    zq_song.pending_jump = 0;
    enter_order();
}

struct NoteTable {
    u32 ratio[ZQ_NOTE_COUNT];
    NoteTable() {
        for (u32 n = 0; n <= 120; ++n) {
            ratio[n] = static_cast<u32>(std::llround(65536.0 * std::exp2((static_cast<double>(n) - 60.0) / 12.0)));
        }
        for (u32 n = 121; n < ZQ_NOTE_COUNT; ++n) ratio[n] = 2 * ratio[n - 12];
    }
};

}  // namespace

bool zq_song_decode_event(const u8*& read, const u8* end, SongEvent& event) {
    const u8* p = read;
    if (end - p < static_cast<ptrdiff_t>(kEventHeader) ||
        end - p < static_cast<ptrdiff_t>(kEventHeader + param_count(p[0], p[1]))) {
        return false;
    }
    event.count = static_cast<u8>(param_count(p[0], p[1]));
    event.note = p[1] & 0x7F;
    event.rows = p[2];
    memset(event.params, 0, sizeof event.params);
    memcpy(event.params, p + kEventHeader, event.count);
    read = p + kEventHeader + event.count;
    return true;
}

u32 zq_song_note_ratio(u32 note) {
    static const NoteTable table;
    return note < ZQ_NOTE_COUNT ? table.ratio[note] : 0;
}

void zq_song_seek_row() {
    for (ChannelCursor& cursor : cursors) cursor = ChannelCursor{nullptr, nullptr, nullptr, -1};
    const SongHeader* song = zq_song.song;
    if (!song || !song->tracks) return;
    for (u32 t = 0; t < song->track_count; ++t) {
        const SongTrack* track = song->tracks[t];
        if (track && track->pattern == zq_song.pattern && track->channel < zq_song.channel_count) {
            cursors[track->channel].track = track;
        }
    }
    for (u32 c = zq_song.channel_count; c-- > 0;) position_channel(cursors[c]);
}

void zq_song_seek_clear() {
    for (ChannelCursor& cursor : cursors) cursor = ChannelCursor{nullptr, nullptr, nullptr, -1};
}

void zq_song_step() {
    zq_song_expire_effects();
    for (u32 c = 0; c < zq_song.channel_count; ++c) {
        while (cursors[c].read && cursors[c].countdown == 0) dispatch(c);
    }
    zq_song_tick_effects();
    if (--zq_song.row_countdown > 0) return;
    end_row();
}

const SongInstrument* zq_song_find_instrument(u32 index) {
    const SongHeader* song = zq_song.song;
    if (!song || !song->instruments) return nullptr;
    // Loaders number instruments by their place in the list.
    if (index < song->instrument_count && song->instruments[index] && song->instruments[index]->index == index) {
        return song->instruments[index];
    }
    for (u32 i = 0; i < song->instrument_count; ++i) {
        if (song->instruments[i] && song->instruments[i]->index == index) return song->instruments[i];
    }
    return nullptr;
}

void zq_song_set_frequency(u32 voice, u32 frequency) {
    SongVoice& v = zq_song.voices[voice];
    v.frequency = frequency;
    v.step = std::max<u32>(zq_mix_step(frequency), 1);
}
