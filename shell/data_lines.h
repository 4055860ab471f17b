// The text files of the games' data (world lists, messages, the demo list)
// read line by line through the engine's file layer into a named buffer of
// DATA_LINE_SIZE bytes. One file is read at a time, its file and buffer kept
// here so that a fatal end in the middle of a file leaves them reachable:
// the loaders' own ends release them first; after an overlong line (which
// the line reader ends the program for) whoever catches the end, a test or
// a fuzz target, calls release_data_lines.
#pragma once

#include "engine/io.h"
#include "engine/types.h"

// The line buffer: a line holds at most DATA_LINE_SIZE - 1 characters.
constexpr s32 DATA_LINE_SIZE = 1000;

extern ZQ_FILE* data_lines_file;  // the file being read, or null; set by data_lines_open
extern char* data_line;           // the line buffer, or null; set by data_lines_allocate
extern s32 data_line_number;      // the line in data_line, counted from 1; set by data_lines_next

// Allocates the line buffer under `tag`, releasing what a reader ended
// half-way left; a failure ends the program with `no_memory_text`.
void data_lines_allocate(const char* tag, const char* no_memory_text);
// Opens `path` for reading: 1, or 0 when it does not open.
s32 data_lines_open(const char* path);
// data_lines_open for a name that may come out of a data file: a name that
// is not a safe data path (data_names.h) or a file that does not open gets
// one line on stderr that names it as found on disk and says why, then the
// program ends with the formatted box.
void data_lines_open_or_end(const char* path, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Reads the next line into data_line: 1, or 0 at the end of the file. A line
// longer than the buffer ends the program.
s32 data_lines_next();
// The text of data_line after its first character (the '#' of a text line)
// in a tracked block of its own, named by the whole line; a failure ends the
// program with `no_memory_text`.
char* data_lines_text(const char* no_memory_text);
// Closes the file; the buffer stays for the next one.
void data_lines_close();
// Closes the file and frees the buffer, whichever is there.
void release_data_lines();
// release_data_lines, then the program ends with the formatted box; while a
// file is being read, one line on stderr beside it names the file as found
// on disk and the line at fault.
[[noreturn]] void data_lines_fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
