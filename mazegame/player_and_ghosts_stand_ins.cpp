// Stand-ins: the player stays on its start tile, the enemies stay home and
// the camera stays where the level start puts it.
#include "mazegame/player_and_ghosts_stand_ins.h"

#include "mazegame/maze_state.h"
#include "tile3d/renderer.h"
#include "tile3d/world_objects.h"

void Step_Speeds() {}

void Step_Enemies() {}

void Step_Pause_Keys() {}

void Step_Player() {
    maze_player.height = floor_height_at(maze_player.x, maze_player.z) + maze_player.jump_height;
    place_object(player_object, maze_player.x, maze_player.height, maze_player.z);
}

void Step_Collisions() {}

void Step_Camera() {}
