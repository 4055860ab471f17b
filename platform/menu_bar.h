// The menu bar the layer draws, and how the player works it.
//
// Windowed, the strip stays above the client area; in full screen it shows,
// over the picture, only while the menu is open. A click on a strip item
// opens its menu; Alt (pressed and released alone) or F10 highlights the
// first item of the bar. While open, the menu takes all keyboard and mouse
// input of its window: the arrow keys move through the bar and the menus,
// Return or a click chooses, a letter chooses the item it underlines, Esc
// closes a submenu or the menu, and a click outside closes it.
//
// Opening sends WM_ENTERMENULOOP; choosing an item sends WM_EXITMENULOOP,
// then posts WM_COMMAND with the item's id; closing without a choice sends
// WM_EXITMENULOOP alone. Greyed items are shown but cannot be chosen.
//
// Main thread only; one menu is open at a time.
#pragma once

#include "host.h"
#include "menus.h"
#include "ui_canvas.h"

namespace menu_bar {

// How the window is shown now: whether the strip is above its client area,
// and whether the picture fills the screen.
struct Placement {
    bool strip;
    bool fullscreen;
};

// Draws the window's strip (shown, or open in full screen) and its open
// menus onto the picture of the whole window.
void draw(HWND hwnd, ui_canvas::Canvas& canvas, Placement placement);

// One input event of the window; for mouse events (x, y) is the pointer in
// the picture of the whole window (width x height). True when the menu
// took it.
bool take_event(HWND hwnd, const host::Event& event, int x, int y, int width, int height, Placement placement);

// True while the window's menu is open.
bool is_open(HWND hwnd);

// Changes whenever what draw() draws may change through the open menu
// (opened, closed, another item lit); with MenuRevision it tells the layer
// when a drawn strip is out of date.
uint32_t revision();

// Closes any open menu without messages (tests).
void reset_for_tests();

}  // namespace menu_bar

// What a player's choice of the item does, for tests: the window whose menu
// bar holds the command `id` gets WM_ENTERMENULOOP, WM_EXITMENULOOP and a
// posted WM_COMMAND(id). FALSE, with no message, when no menu bar holds it
// or it is greyed.
BOOL plat_menu_choose(UINT id);
