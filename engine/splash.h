// The splash window: a picture, and optionally a line of text, shown centred
// on the screen and above other windows while a game starts. It is made
// before the main window; closing it shows the main window for the first
// time. While it exists, message boxes belong to it.
//
// Its section of a string file (ZQ_SPLASH_SECTION) holds: Bitmap (an 8-bit PCX
// picture with its palette; required), Text (a line drawn over the picture;
// empty: none), PosX and PosY (where the text's top-left corner goes, in
// pixels from the picture's top-left corner) and ColorR, ColorG, ColorB (the
// text colour, 0-255 each).
#pragma once

#include "engine/display.h"
#include "engine/types.h"
#include "win_defs.h"

// Shows the splash of `section` in `file`; an existing one is closed first.
// 1 when it shows. 0 without a Bitmap, with a picture that does not load or
// when the window cannot be made; the window class stays registered from the
// first attempt that reaches it, so only the first splash of a run shows.
s32 zq_splash_create(const char* file, const char* section, ZQ_DISPLAY_CONFIG* config);
// Closes the splash, once it has been up for two seconds (in real time;
// see HoldSplashWindow), frees what it held and shows the main window (when
// it exists) with the configuration's show command.
void zq_splash_destroy();
// Closes the splash at once and frees what it held, leaving the main window
// as it is: for a start that failed or gave way to a running copy.
void zq_splash_close();
void zq_splash_paint(HWND window);
LRESULT zq_splash_wndproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
