// A large maze level for the step's benchmark, built with the maze game's
// level generator: 100 x 100 cells, a lattice of corridors every fourth row
// and column with 900 pellets spread evenly along them (four of them power
// pellets, in the corners), the ghost house in the middle, and a pool of
// 199 water cells across the lattice, one cell short of the game's table,
// whose surface the step moves every step.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include "mazegame_levels.h"

namespace maze_big_level {

constexpr int kSide = 100;
constexpr int kPellets = 900;
constexpr int kWaterCells = 199;
constexpr int kPoolTop = 20, kPoolLeft = 40, kPoolRows = 10, kPoolColumns = 20;  // one cell short of 200
constexpr int kHouseTop = 50, kHouseLeft = 47;
constexpr const char* kDefinition = "LEVEL\\BIG100.DEF";
constexpr const char* kMap = "LEVEL\\BIG100.MAP";

inline bool InPool(int row, int column) {
    const int r = row - kPoolTop, c = column - kPoolLeft;
    return r >= 0 && r < kPoolRows && c >= 0 && c < kPoolColumns && r * kPoolColumns + c < kWaterCells;
}

// The layout as the level files' text draws it.
inline std::string Layout() {
    std::string rows[kSide];
    for (int r = 0; r < kSide; ++r) {
        rows[r].assign(kSide, '#');
        for (int c = 0; c < kSide; ++c) {
            if (r == 0 || c == 0 || r == kSide - 1 || c == kSide - 1) rows[r][c] = '%';
            else if (r % 4 == 1 || c % 4 == 1) rows[r][c] = '.';
            if (InPool(r, c)) rows[r][c] = '~';
        }
    }
    static const char* const kHouse[] = {"##--##", "#HHHH#", "#gGgg#", "#HHHH#", "######"};
    for (int r = 0; r < 5; ++r) rows[kHouseTop + r].replace(kHouseLeft, 6, kHouse[r]);
    rows[kSide - 3][kSide / 2 - 1] = 'P';
    for (const int r : {1, kSide - 3})
        for (const int c : {1, kSide - 3}) rows[r][c] = 'o';
    // Thin the corridors' pellets to kPellets with the power pellets, spread evenly.
    const int small_pellets = kPellets - 4;
    int corridors = 0;
    for (const std::string& row : rows) corridors += static_cast<int>(std::count(row.begin(), row.end(), '.'));
    int seen = 0;
    for (std::string& row : rows)
        for (char& cell : row) {
            if (cell != '.') continue;
            const bool keep = seen * small_pellets / corridors != (seen + 1) * small_pellets / corridors;
            ++seen;
            if (!keep) cell = ' ';
        }
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// Writes the level's definition and map, with the pictures, palette, font
// and colour tables it uses, into `folder`; false with the reason.
inline bool Write(const std::string& folder, std::string& error) {
    MazeLayout layout;
    if (!parse_maze_layout(Layout(), layout, error)) return false;
    const MazeLevel level = build_maze_level(layout);
    std::error_code made;
    std::filesystem::create_directories(folder + "/LEVEL", made);
    if (made || !write_maze_art(folder) || !save_def_file(folder + "/LEVEL/BIG100.DEF", level.definition) ||
        !save_map_file(folder + "/LEVEL/BIG100.MAP", level.map)) {
        error = "cannot write the level into " + folder;
        return false;
    }
    return true;
}

}  // namespace maze_big_level
