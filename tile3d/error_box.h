// The 3D engine's report of a fatal condition, and the end of the process
// that follows it.
//
// error_box shows "Error: " followed by the formatted text as the display's
// fatal box (under the game's title, text from files shown escaped and cut)
// and asks the program to close (request_quit), then returns. Every box of
// the 3D engine ends the program, with ZQ_FAILURE_EXIT_CODE: callers whose
// condition is fatal go through fatal_error, which ends the process at once;
// the others carry on until the posted close is processed.
#pragma once

#include <string>

#include "engine/types.h"

// The box text holds at most this many bytes, its NUL included; longer
// messages are cut.
constexpr s32 ERROR_BOX_TEXT_SIZE = 500;

void error_box(const char* format, ...) __attribute__((format(printf, 1, 2)));

// error_box, then the process ends with ZQ_FAILURE_EXIT_CODE: the settings
// file goes back to what the player had (zq_display_restore_settings) and
// the timers and the sound output stop before the exit (end_process).
[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The one line on stderr beside a box (or in place of one) that tells which
// file is at fault and why: `file` as found on disk (zq_io_found_name), ": "
// and the formatted reason, escaped and cut as a box's text is.
void file_problem_line(const std::string& file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The reason for a name that a data file gives and that would lead outside
// the game's folder (such a name is never opened, not even to name it).
constexpr const char* kNotInTheGamesFolder = "the name is not a file's name inside the game's folder";

// What ends the process after a fatal box; null restores end_process. Tests
// and fuzz targets install one that unwinds to them instead (it must not
// return; if it does, end_process runs after it).
using FatalExitHook = void (*)(s32 exit_code);
void set_fatal_exit_hook(FatalExitHook hook);
