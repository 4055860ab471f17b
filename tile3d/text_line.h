// Text lines of the level definitions and the games' own text files (world
// lists, messages, levels file, credits), read through the engine's file
// layer so that they can come from the packed resource file.
//
// A line ends at a carriage return or at the end of the file. Bytes below 32
// (a line feed included) are dropped, so a file whose lines end in LF alone
// reads as one line; the files we write end every line in CR LF.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/io.h"
#include "engine/types.h"

// The longest line, in bytes read (dropped ones included).
constexpr s32 TEXT_LINE_MAX = 9999;

// Reads the next line into `buffer` (`size` bytes, at least 1, NUL
// included). 1 at the end of the file when nothing was read, else 0 with the
// line stored. A line longer than TEXT_LINE_MAX, or than the buffer holds, is
// fatal ("ERROR : Line is too long! ( maximun 9999 )"). After a carriage
// return a line feed
// is taken too; any other byte is left for the next line.
s32 read_text_line(ZQ_FILE* file, char* buffer, size_t size);

// Converts a..z to A..Z in place; everything else stays.
void upcase_string(char* text);

// A decimal number with an optional sign after any leading bytes up to 0x20,
// as far as digits go: 0 without digits, saturated to the s32 range instead
// of overflowing.
s32 saturating_number(std::string_view token);
