// The software mixer: the song player's samples.
//
// zq_mix_frames mixes every sounding voice of zq_song's voice table in blocks
// of at most `max_block` frames into 32-bit stereo accumulators, with the
// voice's volumes, pan and pitch and the interpolation mode of the output
// format (0 nearest sample, 1 linear, 2 quadratic), ramps a releasing voice
// down to silence before freeing it, and converts each block to the output
// format (8 or 16 bits, mono or stereo, signed or unsigned, either byte
// order, either channel order) with clipping.
//
// The mixer keeps only its per-voice history and the mix graph; everything
// else it reads from zq_song, under the caller's music lock. It allocates
// only when the graph is built, never while mixing.
#pragma once

#include "engine/music/song_player.h"
#include "engine/types.h"

// Mixes `frames` frames of the selected song into `out`, in the encoding of
// zq_song.format. Without a mix graph (no song selected, a failed select)
// the frames are silence.
void zq_mix_frames(void* out, u32 frames);

// Builds the mix graph from the selected song's maps (zq_song.song) for
// blocks of zq_song.max_block frames, through zq_song_alloc_tracked; a graph
// already built is freed first. 0 ok, 1 on an allocation failure (the graph
// is then left empty).
s32 zq_mix_build_graph();
void zq_mix_free_graph();

// After zq_song.format changed: selects the inner loops for its
// interpolation mode and clears every voice's interpolation history.
void zq_mix_select_loops();
// Restart: clears every voice's history (last output and interpolation).
void zq_mix_clear_history();
// A voice starting a new sound: clears its history, so that neither its
// interpolation nor a release ramp starts from the sound it played before.
void zq_mix_clear_voice(u32 voice);

// 16.16 source samples per output frame for a frequency at zq_song.rate:
// frequency x 65536 / rate in 64 bits, held to 0xFFFFFFFF; 0 at rate 0.
u32 zq_mix_step(u32 frequency);

// The gains of a song voice mixed through one route of gain `route_gain`
// (0x80 = full), from its volumes, the channel's volume, the song's and the
// player's master volumes, its pan, the pan depth, separation and bias.
void zq_mix_voice_gains(const SongVoice& voice, u32 route_gain, s32* left, s32* right);

// Writes `frames` frames of silence: the zero level of zq_song.format.
void zq_mix_silence(void* out, u32 frames);
// Converts `frames` stereo accumulator pairs (left, right) to zq_song.format,
// clipping each value to what the format holds.
void zq_mix_output(const s32* accumulators, void* out, u32 frames);
