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
