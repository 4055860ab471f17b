// The maze game's in-game menu: its pages, the selection on them, what each
// entry does and how the open page is drawn over the frame. The menu opens
// with Esc (or any key during a demo) both in a game, which waits paused
// behind it, and in the attract mode, whose demo goes on behind it. The
// overlay calls Game_Menu once per frame while it is open.
#pragma once

#include <cstddef>

#include "engine/types.h"

enum : u8 {
    MENU_MAIN = 0,
    MENU_QUIT = 1,
    MENU_HIGH_SCORES = 2,
    MENU_ABANDON = 3,
    MENU_LOAD = 4,
    MENU_SAVE = 5,
    MENU_OPTIONS = 6,
};

constexpr s32 MENU_LINES = 6;                       // text lines of a page
constexpr float MENU_IDLE_TIME = 1000.0f;           // ticks without input that close the attract mode's menu
constexpr float MENU_ESC_GUARD = 24.0f;             // key repeat guard after Esc
constexpr float MENU_KEY_GUARD = 8.0f;              // after a choice or a move
constexpr s32 MENU_VOLUME_STEP = 10;                // percent per volume step
constexpr s32 MENU_VOLUME_MAX = 100;
constexpr s32 MENU_LINE_SIZE = 1000;                // a shown line, its NUL included
constexpr const char* HUB_LEVEL_DEFINITION = "LEVEL\\WMENU.DEF";  // the world-selection hub's level

extern u8 menu_open;          // the menu shows; the game flow opens it, the menu closes it
extern u8 menu_page;          // MENU_*; the menu and the game flow (back to the main page)
extern s32 menu_selection;    // the chosen line of the page; the menu
extern float menu_idle_timer; // ticks until the attract mode's menu closes by itself; the flow sets it on opening

// One frame of the open menu: the page drawn, then its keys handled. `ticks`
// is the frame's tick count plus one.
void Game_Menu(float ticks);

// Whether any key of the key table is pressed this frame: the attract mode
// takes any key as Esc, and as a sign that someone is still there.
bool Any_Key_Pressed();

// The line a volume shows: `off_text` at volume 0, else a copy of `bar_text`
// with one '-' of its bar, counted from the first, turned into '*' (volume 10
// the first, 100 the tenth). Volumes are taken within 0..100; a bar text
// without a '-' ends the program with `missing`. Missing texts are "".
void Menu_Volume_Line(char* line, size_t size, const char* bar_text, const char* off_text, s32 volume,
                      const char* missing);
// The next volume step above `volume` (at most 100) and below it (at least
// 0): steps are multiples of 10, so an odd volume from a settings file lands
// on one.
s32 Volume_Step_Up(s32 volume);
s32 Volume_Step_Down(s32 volume);

// Where a menu line of `length` characters goes: the character width (from
// `width`, narrowed until the line without its first character fits the
// menu's room), its advance, its first character's x and the cursor's x.
struct MenuLineLayout {
    s32 width, advance, x, cursor_x;
};
MenuLineLayout Menu_Line_Layout(s32 length, s32 width);
