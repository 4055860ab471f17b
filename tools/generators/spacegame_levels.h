// The space game's waves: content levels.txt -> DATA\LEVELS.TXT, CR LF
// lines (the game's line reader ends a line at CR only). Notes (';' first)
// are left out; every other line is written as it stands, after the waves
// are checked against what the game accepts: nine key lines per wave in
// order, a formation of 1 or 2, a speed, interval and chance the rules can
// run on, bomb kinds the game knows, enemy lines of their formation's
// lengths in letters and blanks, 20 to 48 waves.
#pragma once

#include <string>
#include <vector>

#include "generator_main.h"

inline constexpr const char* kSpaceLevelsFile = "DATA\\LEVELS.TXT";
inline constexpr int kSpaceFewestLevels = 20;  // a campaign, not a taster
inline constexpr int kSpaceMostLevels = 48;    // the game's table ends after the 48th

// Checks the lines of a levels file (without notes); the waves found, or -1
// with `what` is wrong and `bad_line`, the index in `lines` where (or
// lines.size() for the file as a whole).
int count_space_levels(const std::vector<std::string>& lines, size_t& bad_line, std::string& what);

bool write_spacegame_levels(const char* program, const GeneratorFolders& folders);
