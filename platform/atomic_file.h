// Whole-file reads and writes for the files the programs keep (settings, the
// INI file, high scores, saved games). A write goes to a temporary file in
// the same folder ("<name>.tmp<pid>-<number>"), is flushed to the disk and
// then renamed over the target, so a crash or a full disk never leaves a
// half-written file behind. A save holds its temporary locked (flock) until
// the rename; each save of a file first removes the temporaries of that file
// that nobody holds, which a killed save leaves behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Replaces `path` with `size` bytes from `data`. The new file keeps the old
// one's permission bits with owner read and write added; a new file gets
// 0666 less the umask. On any failure the temporary is removed, the old file
// is left as it was, and false returned with errno telling why. The path is used as given (resolve
// program names first). A symbolic link stays: the file at the end of its
// chain is replaced (created, for a dangling link whose folder exists), with
// the temporary beside it; a chain that loops fails with ELOOP.
bool write_file_atomically(const std::string& path, const void* data, size_t size);

// Reads the whole of `path` into `out`. False when it cannot be opened or
// read, is not a regular file, or holds more than `max_size` bytes (errno
// EFBIG).
bool read_whole_file(const std::string& path, std::vector<uint8_t>& out, size_t max_size);

// Why read_whole_file with `max_size` just failed, from errno, for a message
// that names the file: "it is larger than N bytes", "it is not a regular
// file" (a FIFO or device) or the system's reason.
std::string read_failure_reason(size_t max_size);
