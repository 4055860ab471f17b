/*
 * Edits a new high score's name in place, in its row of the loaded table. Start_Name_Entry must
 * succeed before Name_Entry_Keys does anything, and End_Name_Entry closes the entry whether or not
 * a score ranked. Letters change only the table in memory until the last confirmation calls
 * Save_Hi_Scores, so ending earlier drops them.
 */
#include "shell/name_entry.h"

#include "shell/game_data.h"
#include "shell/high_scores.h"
#include "shell/key_repeat.h"
#include "tile3d/shell_hooks.h"

float name_cursor_timer = NAME_CURSOR_BLINK;

namespace {

constexpr u8 kScanReturn = 0x1C, kScanSpace = 0x39;
constexpr u8 kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D;
constexpr s32 kNameEnd = HIGH_SCORE_NAME_LETTERS;  // the letter index after the name: confirming there ends it

// Callers make sure name_letter_index is below kNameEnd, as it indexes the name directly.
void change_letter(s32 step, float& guard, const NameEntrySounds& sounds) {
    Key_Repeat_Taken();
    play_sound_hook(sounds.letter);
    char* name = high_scores.name[edited_high_score];
    name[name_letter_index] = Next_Name_Letter(name[name_letter_index], step);
    guard = NAME_LETTER_GUARD;
}

void move_along(s32 step, float& guard, const NameEntrySounds& sounds) {
    Key_Repeat_Taken();
    play_sound_hook(sounds.move);
    name_letter_index += step;
    guard = NAME_MOVE_GUARD;
}

}  // namespace

bool Start_Name_Entry(s32 score) {
    Load_Hi_Scores();
    const s32 rank = High_Score_Rank(score);
    if (rank < 0) return false;
    Insert_High_Score(rank, score);
    edited_high_score = rank;
    name_entry_open = 1;
    name_letter_index = 0;
    return true;
}

bool Name_Entry_Keys(float& guard, const NameEntrySounds& sounds) {
    if (!name_entry_open || !high_scores.loaded || edited_high_score < 0 || edited_high_score >= HIGH_SCORE_ENTRIES)
        return false;
    const bool on_letter = name_letter_index < kNameEnd;
    if (Key_Repeat_Due(kScanUp) && on_letter) {
        change_letter(1, guard, sounds);
    } else if (Key_Repeat_Due(kScanDown) && on_letter) {
        change_letter(-1, guard, sounds);
    } else if (Key_Repeat_Due(kScanSpace) || Key_Repeat_Due(kScanReturn)) {
        Key_Repeat_Taken();
        play_sound_hook(sounds.move);
        guard = NAME_CONFIRM_GUARD;
        // Confirming the last letter only brings the index to kNameEnd, where Left can still go
        // back; one more confirmation passes it and saves.
        if (++name_letter_index > kNameEnd) {
            Save_Hi_Scores();
            return true;
        }
    } else if (Key_Repeat_Due(kScanLeft) && name_letter_index > 0) {
        move_along(-1, guard, sounds);
    } else if (Key_Repeat_Due(kScanRight) && on_letter) {
        move_along(1, guard, sounds);
    }
    return false;
}

void Run_Name_Cursor(float ticks) {
    name_cursor_timer -= ticks;
    // A timer outside its range counts as run out. At 4 ticks a frame it goes 10, 6, 2, -2 and
    // restarts at 10: the overshoot is dropped, so a long frame blinks once.
    if (name_cursor_timer > 0.0f && name_cursor_timer <= NAME_CURSOR_BLINK) return;
    name_cursor_timer = NAME_CURSOR_BLINK;
    name_cursor_blink = !name_cursor_blink;
}

void End_Name_Entry() {
    edited_high_score = -1;
    name_entry_open = 0;
    Free_Hi_Scores();
}
