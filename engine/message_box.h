// The one routine through which every engine and game box is shown.
#pragma once

#include "engine/types.h"

// Shows a system-modal box; a null title shows the caption "Error". A box
// never shows over full screen: the display leaves it for the box and goes
// back afterwards. Returns the box's result (IDOK).
s32 zq_message_box(const char* text, const char* title, u32 style);
