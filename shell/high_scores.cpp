#include "shell/high_scores.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "shell/game_files.h"
#include "shell/game_tables.h"
#include "shell/overlay_text.h"
#include "tile3d/hud_sprites.h"

HighScoreTable high_scores = {};
u8 name_entry_open = 0;
s32 edited_high_score = -1;
s32 name_letter_index = 0;
u8 name_cursor_blink = 0;

namespace {

// Whether the loaded table's file is there but could not be read: saving
// would replace the player's scores with the defaults, so saves leave it.
// Set by Load_Hi_Scores.
bool file_unreadable = false;

constexpr s32 kTitleMessage = 17;
constexpr s32 kEndMarkerMessage = 48;
constexpr s32 kEndMarkerIndex = HIGH_SCORE_NAME_LETTERS;  // the letter index after the three letters
constexpr s32 kLit = 0;      // light of the row in focus
constexpr s32 kShaded = 7;   // light of the others
constexpr s32 kScoreDigits = 7;  // scores are right-aligned to this many
// Columns of a row: rank, name, the score's first digit of seven, end marker.
constexpr s32 kRankX = 10, kNameX = 38, kScoreX = 88, kEndMarkerX = 66;
constexpr s32 kRowAdvance = 9;       // of a row's characters
constexpr s32 kEndMarkerWidth = 7, kEndMarkerAdvance = 7;  // of the end marker's characters
constexpr s32 kCursorDistance = 10;  // of the cursors above and below a row

// Screen position of ranked row `row`.
constexpr s32 row_y(s32 row) { return 23 + 19 * row; }

void draw_row_text(const char* text, s32 x, s32 y, s32 light) {
    draw_sprite_text(text, x, y, light, 15, 0, 15, 11, 0, 0, kRowAdvance);
}

// Whether `c` is a letter a name can hold (the terminating 0 is not).
bool is_name_letter(char c) { return c != '\0' && std::strchr(NAME_LETTERS, c); }

void draw_row(s32 row) {
    const bool in_focus = row == edited_high_score || (!name_entry_open && row == 0);
    const s32 light = in_focus ? kLit : kShaded;
    char text[12];
    std::snprintf(text, sizeof text, "%d", row + 1);
    draw_row_text(text, kRankX, row_y(row), light);
    const s32 digits = std::snprintf(text, sizeof text, "%d", high_scores.score[row]);
    draw_row_text(text, kScoreX + kRowAdvance * (kScoreDigits - digits), row_y(row), light);
    char name[HIGH_SCORE_NAME_LETTERS + 1] = {};
    const char* stored = high_scores.name[row] ? high_scores.name[row] : HIGH_SCORE_DEFAULT_NAME;
    for (s32 i = 0; i < HIGH_SCORE_NAME_LETTERS && stored[i]; ++i)
        name[i] = is_name_letter(stored[i]) ? stored[i] : ' ';
    draw_row_text(name, kNameX, row_y(row), light);
}

// The end marker after the name being entered; at its own position it blinks.
// Its word (END, FIN) gets the room it needs between the name and a score of
// seven digits: characters as wide as their advance, so that letters of
// either game's font keep a gap, where one letter's width made three read
// as one.
void draw_end_marker() {
    const bool at_marker = name_letter_index == kEndMarkerIndex;
    if (at_marker && !name_cursor_blink) return;
    const s32 light = at_marker ? kLit : kShaded;
    draw_sprite_text(message_text(kEndMarkerMessage), kEndMarkerX, row_y(edited_high_score), light, 15, 0, 15,
                     kEndMarkerWidth, 0, 0, kEndMarkerAdvance);
}

bool editing_a_row() { return name_entry_open && edited_high_score >= 0 && edited_high_score < HIGH_SCORES_SHOWN; }

}  // namespace

