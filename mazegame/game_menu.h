// The maze game's in-game menu: its pages, the selection on them, what each
// entry does and how the open page is drawn over the frame. The menu opens
// with Esc (or any key during a demo) both in a game, which waits paused
// behind it, and in the attract mode, whose demo goes on behind it. The
// overlay calls Game_Menu once per frame while it is open.
#pragma once

#include "engine/types.h"
#include "shell/menu_lines.h"

// The maze game's own pages besides the shared ones.
enum : u8 {
    MENU_LOAD = 4,
    MENU_SAVE = 5,
    MENU_OPTIONS = 6,
};

extern u8 menu_open;          // the menu shows; the game flow opens it, the menu closes it
extern u8 menu_page;          // MENU_*; the menu and the game flow (back to the main page)
extern s32 menu_selection;    // the chosen line of the page; the menu
extern float menu_idle_timer; // ticks until the attract mode's menu closes by itself; the flow sets it on opening

// One frame of the open menu: the page drawn, then its keys handled. `ticks`
// is the frame's tick count plus one.
void Game_Menu(float ticks);

// The open page writes from the top of the screen to the bottom (the save
// and load pages' ten slots), where the status bar lies: the bar gives way.
bool Menu_Fills_Screen();
