// File I/O over the packed resource file and loose files.
//
// Every file the 3D games read goes through here. A name is first looked up
// among the members of the packed resource file (names compared after
// upper-casing, first match by name or alternative name wins); any other name
// is opened as a loose file relative to the working directory, through the
// platform's name resolver. Members are stored XORed with a key byte, which
// reads, writes and character operations undo; positions, seeks and end of
// file are relative to the member, and no read or write goes past its end,
// so a member reads as the same bytes would as a loose file. The resource
// file's layout is described in tools/writers/resource_file_writer.h.
//
// The module also holds the base directory (the working directory at init)
// from which the INI path is built, and the report step that the string-file
// reader (string_file.h) shares, since both raise "File I/O" codes.
#pragma once

#include <cstdio>
#include <string>

#include "engine/error.h"
#include "engine/fixed_string.h"
#include "engine/types.h"

struct ZQ_FILE {
    FILE* stream;    // the loose file, or a stream of its own on the resource file
    ZQ_STRING name;  // as the caller gave it; empty when over 127 characters
    s32 open;        // 1 once the open succeeded
    s32 member;      // 0 for a loose file, else the member's TOC index + 1
};

// The little-endian 16 and 32-bit fields of the data files.
inline u16 zq_read_le16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }
inline u32 zq_read_le32(const u8* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24;
}

// "File I/O" codes (index into its message table).
enum : s32 {
    ZQ_IO_ERR_MALLOC = 0,
    ZQ_IO_ERR_OPEN = 1,
    ZQ_IO_ERR_WRITE = 2,
    ZQ_IO_ERR_READ = 3,  // raised by no operation
    ZQ_IO_ERR_CLOSE = 4,
    ZQ_IO_ERR_RENAME = 5,
    ZQ_IO_ERR_REMOVE = 6,
    ZQ_IO_ERR_NULL_FILE = 7,
    ZQ_IO_ERR_NOT_CLOSED = 8,
    ZQ_IO_ERR_RESOURCE = 9,
    ZQ_IO_ERR_TOC_MEMORY = 10,
    ZQ_IO_ERR_MEMBER_OPEN = 11,
    ZQ_IO_ERR_NO_SECTION = 13,
    ZQ_IO_ERR_NO_KEY = 14,
    ZQ_IO_ERR_VALUE_SIZE = 15,
    ZQ_IO_ERR_NO_MEMORY = 16,
};

// What zq_io_file_eof gives at the end of a file.
constexpr s32 ZQ_IO_EOF = 16;

// Registers "File I/O", creates the open-file list, takes the base directory
// and loads the resource file's table of contents. 0 (code 9) when the
// resource file is missing or malformed: every open then uses loose files.
// 1 otherwise, and 1 when the configuration names no resource file.
s32 zq_io_init(const ZQ_IO_CONFIG* config);
// Reports (code 8) and closes files still open, releases the list, the TOC,
// its index and the INI path. Result 1.
s32 zq_io_deinit();

// Member first, else loose file; null (code 1, the name as detail) when
// nothing opens. A loose name that is not a regular file (a folder, FIFO or
// device) fails like a missing one. A member opened in a writing mode is opened "r+b" so the
// resource file keeps its length; append modes are refused for members.
ZQ_FILE* zq_io_file_open(const char* name, const char* mode);
// 0 when closed; else the system's close result (code 4). The record is
// released either way, since the stream is gone after a failed close too.
s32 zq_io_file_close(ZQ_FILE* file);

