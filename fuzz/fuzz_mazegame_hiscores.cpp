// Any bytes as the high-score table, "data\hi_score.dat". Every name loads
// as at most three characters; the page is drawn with the name entry's
// state taken from the input; a score is entered where it ranks and the
// table saved: ten records whose names end in 0, the scores as the table
// holds them. Loads and frees must give every block back.
#include <cstdint>
#include <cstring>

#include "fuzz_mazegame_screens.h"
#include "shell/game_files.h"
#include "shell/high_scores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const s32 held = fuzz_shell_begin(data, size, {"data/hi_score.dat"});
    Load_Hi_Scores();
    for (char* name : high_scores.name)
        if (std::strlen(name) > HIGH_SCORE_NAME_LETTERS) __builtin_trap();

    const uint8_t state = size ? data[size - 1] : 0;
    name_entry_open = state & 1;
    edited_high_score = (state >> 1) % (HIGH_SCORES_SHOWN + 1) - 1;
    name_letter_index = (state >> 4) % (HIGH_SCORE_NAME_LETTERS + 1);
    name_cursor_blink = state >> 7;
    std::vector<uint8_t> frame;
    try {
        maze_screens::begin(frame);
        Draw_Hi_Scores();
        Draw_Name_Cursor();
        maze_screens::end(frame);
    } catch (const FatalEnd&) {
        __builtin_trap();  // the page has every sprite it draws
    }

    const s32 score = size >= 4 ? read_s32_le(data + size - 4) : 0;
    const s32 rank = High_Score_Rank(score);
    if (rank >= 0) Insert_High_Score(rank, score);
    if (!Save_Hi_Scores()) __builtin_trap();
    const std::vector<uint8_t> file = maze_screens::written("data/hi_score.dat");
    if (file.size() != HIGH_SCORE_FILE_BYTES) __builtin_trap();
    for (s32 i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        const uint8_t* record = file.data() + i * sizeof(HighScoreEntry);
        if (read_s32_le(record) != high_scores.score[i] || record[7] != 0) __builtin_trap();
        if (std::strncmp(reinterpret_cast<const char*>(record + 4), high_scores.name[i], 3) != 0) __builtin_trap();
    }

    Free_Hi_Scores();
    name_entry_open = 0;
    edited_high_score = -1;
    fuzz_shell_end(held);
    return 0;
}
