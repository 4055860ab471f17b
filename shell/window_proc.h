// The 3D games' window procedure and the two callbacks by which the engine
// reaches the game: after the frame buffer changed size, and after the menus
// were loaded in a language.
#pragma once

#include "engine/types.h"
#include "win_defs.h"

// Game menu commands the window procedure handles.
enum : WPARAM {
    CMD_BACK_TO_GAME = 40004,
    CMD_EXIT = 40005,
    CMD_HELP_TOPICS = 41001,
    CMD_ABOUT = 41002,
};

// The help topic both F1 and the Help menu open.
constexpr s32 HELP_TOPIC_CONTENTS = 110;

// Keys onto the game's key table, the game menu's commands, WM_CLOSE's
// shut-down; then every message goes to the engine's input, sound and
// display hooks, in that order, and the display hook's result is returned.
LRESULT Main_Window_Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// The frame buffer moved: frame_buffer and the view's limits (view_max_x,
// view_max_y) take the new frame at once, so that any level or scene loaded
// from now on fits it; the 3D viewport and the picture follow now, or once
// the game is ready and no animation plays (redraw_pending).
void Redraw_After_Mode_Change();
// frame_buffer and the view's limits from the frame record screen_image.
void Take_Frame_Record();

// Loads the messages of the current language ([Messages] Messages_<code> of
// the texts file), keeping the old ones when the key is missing, then the
// game's own per-language files.
void Language_Changed();
