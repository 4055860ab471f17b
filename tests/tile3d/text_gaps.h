// How far apart a line of sprite text keeps its characters: the widest run
// of blank columns inside what a drawing wrote, for checks that a narrow
// sign does not open a gap in a word.
#pragma once

#include <cstdint>
#include <vector>

// The widest run of columns of `frame` (width x height) holding no colour
// but 0, between the first and the last column that holds one.
inline int widest_blank_run(const std::vector<uint8_t>& frame, int width, int height) {
    int widest = 0, run = 0;
    bool started = false;
    for (int x = 0; x < width; ++x) {
        bool drawn = false;
        for (int y = 0; y < height && !drawn; ++y) drawn = frame[static_cast<size_t>(y) * width + x] != 0;
        if (!drawn) {
            run += started;
            continue;
        }
        if (run > widest) widest = run;
        run = 0;
        started = true;
    }
    return widest;
}
