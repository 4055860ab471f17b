// One running copy of a program per window class, user and place where
// windows show (a display).
//
// The first start claims a name made from the class, the place and the user
// id: an abstract local socket
// ("zq-single-instance-<uid>-<place>-<class in lower case>"),
// which vanishes with its process, so a crash leaves nothing stale behind.
// A later start finds the name taken, asks the running copy to bring its
// window of the class to the front, and ends. The running copy serves such
// requests from its message pump, without a thread of its own, and acts only
// on requests from its own user.
#pragma once

#include <string>

#include "win_defs.h"

// TRUE when this process may run: it now holds the name and serves later
// starts. FALSE when a copy of the same user holds it; that copy was asked
// to raise its window. A name held by another user's process, or a socket
// that cannot be made, lets this process run unguarded (TRUE). An empty
// `place` (nowhere a window can be seen, as on the headless host) claims
// nothing: such runs never meet each other or a copy on a display.
BOOL ClaimSingleInstanceOn(const char* class_name, const std::string& place);
// The same on the place where this process's host shows its windows.
BOOL ClaimSingleInstance(const char* class_name);
// Raises this process's window of the claimed class once per pending
// request of its own user (called by the message pump; nothing without a
// claim).
void ServeSingleInstance();
// Gives the name up (the process's end does too).
void ReleaseSingleInstance();

// The socket's name for a class on a place, without the leading NUL of the
// abstract namespace. A name too long for a socket address uses a hash of
// the place and the class.
std::string SingleInstanceName(const char* class_name, const std::string& place);