void Load_Hi_Scores() {
    Free_Hi_Scores();  // a second load must not strand the first one's names
    high_scores.loaded = 1;
    for (s32 i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        high_scores.score[i] = HIGH_SCORE_DEFAULT;
        high_scores.name[i] = static_cast<char*>(
            Game_Table(HIGH_SCORE_NAME_SIZE, "hi score name", "Not enough memory for hi_score_name"));
        std::memset(high_scores.name[i], 0, HIGH_SCORE_NAME_SIZE);
        std::strcpy(high_scores.name[i], HIGH_SCORE_DEFAULT_NAME);
    }
    u8 bytes[HIGH_SCORE_FILE_BYTES];
    size_t read = 0;
    file_unreadable = read_game_file(HIGH_SCORE_FILE, bytes, sizeof bytes, read,
                                     "the high scores are not saved over it") == GameFileRead::Unreadable;
    // Field by field: a short file gives what it holds, the rest keeps its default.
    for (size_t i = 0, at = 0; i < HIGH_SCORE_ENTRIES && at + 4 <= read; ++i, at += sizeof(HighScoreEntry)) {
        high_scores.score[i] = read_s32_le(bytes + at);
        if (at + sizeof(HighScoreEntry) > read) break;
        std::memcpy(high_scores.name[i], bytes + at + 4, HIGH_SCORE_NAME_LETTERS);
        high_scores.name[i][HIGH_SCORE_NAME_LETTERS] = '\0';
    }
}

bool Save_Hi_Scores() {
    if (!high_scores.loaded || file_unreadable) return false;
    u8 bytes[HIGH_SCORE_FILE_BYTES] = {};
    for (s32 i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        u8* record = bytes + i * sizeof(HighScoreEntry);
        write_s32_le(record, high_scores.score[i]);
        std::memcpy(record + 4, high_scores.name[i], HIGH_SCORE_NAME_LETTERS);  // the 0 after them is already there
    }
    return write_game_file(HIGH_SCORE_FILE, bytes, sizeof bytes, "Cant create hi_score file");
}

void Free_Hi_Scores() {
    if (!high_scores.loaded) return;
    high_scores.loaded = 0;
    for (char*& name : high_scores.name) Release_Game_Table(name);
}

void Draw_Hi_Scores() {
    draw_centred_text(message_text(kTitleMessage), 81, 2, 14, 14, kLit);
    for (s32 row = 0; row < HIGH_SCORES_SHOWN; ++row) draw_row(row);
    if (editing_a_row()) draw_end_marker();
}

void Draw_Name_Cursor() {
    if (!editing_a_row() || !name_cursor_blink) return;
    const s32 x = kNameX + kRowAdvance * name_letter_index;
    for (s32 y : {row_y(edited_high_score) - kCursorDistance, row_y(edited_high_score) + kCursorDistance})
        draw_row_text("-", x, y, kLit);
}

s32 High_Score_Rank(s32 score) {
    for (s32 row = 0; row < HIGH_SCORES_SHOWN; ++row)
        if (high_scores.score[row] < score) return row;
    return -1;
}

void Insert_High_Score(s32 rank, s32 score) {
    if (!high_scores.loaded || rank < 0 || rank >= HIGH_SCORE_ENTRIES) return;
    char* dropped = high_scores.name[HIGH_SCORE_ENTRIES - 1];  // its buffer serves the new row
    for (s32 row = HIGH_SCORE_ENTRIES - 1; row > rank; --row) {
        high_scores.score[row] = high_scores.score[row - 1];
        high_scores.name[row] = high_scores.name[row - 1];
    }
    high_scores.score[rank] = score;
    high_scores.name[rank] = dropped;
    std::memset(dropped, 0, HIGH_SCORE_NAME_SIZE);
    std::strcpy(dropped, HIGH_SCORE_DEFAULT_NAME);
}

char Next_Name_Letter(char letter, s32 step) {
    const s32 count = static_cast<s32>(std::strlen(NAME_LETTERS));
    const s32 index = is_name_letter(letter) ? static_cast<s32>(std::strchr(NAME_LETTERS, letter) - NAME_LETTERS) : 0;
    return NAME_LETTERS[((index + step) % count + count) % count];
}
