// The level tests' player and enemies, idle, so that a test of the level's
// own share of the maze step sees only that share: the player stays where
// the test puts it, on the floor plus its jump, and the enemies stay home.
#include "mazegame/ghosts.h"
#include "mazegame/maze_state.h"
#include "mazegame/maze_camera.h"
#include "mazegame/player.h"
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
