// The song sequencer: walks the current song's event tracks one sub-tick at
// a time (a sub-tick is a sixth of a tracker tick), dispatches the events
// that fall due through a 128-entry opcode table, moves rows and orders with
// the break, jump and end rules (a song never ends: it wraps to order 0), and
// carries out the note-level opcodes: note on, note off, volume, instrument.
// Pitch becomes a voice frequency and a mixer step here.
//
// Every read of an event stream is bounded by its track's length, so a track
// cut in the middle of an event only ends that channel's events early.
#pragma once

#include "engine/music/song_player.h"
#include "engine/types.h"

// Pitch effects work on a period: this divided by the frequency (16 bits).
constexpr u32 ZQ_PERIOD_CLOCK = 14317056;

// Target modes: which voices of the channel an event acts on.
constexpr u8 ZQ_TARGET_NOTE = 0;     // sounding voices playing the event's note
constexpr u8 ZQ_TARGET_ALL = 1;      // every sounding voice
constexpr u8 ZQ_TARGET_CURRENT = 2;  // the channel's current voice

// The event being handled, decoded from the stream.
struct SongEvent {
    u8 target;     // ZQ_TARGET_*
    u8 count;      // parameter bytes given: 0, 1, 2 or 4
    u8 note;       // 7 bits
    u8 rows;       // rows an effect lasts
    u8 params[4];  // missing bytes are 0 until effect memory fills them
};

// 16.16 frequency ratios by note number: 65536 at note 60, one equal
// tempered semitone per step, 121..128 twice the entry twelve below.
u32 zq_song_note_ratio(u32 note);

// Decodes the event whose opcode byte is under `read`: parameter count
// (opcode bit 7 and note byte bit 7, code 3 meaning 4), note, row count and
// parameters (missing ones 0) into `event`, whose target it leaves as it is,
// and moves `read` past it. False, moving nothing, when the event does not
// end before `end`.
bool zq_song_decode_event(const u8*& read, const u8* end, SongEvent& event);

// Positions every channel on the current pattern and row.
void zq_song_seek_row();
// Makes every channel inactive (nothing positioned): after a deselect.
void zq_song_seek_clear();
// Runs one sub-tick.
void zq_song_step();

// Runs `action(voice)` for every target voice of an event on `channel`.
// Voices are visited by index, so an action may rebuild the pools.
template <class Action>
void zq_song_for_each_target(u32 channel, const SongEvent& event, Action action) {
    if (event.target == ZQ_TARGET_CURRENT) {
        const SongChannel& owner = zq_song.channels[channel];
        if (owner.flags & ZQ_CHANNEL_HAS_VOICE) {
            action(static_cast<u32>(owner.voice));
        }
        return;
    }
    for (u32 v = 0; v < zq_song.voice_count; ++v) {
        const SongVoice& voice = zq_song.voices[v];
        if ((voice.flags & ZQ_VOICE_FREE) || voice.owner != channel) continue;
        if (event.target == ZQ_TARGET_NOTE && voice.note != event.note) continue;
        action(v);
    }
}

// The instrument with `index`, or null.
const SongInstrument* zq_song_find_instrument(u32 index);

// Sets a voice's frequency and the step that follows from the output rate.
void zq_song_set_frequency(u32 voice, u32 frequency);
