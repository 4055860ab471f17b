// The maze game's three worlds as their list files name them: each world's
// name and its levels, a level being the stem of its level files, the song
// that plays on it and the enemies' speed on each lap.
//
// A world file ("DATA\WORLD1.DAT" to "DATA\WORLD3.DAT") is text: a line
// "@NAME" names the world; a line "#STEM SONG S1,S2,..." adds the next level,
// its tokens separated by any run of blanks and commas; other lines are
// ignored. Stems and songs become paths (LEVEL\<stem>.DEF, SND\<song>), so
// only safe data names are taken.
#pragma once

#include "engine/types.h"

constexpr s32 WORLD_COUNT = 3;
constexpr s32 WORLD_MAX_LEVELS = 24;   // a 25th level line is fatal
constexpr s32 WORLD_TEXT_SIZE = 100;   // the name, stem and song buffers, NUL included
constexpr s32 ENEMY_SPEED_LAPS = 5;
constexpr s16 DEFAULT_ENEMY_SPEED = 100;

struct WorldLevel {
    char* stem;                     // base name of LEVEL\<stem>.DEF and .MAP
    char* song;                     // the song under SND\, "" for none
    s16 speed[ENEMY_SPEED_LAPS];    // enemy speed on laps 1..5
};

struct WorldInfo {
    char* name;                          // "NO NAME" until the file names it
    u8 level_count;                      // 0..WORLD_MAX_LEVELS
    WorldLevel level[WORLD_MAX_LEVELS];  // by level number - 1
};

extern WorldInfo WorldList[WORLD_COUNT];  // world 0..2; read by Load_Worlds_Filenames
extern u8 WorldSelection;                 // new games start in the world-selection hub; taken by Load_Worlds_Filenames

// Reads the three world files. A file that does not open, a 25th level, an
// unsafe stem or song, a first world without levels or a failed allocation
// ends the program.
void Load_Worlds_Filenames();
// Frees each world's name and its counted levels' buffers.
void Free_Worlds();
