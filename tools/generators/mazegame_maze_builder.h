// The maze generator: classic pellet mazes, mirrored left to right, drawn
// as layouts in the characters of mazegame_levels.h. A maze is a grid of
// crossings (nodes, at odd columns and rows) joined by one-cell corridors,
// walls between them one cell thick, with the ghost house in the middle
// ringed by a bare corridor and the player's start below it. The same plan
// always gives the same maze: every choice comes from the plan's seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class MazeShape {
    Rectangle,
    CutCorners,   // the four corners cut off diagonally
    Cross,        // a rectangle missing its four corner blocks
    Waist,        // narrower across the middle rows
    Islands,      // a closed block left and right of the middle (pools where the world has water)
};

struct MazePlan {
    uint32_t seed = 1;
    int node_columns = 9;  // crossings across, odd, at least 7
    int node_rows = 10;    // crossings down, at least 7
    MazeShape shape = MazeShape::Rectangle;
    int power_pellets = 4;  // 0, 2 or 4, in the corners
    int loops = 10;         // percent of the remaining walls between crossings opened
    // Tiles strewn over the maze, each count per half (mirrored).
    int bounces = 0;
    int glues = 0;
    int soft_arrows = 0;
    int hard_arrows = 0;
    int deadly = 0;
    int lamps = 0;
    int free_turns = 0;
    // Door kinds (0..4) that each close a pair of vaults in the corners; the
    // first kind's key lies in the open maze, each later kind's key in the
    // vaults of the kind before it.
    std::vector<int> door_kinds;
    bool water = false;  // cells outside the shape become pools beside the corridors (at most 199)
    bool shallow_water = false;  // the pools rest level with the floor: crossable at the wave's crest
    bool dark = false;   // pellets on light tiles, bare floors dark too
};

// The layout's rows: the maze, then the rim's rows in front of it.
std::vector<std::string> build_maze_rows(const MazePlan& plan);

// The rows of rim in front of every maze, so that the camera's near rows
// are never empty.
constexpr int kMazeRimRowsInFront = 8;
