// The music stream: the song player's output played through the sound
// module's looping one-second stream buffer. The ring ("DAM output buffer")
// is the same size as the stream buffer and is cut into ten segments; the
// 10 ms timer callback calls zq_music_refill, which renders the segments the
// play position has left behind and copies them into the stream buffer, so
// what is rendered runs about one second ahead of what is heard.
//
// Threads: the refill runs on the timer thread, everything else on the main
// thread. The refill's check, render and write and every main-thread call
// below hold the music lock (zq_song_lock) for their whole length, so a stop
// or free never meets a render half-way; the playing flag and the loaded
// song are read and written atomically. An alert the refill raises (a pool
// that cannot grow during a render) shows at the next load, start or stop.
#pragma once

#include "engine/types.h"

struct SongHeader;

constexpr u32 ZQ_MUSIC_SEGMENTS = 10;
constexpr u32 ZQ_MUSIC_SEGMENT_BYTES = 17640;  // a tenth of the ring

// The segment at which the next refill starts, 0..9; set by start, stop and
// the refill.
extern s32 zq_music_last_segment;

// Copies `bytes` bytes of src into the stream buffer at `offset` (wrapping
// at its end) and returns offset + the bytes copied; offset alone when the
// buffer cannot be locked.
u32 zq_sound_stream_write(u32 offset, u32 bytes, const u8* src);

// The song, registered in slot 0, or null after a box ("Could not open file
// %s" or "Could not load %s").
SongHeader* zq_music_load(const char* s3m_name);
// Unloads slot 0 and forgets the song; does not stop the stream. 0 for null.
s32 zq_music_free(SongHeader* song);
// Plays the song from its beginning. 0, doing nothing, when DigitalMusic is
// off, the song is null, music already plays, or there is no stream buffer
// of the ring's size.
s32 zq_music_start(SongHeader* song);
// The stream goes on playing silence; the song stays loaded. 0 when nothing
// plays.
s32 zq_music_stop(SongHeader* song);
// The timer thread's work: renders and writes the segments played since the
// last refill. 0 when the song is null or nothing plays.
s32 zq_music_refill(SongHeader* song);