// Items read. Member bytes are decoded after the read. A member's reads end
// at its end, as a loose file's end at the file's (a part item read there
// is consumed but not counted, as fread does).
u32 zq_io_file_read(ZQ_FILE* file, void* buf, u32 size, u32 count);
// Items written. Member bytes are encoded through a temporary (the caller's
// buffer is never changed), and only whole items that end inside the member
// are written.
u32 zq_io_file_write(ZQ_FILE* file, const void* buf, u32 size, u32 count);
// The next byte, or -1 at the end of the stream (of the member).
s32 zq_io_file_getc(ZQ_FILE* file);
// A line into buf (n bytes). Loose files: the system's line read, newline
// kept. Members: stops after n - 1 bytes, at a newline (consumed, not
// stored) or at the member's end; reaching the end gives null even when bytes
// were stored. Null for n <= 0.
char* zq_io_file_gets(char* buf, s32 n, ZQ_FILE* file);
// The stored byte, or -1 (code 2); a member takes no byte past its end.
s32 zq_io_file_putc(ZQ_FILE* file, s32 c);
// Members: the last character result. Loose files: 0 once the whole text is
// written, whatever value the C library's fputs gives for success. -1
// (code 2) on a failure.
s32 zq_io_file_puts(const char* s, ZQ_FILE* file);
// whence 0 set, 1 current, 2 end; members: relative to the member, and a
// place before its start fails. 0, or nonzero on failure.
s32 zq_io_file_seek(ZQ_FILE* file, s32 offset, s32 whence);
// Position (relative to the member's start for members); -1 on failure.
s32 zq_io_file_tell(ZQ_FILE* file);
// ZQ_IO_EOF or 0. Members: at or past the member's end.
s32 zq_io_file_eof(ZQ_FILE* file);
void zq_io_file_rewind(ZQ_FILE* file);
void zq_io_file_flush(ZQ_FILE* file);
// The record's open field; 0 (code 7) for a null record.
s32 zq_io_file_is_open(ZQ_FILE* file);
// Loose files only: 0, or nonzero (code 5 / 6) for a member or a failure.
s32 zq_io_file_rename(ZQ_FILE* file, const char* new_name);
s32 zq_io_file_remove(ZQ_FILE* file);

// The members found by zq_io_init, in TOC order (0 when none is loaded),
// and a member's upper-cased name or alternative name (null for an index
// out of range). For tools and tests that list the resource file.
s32 zq_io_member_count();
const char* zq_io_member_name(s32 index, s32 alternative);

// What keeps `name` from being read as a data file, for a message that
// names it: null when it opens (a member or a loose file) and holds bytes,
// else "the file is empty", "the file does not exist", "the name is a
// folder", "the name is not a regular file" (with "(a FIFO)", "(a socket)"
// or "(a device)" when it is one) or the system's reason.
const char* zq_io_file_problem(const char* name);

// For a name that just failed to open: zq_io_file_problem's reason, never
// null.
const char* zq_io_open_failure(const char* name);

// The file a name reads, as it is found on disk, for a message that names
// it: a member of the resource file as "<member> in <resource file>", a loose
// file by its path with the case it has on disk ('/' separators), and a name
// that finds nothing as the name itself with '/' separators.
std::string zq_io_found_name(const char* name);
// The same for a file that is open.
std::string zq_io_file_found_name(const ZQ_FILE* file);

// Why zq_io_init could not use the resource file (as zq_io_file_problem
// says, or what is damaged in it), for a message that names it; null when it
// was loaded or none is configured.
const char* zq_io_resource_problem();

// zq_io_resource_problem for a resource file that is there (a name on disk,
// even a folder or a dangling link) but could not be used; null when it was
// loaded, none is configured, or nothing has its name: loose files alone are
// data the games may be given.
const char* zq_io_resource_damage();

// The record behind an open: zeroed, with an empty name, in the open-file
// list. Null (code 0) when it cannot be allocated.
ZQ_FILE* zq_io_file_init();
// Destroys the name, unlinks and frees the record. 0 (code 7) for null.
s32 zq_io_file_deinit(ZQ_FILE* file);

// The working directory with a separator appended, into buf (size bytes);
// an empty text when it does not fit.
void zq_io_base_dir(char* buf, u32 size);

// The INI path: the base directory followed by the configuration's
// ini_file_name, built at the first call and kept until zq_io_deinit. Null
// when there is no name, when the name is not a bare file name (settings are
// never written outside the game's folder), or when the allocation fails
// (code 16; the next call tries again).
const char* zq_io_ini_path();

// The "File I/O" report step (string_file.h raises codes of this module too).
void zq_io_report(s32 code);
