// The display's message hook: the game's window procedure calls it last, for
// every message of the main window, and returns its result. It owns the
// engine's pause model (what stops and resumes the game), the Display menu's
// commands, the full-screen keys, moves and sizes, the cursor and palette
// messages, and the end of the message loop.
//
// Paused by: deactivation, the menu loop, moving or sizing, minimising.
// Resumed by: activation, restoring, and a click, when the window is active
// and not minimised; every menu command but the 3D notice, F4, Alt+Enter
// and Alt+Tab post such a click.
#pragma once

#include "engine/types.h"
#include "win_defs.h"

// The form of the engine's message hooks (input, sound, display): each sees
// every message of the main window, in that order.
using ZQ_MESSAGE_HOOK = LRESULT (*)(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

LRESULT zq_display_wndproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
