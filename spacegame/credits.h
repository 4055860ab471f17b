// The credits that scroll over the attract mode, loaded per language, and
// the Stars and Planets preferences kept in the user's INI file.
//
// The credits file is a text file whose lines starting with '#' are the
// credits lines (the text after the '#'); other lines are ignored.
#pragma once

#include "engine/types.h"

// Slots of the credits table: the last one is never filled, so a file holds
// at most CREDITS_SLOTS - 1 lines.
constexpr s32 CREDITS_SLOTS = 150;
constexpr float CREDITS_START = 99999.0f;  // the scroll position before its first pass

extern const char* game_credits[CREDITS_SLOTS];  // the lines, "" past the count; Load_Credits and Free_Credits
extern s32 game_credits_count;                   // lines loaded; Load_Credits and Free_Credits
// Counts the loads and frees of the lines: a line freed and loaded again may
// come back at its old address with other text.
extern u32 game_credits_changes;
extern float credits_position;                   // the scroll, 12 units a line; Advance_Credits

// Reads the credits file `file` into the table, replacing its lines (each
// in a tracked block named by its source line). A file that does not open,
// a line longer than 999 characters or a 150th line ends the program.
void Load_Credits(const char* file);
// Frees the lines, last first; the count becomes 0.
void Free_Credits();

// One logic step of the scroll: past the last line (and 5 more) it starts
// again below the window, from -150 on its first pass and -1500 after.
void Advance_Credits();
// Draws the lines inside the window of about eight lines the scroll has
// reached, fading at its edges, over the frame.
void Draw_Credits();

// The language's credits file, [Messages] Credits_<code> of
// "DATA\TEXTS.TXT", in place of the old one; the scroll stays where it is.
// A language without that key keeps the lines it has.
void Credits_Language_Changed(const char* code);

// Stars and Planets from [Preferences] of the user's INI file; a missing
// key (or file) is on.
void Load_Preferences();
// Writes both back, 1 on and 0 off, through the profile writer.
void Save_Preferences();
