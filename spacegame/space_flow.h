// The space game's frame-level control, run once per frame after the frame
// is shown and before the logic steps: a lost life turned into the next
// fly-in or the game over, the key repeat guard, and Esc (any key in the
// attract mode) opening the menu. The overlay runs the game over's
// countdown and the name entry, the step the level end and the death.
#pragma once

#include "engine/types.h"

// `ticks` is the frame's 10 ms tick count plus one.
void Game_Flow(float ticks);
