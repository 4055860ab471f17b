/*
 * Keeps one open data file, one line buffer and one line counter as state shared by the loaders. A
 * reader calls data_lines_allocate, then one of the opens, then data_lines_next until it gives 0,
 * and finishes with release_data_lines. Failures found here end in data_lines_fatal, which
 * releases file and buffer before the program ends.
 */
#include "shell/data_lines.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/memory.h"
#include "shell/data_names.h"
#include "tile3d/error_box.h"
#include "tile3d/named_alloc.h"
#include "tile3d/text_line.h"

ZQ_FILE* data_lines_file = nullptr;
char* data_line = nullptr;
s32 data_line_number = 0;

void data_lines_allocate(const char* tag, const char* no_memory_text) {
    release_data_lines();
    data_line = static_cast<char*>(zq_mem_alooc(DATA_LINE_SIZE, tag));
    if (!data_line) data_lines_fatal("%s", no_memory_text);
}

s32 data_lines_open(const char* path) {
    data_lines_close();
    data_line_number = 0;
    data_lines_file = zq_io_file_open(path, "rb");
    return data_lines_file ? 1 : 0;
}

void data_lines_open_or_end(const char* path, const char* format, ...) {
    if (is_safe_data_path(path) && data_lines_open(path)) return;
    // An unsafe path is never opened, so a file opened earlier is still open when data_lines_fatal
    // runs.
    if (is_safe_data_path(path)) file_problem_line(zq_io_found_name(path), "%s", zq_io_open_failure(path));
    else file_problem_line(path, "%s", kNotInTheGamesFolder);
    char text[ERROR_BOX_TEXT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    data_lines_fatal("%s", text);
}

s32 data_lines_next() {
    if (read_text_line(data_lines_file, data_line, DATA_LINE_SIZE) != 0) return 0;
    ++data_line_number;
    return 1;
}

char* data_lines_text(const char* no_memory_text) {
    // The count includes the first character, which is dropped, and so leaves room for the NUL:
    // "#Hello" gives 6, the size of "Hello" with its NUL.
    const u32 size = static_cast<u32>(std::strlen(data_line));  // the text and its terminator
    char* text = static_cast<char*>(zq_mem_malloc(size));
    if (!text) data_lines_fatal("%s", no_memory_text);
    zq_mem_set_name(text, data_line);
    std::memcpy(text, data_line + 1, size);
    return text;
}

void data_lines_close() {
    if (data_lines_file) zq_io_file_close(data_lines_file);
    data_lines_file = nullptr;
}

void release_data_lines() {
    data_lines_close();
    if (data_line) zq_mem_alooc_free(data_line);
    data_line = nullptr;
}

void data_lines_fatal(const char* format, ...) {
    char text[ERROR_BOX_TEXT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    // Formatted before the release, since an argument may point into data_line.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // The name is taken from the open file, so this must come before release_data_lines closes it.
    if (data_lines_file && data_line_number > 0)
        file_problem_line(zq_io_file_found_name(data_lines_file), "the box's fault is on line %d", data_line_number);
    release_data_lines();
    fatal_error("%s", text);
}
