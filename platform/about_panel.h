// The about dialog: DialogBoxParam for the one dialog the programs use,
// "AboutBox", shown as a modal panel the layer draws over its owner's
// picture.
//
// The dialog is laid out as its resource describes it (168 x 96 dialog
// units, a dialog unit being a quarter of the layer font's width and an
// eighth of its height): seven centred text lines, ids 101 to 107, 160 x 8
// units each at x 4 and y 10, 20, ... 70; the icon control 108 (left
// empty); the push button "&Ok" (IDOK) at 70, 80, 29 x 14 units. It is
// centred over the owner's client area, whatever the dialog procedure does
// to its window's position.
//
// DialogBoxParam sends WM_INITDIALOG, then runs its own message loop until
// the dialog procedure calls EndDialog; meanwhile the panel takes all
// keyboard and mouse input: Return or a click on the button sends
// WM_COMMAND IDOK to the procedure, Esc sends IDCANCEL. As when a dialog
// takes the focus, the owner gets WM_ACTIVATE inactive when the panel
// opens and active again once it has closed. A WM_QUIT met in the loop, or
// the owner's end, ends the dialog (the quit is posted again).
//
// Main thread only.
#pragma once

#include "host.h"
#include "ui_canvas.h"
#include "win_defs.h"

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam);

enum : UINT { WM_INITDIALOG = 0x0110 };
enum : int { IDCANCEL = 2 };

// The value EndDialog was given; -1 when the dialog cannot be made (an
// unknown template, no procedure, a dialog already open).
INT_PTR DialogBoxParam(HINSTANCE instance, const char* template_name, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
// The text of one of the dialog's controls (the seven lines and the button).
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int max);

namespace about_panel {

// True while the panel is open over the window (or is the dialog itself).
bool is_open(HWND hwnd);
// Draws the panel over the owner's picture, centred in its client area.
void draw(HWND hwnd, ui_canvas::Canvas& canvas, const RECT& client);
// While the panel is open it takes every keyboard and mouse event; (x, y)
// is the pointer in the picture of the whole window.
bool take_event(HWND hwnd, const host::Event& event, int x, int y, const RECT& client);
void reset_for_tests();

}  // namespace about_panel
