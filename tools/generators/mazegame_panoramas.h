// The pictures behind the maze game's levels: each world's panorama, which
// scrolls behind the maze, and the title picture the attract mode shows
// whole. The worlds' horizon lies where the game's camera sees it over the
// maze's far rows; below it the land goes on for cameras that rise.
#pragma once

#include "canvas8.h"

constexpr int kPanoramaWidth = 480;  // 150 % of a 320 x 200 screen
constexpr int kPanoramaHeight = 300;
constexpr int kTitleWidth = 320;     // the title: the screen, shown whole
constexpr int kTitleHeight = 200;

enum class MazeSky {
    Dusk,    // a sunset over green hills
    Cavern,  // a warm glow between rock pillars, crystals on the ground
    Night,   // domed vaults under the moon
    Plaza,   // the hub's wall with a gate per world
};

Canvas8 maze_sky(MazeSky sky);
// The game's name over a night sky, the beetle fleeing the ghosts out of a burrow.
Canvas8 maze_title_canvas();
// The same without the name: the attract mode's still picture, over which
// the game draws the name itself where no menu page fills the screen.
Canvas8 maze_title_scene();
// The name alone, cut to its drawn pixels; (x, y) its top left on the picture.
Canvas8 maze_title_name(int& x, int& y);
