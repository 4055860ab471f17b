// The counters of the 3D games' status bars: a word sprite with its number
// centred under it, and the lives as symbols or a symbol and a number. The
// positions and sizes come from the loaded level's sprite definitions
// (parameters p4..p10), so each level places its own bar.
#pragma once

#include "engine/types.h"

// The status bar's sprites; their parameters p4..p10 lay the bar out.
constexpr s16 SPRITE_LIFE_SYMBOL = 295;
constexpr s16 SPRITE_LIVES_WORD = 296;
constexpr s16 SPRITE_COUNTER_WORD = 297;  // the maze's pellets, the space game's jumps
constexpr s16 SPRITE_SCORE_WORD = 298;

// Lives shown one symbol each; more show one symbol and the number.
constexpr s32 STATUS_BAR_LIFE_SYMBOLS = 6;

// Word sprite `sprite` at its (p4, p5) and `value` centred on p6 at y p7,
// characters p8 high and p9 wide, advance p10. Without the sprite the
// program ends: "you must define sprite number N (`role`)".
void Draw_Status_Counter(s16 sprite, const char* role, s32 value);
// The lives word (296, required as "lives word") and the lives laid out by
// its p6..p10: one symbol (295, p8 square) per life up to six, else one
// symbol and the number. With `symbol_role` the symbol is required too.
void Draw_Status_Lives(s32 lives, const char* symbol_role);
