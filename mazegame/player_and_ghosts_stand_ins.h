// Temporary stand-ins for the player's and the ghosts' shares of the maze
// step, called by Maze_Step in its order; the helper building the player,
// the ghosts and the fruit replaces them with the real routines.
#pragma once

// Player and ghost speeds for this step.
void Step_Speeds();
// Ghosts and fruits choose their way and move.
void Step_Enemies();
// The pause and cheat keys.
void Step_Pause_Keys();
// Input, jumps, extra lives, turning and eating, arrows, movement, view keys
// and the player's object.
void Step_Player();
// The enemies' objects placed, their collisions with the player, then the
// start of a death.
void Step_Collisions();
// The camera's offsets approach their targets.
void Step_Camera();
