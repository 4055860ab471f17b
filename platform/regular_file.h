// Opening the programs' files. Only a regular file is data: a folder, FIFO,
// device or socket under a file's name fails like a missing file, and the
// open never blocks on it (a plain open of a FIFO waits for a writer for
// good). Every reader of a program's file, and every writer that opens one
// in place, opens it through here.
#pragma once

#include <sys/stat.h>

#include <cstdio>

// open(2) of `path` with `flags` (O_CREAT creates with 0666 less the umask),
// refused unless it is a regular file. The descriptor is blocking and
// close-on-exec; `state` (may be null) gets its fstat. -1 on failure, with
// errno EISDIR for a folder and ENXIO for anything else that is not a file.
int open_regular_file(const char* path, int flags, struct stat* state = nullptr);

// fopen over open_regular_file, for the modes "r", "w" and "a", each with
// '+' and 'b' as fopen takes them. Null on failure, errno set as for
// open_regular_file; EINVAL for any other mode.
FILE* fopen_regular_file(const char* path, const char* mode);
