// The maze game's levels. A level's layout is drawn as text in the content
// folder (levels/<name>.txt): comment lines begin with ';', then one line
// per row of cells, nearest row last, one character per cell:
//     %  outer rim block          #  inner block (a low wall)
//     .  floor with a pellet      o  floor with a power pellet
//     (blank) bare floor          -  ghost house door
//     H  ghost house floor        g  ghost house floor where a ghost starts
//     G  the enemy start (tile 199), where a ghost starts too
//     P  the player start (tile 198)
// The generator turns it into the level's definition and map and writes
// them with every picture, the palette, the editor font and the colour
// tables they use:
//     DATA\<picture>.PCX, DATA\GAME.PAL, DATA\FONT.DAT, DATA\TRANSP.TAB,
//     LEVEL\W01L01.DEF and LEVEL\W01L01.MAP (the typical level).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "generator_main.h"
#include "level_def_writer.h"
#include "level_map_writer.h"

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
constexpr const char* kTypicalLayout = "levels/typical.txt";
constexpr const char* kTypicalLevelDefinition = "LEVEL\\W01L01.DEF";
constexpr const char* kTypicalLevelMap = "LEVEL\\W01L01.MAP";

struct MazeLayout {
    std::vector<std::string> rows;  // all of one length
};

// False with the reason when the text is not a rectangle of known
// characters with exactly one player start and one enemy start.
bool parse_maze_layout(const std::string& text, MazeLayout& layout, std::string& error);

struct MazeLevel {
    LevelDefinition definition;
    LevelMapFile map;
};

MazeLevel build_maze_level(const MazeLayout& layout);

// The cells (column, row) of the ghost house where ghosts start, the enemy
// start first, then the others in reading order.
std::vector<std::array<int, 2>> ghost_start_cells(const MazeLayout& layout);

// Writes the pictures, palette, font and colour tables into `output`\DATA.
bool write_maze_art(const std::string& output);

// Reads the typical layout from the content folder and writes its level
// with everything it uses. Failures are reported on stderr, naming `program`.
bool write_mazegame_levels(const char* program, const GeneratorFolders& folders);
