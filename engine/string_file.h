// String files and INI settings.
//
// "DATA\TEXTS.TXT" and the user's INI file are read by the engine's own line
// scanner, through the file module, so the texts may live in the packed
// resource file. Every lookup opens the file, scans it from the start and
// closes it again. The scanner's rules are exact, quirks included:
// - lines are read 254 characters at a time (a longer line goes on as the
//   next line), and in a resource member a last line without a newline reads
//   as the end of the file;
// - a section line starts with '[' followed at once by the section name,
//   compared as a case-sensitive prefix ("[Soundtrack]" matches "Sound");
// - a key line starts with the key, again a case-sensitive prefix with no
//   blanks skipped; the first one before the next '[' line wins;
// - at most two line-end characters (LF, CR) are stripped, then the value
//   starts one character after the key, whatever that character is.
// Settings are written through the platform's profile writer, which the
// scanner reads back.
#pragma once

#include "engine/io.h"
#include "engine/types.h"

// The value of key in section of file into out (size bytes). Its length; 0
// with out empty when the file does not open (code 1), the section (13) or
// the key (14) is missing, or size <= 0. A value that does not fit is cut to
// size - 1 characters, which is the result (code 15).
s32 zq_io_strfile_get(const char* section, const char* key, char* out, s32 size, const char* file);
// The value read into 256 bytes, its decimal value stored in *out (0 when
// there is no number or no key); the result is the value's length, so a
// caller with a default keeps it when the result is 0.
s32 zq_io_strfile_get_int(const char* section, const char* key, s32* out, const char* file);
// 1 when file opens and holds a line of section (the scanner's rule), else 0;
// raises nothing.
s32 zq_io_strfile_has_section(const char* section, const char* file);
// A value that names a file (INIFile, PALFile): as zq_io_strfile_get, but a
// value that does not fit out, or that is not a plain relative name, gives 0
// with out empty, never a shortened name that would open another file.
s32 zq_io_strfile_get_file_name(const char* section, const char* key, char* out, s32 size, const char* file);

// A file that cannot be written (a folder in its place, a read-only folder,
// a full disk, one too large to be a settings file) loses the value; the
// first such failure of a run says so on stderr, naming the file and the
// reason. No file (null or empty) writes nothing and says nothing: whoever
// has no settings file says why.
void zq_io_strfile_put(const char* section, const char* key, const char* value, const char* file);
// The value as decimal text, then zq_io_strfile_put.
void zq_io_strfile_put_int(const char* section, const char* key, s32 value, const char* file);
