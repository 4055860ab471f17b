// The high-score name entry both 3D games run at the end of a game: the
// score ranked and given its row, the keys that spell the name letter by
// letter, the cursor's blink and the entry's end. Its state is the one the
// table's page shows (high_scores.h); each game plays its own sounds and
// keeps its own key repeat guard.
#pragma once

#include "engine/types.h"

constexpr float NAME_CURSOR_BLINK = 10.0f;  // ticks between the name entry cursor's blinks
constexpr float NAME_LETTER_GUARD = 8.0f;   // key repeat guard after a letter changes
constexpr float NAME_CONFIRM_GUARD = 24.0f; // after a letter is confirmed
constexpr float NAME_MOVE_GUARD = 16.0f;    // after a move along the name

// The effects a game plays for the entry's keys.
struct NameEntrySounds {
    s32 letter;  // Up or Down changed the letter
    s32 move;    // a confirmation or a move along the name
};

extern float name_cursor_timer;  // ticks until the cursor blinks again; Run_Name_Cursor

// Loads the table and ranks `score` against its shown rows; a ranked score
// gets its row (named "AAA", the rows below moved down) and the entry opens
// on its first letter. False when the score does not rank: the table stays
// loaded for End_Name_Entry to free.
bool Start_Name_Entry(s32 score);
// One frame's keys, each as it acts by the clock (key_repeat.h), one of them
// at most: Up and Down cycle the letter, Left and Right move along the name,
// Space or Return confirm it letter by letter; each sets `guard`, which
// holds back Esc and the pause. True once the name is confirmed past its
// end: the table is then saved.
bool Name_Entry_Keys(float& guard, const NameEntrySounds& sounds);
// Runs the cursor's blink timer by `ticks`.
void Run_Name_Cursor(float ticks);
// No entry, no edited row, the table freed.
void End_Name_Entry();
