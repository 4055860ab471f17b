// The files the 3D games write for the player (high scores, saved games):
// loose files in the data folder, never members of the packed resource
// file, each replaced whole so that a failed save leaves the old one.
#pragma once

#include <cstddef>

#include "engine/types.h"

// What a read of a player's file found.
enum class GameFileRead {
    Read,        // the file's bytes (a short file gives what it holds)
    Missing,     // no file by that name
    Unreadable,  // a file is there but could not be read: never to be written over
};

// Reads up to `size` bytes of the loose file `name` into `buffer` and puts
// the count in `read` (0 unless Read). A file that is there but cannot be
// read (no permission, a folder or device under its name, a read error)
// gives Unreadable after one line on stderr: the file, the reason and, when
// not null, `consequence`.
GameFileRead read_game_file(const char* name, u8* buffer, size_t size, size_t& read, const char* consequence);

// Replaces the loose file `name` with `size` bytes. On failure the old file
// stays, a box shows "Error: " and `failure_text`, and the result is false;
// the game goes on.
bool write_game_file(const char* name, const u8* bytes, size_t size, const char* failure_text);

// Little-endian fields of the files' records.
inline s32 read_s32_le(const u8* bytes) {
    return static_cast<s32>(static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 |
                            static_cast<u32>(bytes[2]) << 16 | static_cast<u32>(bytes[3]) << 24);
}
inline void write_s32_le(u8* bytes, s32 value) {
    const u32 v = static_cast<u32>(value);
    for (s32 i = 0; i < 4; ++i) bytes[i] = static_cast<u8>(v >> (8 * i));
}
