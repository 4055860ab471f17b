// What the space game writes over its scene each frame: the status bar, the
// level banner, the pause text, the attract mode's texts and logo, the game
// over with its countdown and the high-score name entry, the extra-life
// banner and the open menu; and the move to the next attract entry once a
// demo or still picture has ended. The main loop calls Game_Overlay after
// drawing the scene; `ticks` is the frame's 10 ms tick count plus one.
#pragma once

#include "engine/types.h"

constexpr float GAME_OVER_TIME = 150.0f;  // ticks of "GAME OVER" before the name entry or the attract mode
constexpr const char* HIGH_SCORE_SONG = "SND\\HISCORE.S3M";

// A layout sprite of the scene at its own place (p4, p5) and size; false,
// drawing nothing, when the scene does not define it.
bool Draw_Layout_Sprite(s16 sprite);
// The score, the jumps left, the lives and the weapon's icon with its ammo.
// A scene without the score, jumps or lives word ends the program.
void Draw_Status_Bar();
// The frame's texts, countdowns and transitions, in their order.
void Game_Overlay(float ticks);

