// String resources: LoadString over a table the program hands over at start
// (the games compile their strings in; there is no resource section here).
#pragma once

#include "win_defs.h"

struct StringResource {
    UINT id;
    const char* text;
};

// The program's strings, until the next call; the table ends at a null text
// and must outlive its use. Null forgets them (tests remove a string so).
void SetStringResources(const StringResource* table);

// Copies string `id` into buffer, cut to max - 1 characters and a NUL; the
// characters copied, or 0 with the buffer emptied (when max > 0) if there is
// no such string.
int LoadString(HINSTANCE instance, UINT id, char* buffer, int max);
