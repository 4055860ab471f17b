// The space game's attract mode: while nobody plays, the entries of
// "data\demos.dat" run in turn - recorded games replayed by the space step,
// still pictures (the panorama of a scene shown for a number of ticks) and
// FLI/FLC animations - with the credits scrolling over them.
//
// A recorded game's file (SpaceDemoFile; little-endian, no header): u32 level
// (1 .. the level count + 1); u32 N steps; u32 M random values; N step bytes
// (0x01 up, 0x02 down, 0x04 left, 0x08 right, 0x10 fire, 0x20 jump); M u32
// random values in the order Game_Rand handed them out.
#pragma once

#include <cstddef>

#include "engine/types.h"

constexpr const char* SPACE_DEMOS_SONG = "SND\\DEMOS.S3M";
constexpr s32 SPACE_DEMO_HEAD_BYTES = 12;

extern s32 attract_playlist_index;  // the next entry of the playlist, 0 at start; kept for the whole run
extern u8 attract_music;            // the next Demo_Init starts the attract song; set at start, by a game's end and the menu

// A recorded game's head.
struct SpaceDemoHead {
    u32 level;  // 1 .. level_count + 1
    u32 steps;  // N, at most PLAYER_MOVEMENT_TABLE_SIZE
    u32 rands;  // M, at most RAND_TABLE_SIZE
};

// Reads a recorded game from `bytes`: both tables cleared, then the step
// bytes into `steps` (PLAYER_MOVEMENT_TABLE_SIZE) and the random values,
// top bit cleared, into `rands` (RAND_TABLE_SIZE). False, with the head
// and the tables untouched, when the file is short, a count exceeds its
// table or the level has no slot in the levels file; `why`, when given,
// says which.
bool Parse_Space_Demo_File(const u8* bytes, size_t size, SpaceDemoHead* head, u8* steps, u32* rands,
                           const char** why = nullptr);

// Sets up `level` for a replay of `steps` step bytes and `rands` random
// values already in their tables, as the attract mode starts a recorded
// game: the space scene back in place of a still scene, the level built,
// the replay's indexes at 0.
void Start_Space_Demo(s32 level, s32 steps, s32 rands);

// Starts the next entry of the playlist: a recorded game, a still picture
// (its scene loaded in place of the space scene) or an animation (only
// while the menu is closed). Entries that cannot start are passed over: a
// recorded game whose file Parse_Space_Demo_File refuses, a still picture
// of no ticks, an animation that does not load. A whole round of the list
// without an entry that starts ends the program, as do a playlist or demo
// file that does not open and a playlist without entries.
void Demo_Init();

// The end of start-up and of a game: no lives, the menu closed on its main
// page's first line, no pause, the attract mode on and the controls bound
// for it.
void Enter_Attract_Mode();
