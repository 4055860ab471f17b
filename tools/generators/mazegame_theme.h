// The look of the maze game's worlds: each world's floor and wall pictures,
// its panorama and the tiles its levels are built of. Every world defines
// the same tile numbers, so a level's layout means the same in any world and
// only the pictures differ; the hub has a look of its own.
#pragma once

#include <string>
#include <vector>

#include "level_def_writer.h"
#include "mazegame_art.h"
#include "mazegame_panoramas.h"

constexpr int kMazeWorldThemes = 3;   // themes 0..2: the worlds
constexpr int kHubTheme = 3;          // the world-selection hub
constexpr int kTitleTheme = 4;        // the still picture's level

// The tiles every theme defines. The game gives meaning to 80 and above;
// below 80 the tiles are plain floors and walls.
enum MazeThemeTile : int {
    kFloorTile = 1,        // a corridor
    kBlockTile = 2,        // an inner wall block
    kHouseTile = 3,        // the ghost house's floor
    kHouseDoorTile = 4,    // the ghost house's door
    kRimTile = 5,          // the outer rim
    kLightTile = 80,       // a dark floor the player lights up
    kGlueTile = 100,       // slows the player
    kDeadlyTile = 105,     // kills the player
    kLampTile = 110,       // lights the floor around it
    kArrowUpTile = 115,    // pushes toward -z (the top row); each arrow group of five ends in two hard ones
    kArrowDownTile = 120,  // toward +z
    kArrowLeftTile = 125,  // toward -x
    kArrowRightTile = 130, // toward +x
    kBounceTile = 135,     // throws the player up
    kDoorTile = 140,       // + kind 0..4: opens when the kind's key is eaten
    kPortalTile = 150,     // + 2 x (world - 1): a portal's edge; + 1 its entry
    kWaterTile = 180,      // water that waves
    kFreeTurnTile = 190,   // the player may turn anywhere on it
    kPlayerStartTile = 198,
    kEnemyStartTile = 199,
};

struct MazeTheme {
    std::vector<MazePicture> floors;  // kMazeFloorSize squared, written as DATA\<name>.PCX
    std::vector<MazePicture> walls;   // kMazeWallWidth x kMazeWallHeight
    MazePicture panorama;
    // The '@j' scales in percent: the title's picture is shown whole at 100,
    // the worlds' panoramas (480 x 300) scroll at 150.
    int panorama_scale = 150;
    std::vector<DefAnimation> bitmap_animations;  // over the floor and wall pictures (water, lamps)
    std::vector<DefTile> tiles;       // one per MazeThemeTile (each door kind, portal and arrow variant)
};

// The title theme's panorama, TITLE_SKY: the game's name over the beetle
// fleeing the ghosts.
MazePicture maze_title_picture();

// Theme 0..2 (the worlds), kHubTheme or kTitleTheme. Picture names are
// unique across themes, so all themes' pictures can lie in one DATA folder.
MazeTheme maze_theme(int theme);
