/*
 * Keeps the priority class in one atomic, so threads may set and read it without a lock.
 */
#include "process_priority.h"

#include <atomic>

namespace {

// Only compared, never dereferenced; any other handle makes the setter and the getter fail.
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// The class the program asked for last; set by SetPriorityClass.
std::atomic<DWORD> g_priority_class{NORMAL_PRIORITY_CLASS};

}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }

BOOL SetPriorityClass(HANDLE process, DWORD priority_class) {
    if (process != kCurrentProcess) return FALSE;
    g_priority_class = priority_class;
    return TRUE;
}

DWORD GetPriorityClass(HANDLE process) { return process == kCurrentProcess ? g_priority_class.load() : 0; }
