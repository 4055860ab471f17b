// MessageBoxA: a modal box with one OK button, shown through the host.
#pragma once

#include "win_defs.h"

// The icon comes from the style's icon bits; a null caption shows "Error".
// The owner is not used: boxes are modal over the whole program. Returns IDOK.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style);
