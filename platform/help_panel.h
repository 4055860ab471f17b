// Help: WinHelp shows a program's help text in a panel the layer draws over
// the window's client area.
//
// A help file is Latin-1 text, lines ending in LF or CR LF: its first line
// is the panel's title, the rest the text, wrapped at spaces to the panel's
// width. The topic a program asks for is not looked up: every open command
// shows the text from its start. A file may hold its text once per
// language, each copy after a line "#language 0xNNNN"; the panel shows the
// copy in the language of the window's menu bar (the language the program
// speaks), else the first.
//
// While the panel is open it takes the window's keyboard and mouse input:
// the arrow keys, Page Up, Page Down, Home, End and the wheel scroll it, a
// click on the scroll bar pages, and Esc, Return or a click on the close box
// in its title bar closes it. As when a help window takes the focus, the
// window gets WM_ACTIVATE inactive when the panel opens and active when the
// player closes it.
//
// Main thread only.
#pragma once

#include "host.h"
#include "ui_canvas.h"
#include "win_defs.h"

using ULONG_PTR = uintptr_t;

enum : UINT {
    HELP_CONTEXT = 0x0001,
    HELP_QUIT = 0x0002,
    HELP_INDEX = 0x0003,
    HELP_CONTENTS = 0x0003,
    HELP_FINDER = 0x000B,
};

// Open commands (HELP_CONTEXT, HELP_CONTENTS, HELP_FINDER) show the file.
// A file that cannot be read (missing, a folder or FIFO, unreadable, over a
// megabyte) or holds no text (empty, binary) opens the panel saying so and
// why, with one line on stderr: the player sees what F1 did and closes it as
// any help. FALSE for a name that is not a plain relative one or a window
// that is gone. HELP_QUIT closes the panel without messages. Other commands
// give FALSE.
BOOL WinHelp(HWND hwnd, const char* file, UINT command, ULONG_PTR data);

namespace help_panel {

bool is_open(HWND hwnd);
// Draws the panel over the window's client area.
void draw(HWND hwnd, ui_canvas::Canvas& canvas, const RECT& client);
// (x, y) is the pointer in the picture of the whole window.
bool take_event(HWND hwnd, const host::Event& event, int x, int y, const RECT& client);
// The first text line shown, and how many lines the wrapped text has (tests).
int first_line();
int line_count();
void reset_for_tests();

}  // namespace help_panel
