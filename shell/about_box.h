// The "AboutBox" dialog: the title, version, licence, copyright lines and
// the memory in use, in the current language ([AboutBox_<code>] of the texts
// file).
#pragma once

#include "about_panel.h"
#include "engine/types.h"

INT_PTR About_Box_Proc(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam);

// A text from the data used as a format with one argument: the first
// conversion (%s, %d, %ld, ...) takes `value`, "%%" gives '%', and anything
// else is copied as it stands, so no data can ask for a second argument.
void Format_One(const char* format, const char* value, char* out, s32 size);
