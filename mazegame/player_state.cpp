/*
 * Holds the pause, banner and step-input values, starting at zero.
 */
#include "mazegame/player_state.h"

u8 game_paused = 0;
u8 no_death = 0;
float key_repeat_guard = 0.0f;
double extra_life_banner_timer = 0.0;
u8 step_byte = 0;
