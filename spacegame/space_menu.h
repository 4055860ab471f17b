// The space game's in-game menu: its pages, the selection on them, what each
// entry does and how the open page is drawn over the frame. It opens with
// Esc (any key in the attract mode) or at the end of a game, over a game,
// which it pauses, or over the attract mode, which plays on behind it. The
// overlay calls Game_Menu once per frame while it is open.
#pragma once

#include "engine/types.h"
#include "shell/menu_lines.h"

// The space game's own pages besides the shared ones.
enum : u8 {
    MENU_GAME_OPTIONS = 4,  // Stars and Planets
    MENU_SOUND_VIDEO = 6,
};

extern u8 menu_page;           // MENU_*; the menu and the overlay (back to the main page)
extern s32 menu_selection;     // the chosen line of the page; the menu
extern float menu_idle_timer;  // ticks until the attract mode's menu closes by itself; the flow sets it on opening

// One frame of the open menu: the page drawn, then its keys handled. `ticks`
// is the frame's tick count plus one.
void Game_Menu(float ticks);
// A game on level 1 in place of the attract mode: three lives, three jumps,
// the first weapon, nothing paused, the menu closed.
void New_Game();
