// Values of the game flow that the player's share of the maze step reads and
// writes: the pause and its key guard, the no-death flag, the extra-life
// banner, and the step's inputs as a demo records them.
#pragma once

#include "engine/types.h"

extern u8 game_paused;                 // the pause key stopped the steps; the step toggles it, the flow reads it
extern u8 no_death;                    // ghosts cannot kill the player; set by the flow in demos and by the hidden key
extern float key_repeat_guard;         // while above 0 the pause, Esc and menu keys are ignored; the step and the flow
extern double extra_life_banner_timer; // time the extra-life banner still shows; the step sets it, the overlay runs it down
extern u8 step_byte;                   // this step's direction and jump inputs as a demo records them; the step
