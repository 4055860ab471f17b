// The maze game's levels. Each is a layout (mazegame_layout.h: the text
// format and its characters) made into a level definition and map in the
// look of its world (mazegame_theme.h). The first level of each world, the
// hub and the still picture's level are drawn by hand in the content
// folder's levels/*.txt; the other levels come from the maze generator
// (mazegame_maze_builder.h) on the plans of mazegame_level_plans.h.
// The generator writes every level with every picture, the palette, the
// editor font and the colour tables they use:
//     DATA\<picture>.PCX, DATA\GAME.PAL, DATA\FONT.DAT, DATA\TRANSP.TAB,
//     LEVEL\W01L01.DEF/.MAP .. LEVEL\W03L24.DEF/.MAP (W<world>L<level>),
//     LEVEL\WMENU.DEF/.MAP (the hub) and LEVEL\TITLE.DEF/.MAP.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "generator_main.h"
#include "level_def_writer.h"
#include "level_map_writer.h"
#include "mazegame_layout.h"

// World units per cell. The game's speeds and heights are in world units
// and its camera stays 200 units behind the player, while the view holds 15
// rows and darkens the rows beyond the 8th: with cells of 25 the player
// always stands in the 8th row, in full light, with 7 rows of maze in view
// ahead, and runs nearly 5 cells a second at the usual speed.
constexpr int kMazeCell = 25;
// The camera's eye is about 37 units over the player's feet, so a wall
// just in front of a 20-unit player hides nearly its own height of it.
constexpr int kMazeBlockHeight = 8;   // inner walls: most of the player shows over them
constexpr int kMazeRimHeight = 10;    // the rim: half the player shows over it
constexpr int kMazeCeiling = 256;     // the upper surface of open cells
constexpr int kMazeDoorStep = 50;     // how far a door stands over (or lies under) the floor
// Deep water's crest lies this far under the floor: its waves fall from
// there and never meet the floor. Shallow water rests level with the floor,
// so its crest meets it for a moment now and then.
constexpr int kMazeWaterDepth = 2;

struct MazeLevel {
    LevelDefinition definition;
    LevelMapFile map;
};

// The level of `layout` in the look of `theme` (mazegame_theme.h). A layout
// with light tiles is a dark level: its other cells are dimmed as well.
MazeLevel build_maze_level(const MazeLayout& layout, int theme = 0);

// LEVEL\<stem>: "W01L01" for world 1's first level.
std::string maze_level_stem(int world, int level);

// Writes the pictures of every theme, the sprites, palette, font and colour
// tables into `output`\DATA.
bool write_maze_art(const std::string& output);

// Writes every level with everything it uses. Failures are reported on
// stderr, naming `program`.
bool write_mazegame_levels(const char* program, const GeneratorFolders& folders);
