// The recorded random source: the only randomness of the games' logic. In
// play it draws from the C runtime's generator; during demo playback it hands
// out the values recorded with the demo, in order, so that a recorded game
// unfolds again step for step.
#pragma once

#include "engine/types.h"

// Values a demo can record.
constexpr s32 RAND_TABLE_SIZE = 10000;

// The demo's recorded values (RAND_TABLE_SIZE); allocated by the game's data
// set-up, filled by the demo loader.
extern u32* Rand_Table;
// The next recorded value to hand out; reset by the demo loader and at the
// end of the level-start timer.
extern s32 rand_index;
extern s32 rand_count;           // values the loaded demo recorded (M); set by the demo loader
extern u8 demo_playback;         // a demo plays back (the space game: its attract mode); the attract mode
extern float level_start_timer;  // the maze step's start countdown; the space game has none and leaves it 0

// The next random value, 0..0x7FFFFFFF. During playback the next recorded
// value with its top bit cleared (a value of the file is never negative
// here), and 0 once the demo's values are used up. Asking while the
// level-start timer runs is a broken call order: "DORB!!" ends the program.
s32 Game_Rand();
