// The high-score table both 3D games keep in "data\hi_score.dat": ten
// entries, of which the first five are ranked, shown and can be entered.
// The table is loaded when its page opens or a game ends and freed when the
// page or the name entry closes; loads and frees come in pairs.
//
// The file is ten records of 8 bytes and nothing else: a little-endian s32
// score, then three name characters and a 0. It stays a loose file beside
// the packed resource file and is replaced whole by each save.
#pragma once

#include "engine/types.h"

constexpr const char* HIGH_SCORE_FILE = "data\\hi_score.dat";
constexpr s32 HIGH_SCORE_ENTRIES = 10;
constexpr s32 HIGH_SCORES_SHOWN = 5;        // the ranked rows
constexpr s32 HIGH_SCORE_NAME_SIZE = 100;   // each name's buffer
constexpr s32 HIGH_SCORE_NAME_LETTERS = 3;
constexpr s32 HIGH_SCORE_DEFAULT = 100;
constexpr const char* HIGH_SCORE_DEFAULT_NAME = "AAA";
// The characters a name is made of, in the order the name entry cycles them.
constexpr const char* NAME_LETTERS = " ABCDEFGHIJKLMNOPQRSTUVWXYZ.,;!@#$%&*()+-=";

// One record of the file.
struct HighScoreEntry {
    s32 score;
    char name[HIGH_SCORE_NAME_LETTERS + 1];  // three letters and a 0
};
static_assert(sizeof(HighScoreEntry) == 8, "a high-score record is 8 bytes");
constexpr s32 HIGH_SCORE_FILE_BYTES = HIGH_SCORE_ENTRIES * 8;

struct HighScoreTable {
    s32 score[HIGH_SCORE_ENTRIES];
    char* name[HIGH_SCORE_ENTRIES];  // HIGH_SCORE_NAME_SIZE bytes each while loaded, else null
    u8 loaded;
};

extern HighScoreTable high_scores;  // the table; Load_Hi_Scores fills it, the name entry edits it

// The name entry's state, which the table's page shows; the game flow's
// name entry sets it.
extern u8 name_entry_open;         // a ranked player is typing a name
extern s32 edited_high_score;      // the row being named, -1 none
extern s32 name_letter_index;      // 0..2 the letter edited, 3 the end marker
extern u8 name_cursor_blink;       // the cursor and the end marker show this frame

// Every entry 100 "AAA", then the file's records over them; what the file
// lacks (no file, a short one) keeps its default. Names are cut after their
// three letters. A load while the table is loaded replaces it. A file that
// is there but cannot be read leaves the defaults and a line on stderr.
void Load_Hi_Scores();
// Writes the ten records. False, after a box and with the old file left
// as it was, when the file cannot be replaced; the game goes on. False and
// nothing written when the table is not loaded, or when its load could not
// read the file: the player's scores are kept.
bool Save_Hi_Scores();
// Frees the names when the table is loaded.
void Free_Hi_Scores();
// The page: title, the five ranked rows and, during the name entry, the end
// marker on the row being named. Letters outside NAME_LETTERS show as blanks.
void Draw_Hi_Scores();
// The name entry's cursor above and below the letter being edited, while it
// blinks on.
void Draw_Name_Cursor();

// The row a score enters at: the first of the ranked rows whose score is
// below it, or -1.
s32 High_Score_Rank(s32 score);
// Moves the rows from `rank` on down one place (the last drops out) and
// gives `rank` the score and the name "AAA".
void Insert_High_Score(s32 rank, s32 score);
// The letter after (step 1) or before (step -1) `letter` in NAME_LETTERS,
// wrapping at both ends; a character not in it counts as the blank.
char Next_Name_Letter(char letter, s32 step);
