#include "tile3d/error_box.h"

#include <cstdarg>
#include <cstdio>

#include "engine/display.h"
#include "engine/message_box.h"
#include "process_end.h"
#include "tile3d/shell_hooks.h"

namespace {

// Ends the process after a fatal box; set by tests and fuzz targets, null = end_process.
FatalExitHook fatal_exit_hook = nullptr;

void show_box(const char* format, va_list arguments) {
    static constexpr char kPrefix[] = "Error: ";
    char text[ERROR_BOX_TEXT_SIZE] = "Error: ";
    std::vsnprintf(text + sizeof kPrefix - 1, sizeof text - (sizeof kPrefix - 1), format, arguments);
    zq_display_fatal_box(text);
    request_quit();
}

}  // namespace

void error_box(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    show_box(format, arguments);
    va_end(arguments);
}

void fatal_error(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    show_box(format, arguments);
    va_end(arguments);
    // The close posted above is never processed: the settings go back to
    // what the player had, not the start's marker.
    zq_display_restore_settings();
    if (fatal_exit_hook) fatal_exit_hook(ZQ_FAILURE_EXIT_CODE);
    end_process(ZQ_FAILURE_EXIT_CODE);
}

void file_problem_line(const std::string& file, const char* format, ...) {
    char reason[ERROR_BOX_TEXT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reason, sizeof reason, format, arguments);
    va_end(arguments);
    // Names come out of data files: a damaged one must not write raw bytes.
    const std::string line = file + ": " + reason;
    char shown[ERROR_BOX_TEXT_SIZE];
    zq_box_printable(shown, sizeof shown, line.c_str());
    std::fprintf(stderr, "%s\n", shown);
}

void set_fatal_exit_hook(FatalExitHook hook) { fatal_exit_hook = hook; }
