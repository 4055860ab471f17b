// The waves of the space game, read once from "DATA\LEVELS.TXT" into
// LevelTable: the formation's kind and speed, the bomb timing and kinds, and
// the four lines of enemies. The file is nine key lines per level, keyed by
// the first character, the value running from the second (nothing trimmed):
//   !type (1 grid, 2 rings)   @speed x 10   #bomb interval   $bomb chance %
//   %bomb kinds (1..199 digits 0..5)
//   ^ & * (   enemy lines 1..4: 10 letters each for a grid; 16, 12, 8 and 4
//             for rings; a blank is an empty place. '(' closes the level.
// Any other first character makes a comment line. Lines end at CR, so a
// file of LF-only lines is one line.
#pragma once

#include "engine/types.h"

constexpr s32 LEVEL_SLOTS = 50;       // slot 0 is never used
constexpr s32 MAX_LEVELS = 48;        // defined in the file; the slot after them is the default
constexpr s32 ENEMY_LINES = 4;
constexpr s32 GRID_COLUMNS = 10;
constexpr s32 BOMB_KINDS_SIZE = 200;  // a level's bomb-kind buffer, its NUL included
constexpr s32 ENEMY_LINE_SIZE = 20;   // a level's enemy-line buffers
constexpr const char* LEVELS_FILE = "DATA\\LEVELS.TXT";

enum : u16 { FORMATION_GRID = 1, FORMATION_RINGS = 2 };

struct LevelInfo {
    u16 type;                          // FORMATION_*
    float speed;                       // the formation's speed
    u16 bomb_interval;                 // time between drop attempts
    u16 bomb_chance;                   // percent
    const char* bomb_kinds;            // kind digits, one picked per bomb
    const char* lines[ENEMY_LINES];    // enemy letters per place
    u16 mothership_delay;
    u16 mothership_speed;
    // The buffers a level read from the file owns (null for the defaults);
    // its pointers above move onto them as its lines are read.
    char* kinds_buffer;
    char* line_buffers[ENEMY_LINES];
};

// One of the four rings of a type-2 formation.
struct RingInfo {
    u16 places;
    float x_radius, z_radius;
    s16 turn;                          // the ring's share of the turn speed, signed
};

extern LevelInfo LevelTable[LEVEL_SLOTS];      // by level number; Levels_Init
extern RingInfo RingFormation[ENEMY_LINES];    // the rings' constants; Levels_Init
extern s32 level_count;                        // levels defined (N); slot N + 1 keeps the defaults; Levels_Init

// Sets every slot's defaults and the rings, then reads the file. Any fault
// (file missing, keys out of order, a wrong type, length or bomb kind, a
// 49th level) ends the program with its message. A file that defines no
// level is played with the default level only, after a line on stderr.
void Levels_Init();
// Frees the buffers the slots own.
void Free_Levels();
// The slot level `level` plays: its own, or the default slot (level_count
// + 1) for a level outside 1..level_count + 1.
const LevelInfo& Level_Info(s32 level);
