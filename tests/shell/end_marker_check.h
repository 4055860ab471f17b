// The name entry's end marker on the high-score page of either 3D game,
// measured on the game's own sprite font: the page during an entry on the
// first row (the name "WWW", the widest letters, and a score of seven
// digits), the entry on the marker, drawn with the marker lit and hidden.
#pragma once

#include <cstring>
#include <vector>

#include "shell/high_scores.h"
#include "shell/name_entry.h"
#include "shell/screen_sheets.h"
#include "tile3d/viewport.h"

// Measures the marker against the rest of its row and leaves `frame` holding
// the page with the marker lit (0 where nothing is drawn). The entry is
// closed again.
inline EndMarkerFit end_marker_on_page(std::vector<uint8_t>& frame) {
    Load_Hi_Scores();
    Insert_High_Score(0, 9999999);
    name_entry_open = 1;
    edited_high_score = 0;
    name_letter_index = HIGH_SCORE_NAME_LETTERS;
    name_cursor_blink = 0;
    std::strcpy(high_scores.name[0], "   ");
    const std::vector<bool> unnamed = drawn_pixels(frame, [] { Draw_Hi_Scores(); });
    std::strcpy(high_scores.name[0], "WWW");
    const std::vector<bool> page = drawn_pixels(frame, [] { Draw_Hi_Scores(); });
    name_cursor_blink = 1;
    const std::vector<bool> lit = drawn_pixels(frame, [] { Draw_Hi_Scores(); });
    std::vector<bool> marker(lit.size()), name(lit.size());
    for (size_t i = 0; i < lit.size(); ++i) {
        marker[i] = lit[i] && !page[i];
        name[i] = page[i] && !unnamed[i];
    }
    // The first row's characters stand 15 high from y = 23; the next row begins at 42.
    auto row = [](double y) { return static_cast<int>(y * viewport.focal_y / 100.0); };
    const EndMarkerFit fit = measure_end_marker(marker, name, page, viewport.max_x + 1, row(21), row(40));
    name_cursor_blink = 0;
    End_Name_Entry();
    return fit;
}
