// The S3M module loader: reads a module through the engine file layer and
// converts it into the song model (song_model.h): the settings and order
// list, one instrument per module instrument with its sample as signed 8-bit
// data, and 16 tracks per pattern whose event streams come from the packed
// pattern data. It also connects the song player to the engine's tracked
// memory and frees songs again.
//
// Every count, offset and length in the file is checked against the file's
// size before use: a short file gives zeros where its data is missing, a
// sample is cut to the bytes the file holds, a loop is cut to its sample,
// 16-bit samples keep their high byte, and note, volume and command bytes
// outside their ranges are dropped or held to them.
#pragma once

#include "engine/music/song_model.h"
#include "engine/types.h"

// The name block at the head of a song (the module name in its first 28
// bytes).
constexpr u32 ZQ_S3M_NAME_BLOCK = 119;

// Installs the player's callbacks: blocks from the engine's tracked memory.
void zq_s3m_install();
// The song, or null when the file does not open, is not a module (no
// "SCRM", shorter than its own tables, tempo 0) or a block cannot be
// allocated; a failed load holds nothing.
SongHeader* zq_s3m_load(const char* name);
// Frees the song registered in the player's slot and empties the slot;
// deselects it first when it is the current song. An empty slot does nothing;
// an empty song of the player's (zq_song_create_empty) is destroyed.
void zq_s3m_unload(u32 slot);
// Empties the allocation list of a load (the blocks it listed stay).
void zq_s3m_track_reset();

// The callbacks zq_s3m_install gives the player: the tracked block is both
// the pointer and the handle.
void zq_s3m_alloc_callback(u32 size, void** block, void** handle);
void zq_s3m_free_callback(void* handle);
