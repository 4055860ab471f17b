// The one routine through which every engine and game box is shown.
#pragma once

#include <cstddef>

#include "engine/types.h"

// Room for a box text that came from outside, its NUL included.
constexpr size_t ZQ_BOX_TEXT_SIZE = 320;

// Shows a system-modal box; a null title shows the caption "Error". The
// text is shown as zq_box_printable makes it. A box never shows over full
// screen: the display leaves it for the box and goes back afterwards.
// Returns the box's result (IDOK).
s32 zq_message_box(const char* text, const char* title, u32 style);

// `text` made fit for a box: every byte outside printable ASCII but line
// breaks and tabs written as \xNN, and a text longer than out's `size` - 1
// cut, ending in "...". Data files put their names and lines into boxes;
// a damaged one must not fill the box with raw bytes.
void zq_box_printable(char* out, size_t size, const char* text);
