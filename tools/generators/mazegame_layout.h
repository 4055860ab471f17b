// A maze level's layout drawn as text, as the content folder's levels/*.txt
// hold them: lines beginning with ';' are comments, then one line per row
// of cells, the nearest row last, one character per cell:
//     %  outer rim block              #  inner block (a low wall)
//     .  floor with a pellet          o  floor with a power pellet
//     (blank) bare floor              ~  water, sunk below the floor
//     =  shallow water, level with the floor at rest: its wave's crest
//        meets the floor now and then, and only then can it be crossed
//     -  ghost house door             H  ghost house floor
//     g  ghost house floor where a ghost starts
//     G  the enemy start (tile 199), where a ghost starts too
//     P  the player start (tile 198)
//     0..4  a door of kind 0..4 (0..2 stand 50 over the floor and sink,
//           3 and 4 lie 50 under it and rise, once the kind's key is eaten)
//     a..e  floor with the key of door kind 0..4
//     ^ v < >  soft arrows pushing toward the top, the bottom, the left, the right
//     N S W E  hard arrows, the same four ways (they cannot be walked against)
//     :  glue with a pellet (no jumping from it)
//     *  bounce (throws the player up)
//     !  deadly floor (jump over it)
//     i  lamp with a pellet (lit while the player stands on it)
//     ,  light tile with a pellet (dark until the player has walked on it)
//     _  bare light tile
//     +  free turn with a pellet
//     X Y Z  the edge of the hub's portal to world 1, 2, 3; x y z its entry
#pragma once

#include <string>
#include <vector>

struct MazeLayout {
    std::vector<std::string> rows;  // all of one length
};

// What a layout character makes of its cell.
enum class MazeSurface { Floor, Block, Rim, Water, ShallowWater, RaisedDoor, SunkenDoor };
struct MazeCellKind {
    char character;
    int tile;             // a MazeThemeTile
    MazeSurface surface;
    int sprite;           // the object lying on the floor: 1 pellet, 10 power pellet, 20..24 key; 0 none
};

// The kind of a layout character, or nullptr when it has none.
const MazeCellKind* maze_cell_kind(char c);

// False with the reason when the text is not a rectangle of known
// characters with exactly one player start and one enemy start, within the
// game's limits: at most 32767 cells, 199 water cells and 6 doors of a
// kind, and one key for each kind of door used.
bool parse_maze_layout(const std::string& text, MazeLayout& layout, std::string& error);
// The same checks on rows already read.
bool check_maze_layout(const std::vector<std::string>& rows, std::string& error);

// True when a player can finish the layout: every pellet, power pellet and
// key is within reach of the start without stepping on a deadly tile or into
// water, doors
// opening as keys are reached, and from every cell reached the way back to
// the start stays open (hard arrows go one way only).
bool layout_completable(const std::vector<std::string>& rows);
