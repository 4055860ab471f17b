// Shared by the tests that draw what a player reads over the 3D games'
// views (menus, status bars, attract-mode texts) into contact sheets: the
// languages, a menu page as the player finds it, the frame sizes, and the
// pixels a drawing writes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/types.h"

// The games' language codes, as their messages files are named.
inline const char* const kSheetLanguages[] = {"ENG", "FRE", "SPA"};

// A menu page over the attract mode or over a paused game.
struct ShownPage {
    const char* name;
    bool attract;
    u8 page;
    s32 selection;
};

struct FrameSize {
    int width, height;
};
constexpr FrameSize kSmallFrame = {320, 200}, kLargeFrame = {640, 480};

// The pixels of `frame` that `paint` writes once it is cleared to 0.
template <class Paint>
std::vector<bool> drawn_pixels(std::vector<uint8_t>& frame, Paint&& paint) {
    std::fill(frame.begin(), frame.end(), 0);
    paint();
    std::vector<bool> mask(frame.size());
    for (size_t i = 0; i < frame.size(); ++i) mask[i] = frame[i] != 0;
    return mask;
}

// Pixels both masks hold.
inline int pixels_in_both(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) both += a[i] && b[i];
    return both;
}

// Where the name entry's end marker lies on its row: drawn alone (`marker`,
// the row's band of frame rows) beside the name it follows (`name`) and the
// rest of the page (`page`, the name included).
struct EndMarkerFit {
    int letters = 0;            // runs of inked columns: one per letter when none touch
    int left = -1, right = -1;  // its inked columns
    bool clear = false;         // no other ink of the row within a column of it
    double room = 0;            // its columns per letter over the name's: below 1 it is drawn narrower
};

inline EndMarkerFit measure_end_marker(const std::vector<bool>& marker, const std::vector<bool>& name,
                                       const std::vector<bool>& page, int width, int top, int bottom) {
    auto column_inked = [&](const std::vector<bool>& mask, int x) {
        for (int y = top; y < bottom; ++y)
            if (mask[static_cast<size_t>(y) * width + x]) return true;
        return false;
    };
    EndMarkerFit fit;
    bool in_letter = false;
    int name_left = -1, name_right = -1;
    for (int x = 0; x < width; ++x) {
        const bool inked = column_inked(marker, x);
        if (inked && !in_letter) ++fit.letters;
        if (inked) fit.right = x, fit.left = fit.left < 0 ? x : fit.left;
        in_letter = inked;
        if (column_inked(name, x)) name_right = x, name_left = name_left < 0 ? x : name_left;
    }
    fit.clear = fit.left >= 0;
    for (int x = std::max(fit.left - 1, 0); fit.clear && x <= std::min(fit.right + 1, width - 1); ++x)
        fit.clear = !column_inked(page, x);
    if (fit.letters > 0 && name_left >= 0)
        fit.room = (fit.right - fit.left + 1.0) / fit.letters / ((name_right - name_left + 1.0) / 3);
    return fit;
}
