#include "mazegame/attract_mode.h"

#include "mazegame/level_setup.h"
#include "mazegame/maze_shell.h"
#include "tile3d/renderer.h"

s32 playlist_index = 0;
u8 first_demo = 1;

// Stand-in until the playlist is read: a game on the first level of the
// first world, set up for the frame start-up gave.
void Demo_Init() {
    if (level_loaded) return;
    game_progress = GameProgress{};
    set_3d_viewport(game_max_y, game_max_x);
    change_level(1, 1);
}
