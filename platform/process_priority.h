// Process priority classes. The 3D games run at high priority while active
// and normal priority while paused; raising a process's priority needs
// privileges here, so the class is only recorded.
#pragma once

#include "win_defs.h"

using HANDLE = void*;

enum : DWORD {
    NORMAL_PRIORITY_CLASS = 0x00000020,
    HIGH_PRIORITY_CLASS = 0x00000080,
};

// A handle that stands for the calling process.
HANDLE GetCurrentProcess();
// Records the class; FALSE for a handle other than the current process's.
BOOL SetPriorityClass(HANDLE process, DWORD priority_class);
// The class last recorded (NORMAL_PRIORITY_CLASS at start), or 0.
DWORD GetPriorityClass(HANDLE process);
