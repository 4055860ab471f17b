// The attract mode: while nobody plays, the entries of "data\demos.dat" run
// in turn - recorded games replayed by the normal maze step, still pictures
// (a level's panorama shown for a number of ticks) and FLI/FLC animations.
//
// A recorded game's file (DemoFile; little-endian, no header): u8 current
// world 0..2; for worlds 0, 1 and 2 a u8 level (1-based) and a u8 lap (from
// 1); u32 N steps; u32 M random values; N step bytes (0x01 up, 0x02 down, 0x04
// left, 0x08 right, 0x10 jump); M u32 random values in the order they were
// drawn.
#pragma once

#include <cstddef>

#include "engine/types.h"
#include "mazegame/maze_state.h"
#include "shell/game_data.h"

constexpr const char* DEMOS_SONG = "SND\\DEMOS.S3M";
constexpr s32 DEMO_HEAD_BYTES = 15;
// The most steps a demo can record: the step's index runs one past the last
// recorded step when the demo ends, and must stay inside its table then.
constexpr s32 DEMO_MAX_STEPS = PLAYER_MOVEMENT_TABLE_SIZE - 2;

extern s32 playlist_index;  // the next entry of the playlist, 0 at start; kept for the whole run
extern u8 first_demo;       // the attract mode's song has yet to start; set at start and by Restart_Attract_Mode

// A recorded game's head.
struct DemoHead {
    u8 world;           // 0..2
    u8 level[WORLDS];   // 1-based, within the world's level count
    u8 lap[WORLDS];     // from 1
    u32 steps;          // N, at most DEMO_MAX_STEPS
    u32 rands;          // M, at most RAND_TABLE_SIZE
};

// Reads a recorded game from `bytes`: the head, then the step bytes into
// `steps` and the random values (top bit cleared) into `rands`. False when
// the file is short, a count exceeds its table, or the world, a level (for
// the lists' counts) or a lap is out of range; the tables are then
// untouched and `why`, when given, says which.
bool Parse_Demo_File(const u8* bytes, size_t size, DemoHead* head, u8* steps, u32* rands,
                     const char** why = nullptr);

// Starts the next entry of the playlist: its level set up (a game or a still
// picture) or its animation started, the replay indexes at 0, and the
// attract song when the attract mode has just begun. Entries that cannot
// start are passed over: a recorded game whose file Parse_Demo_File
// refuses, a still picture of no ticks, an animation while the menu is open
// or one that does not load. A whole round of the playlist without an entry
// that starts ends the program, as does a demo file that does not open.
void Demo_Init();
