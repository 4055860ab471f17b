#include "regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The open(2) flags of an fopen mode; -1 for a mode fopen refuses.
int flags_of_mode(const char* mode) {
    const bool update = std::strchr(mode, '+') != nullptr;
    const int access = update ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
    switch (mode[0]) {
    case 'r': return access;
    case 'w': return access | O_CREAT | O_TRUNC;
    case 'a': return access | O_CREAT | O_APPEND;
    default: return -1;
    }
}

int close_failing(int fd, int error) {
    ::close(fd);
    errno = error;
    return -1;
}

}  // namespace

int open_regular_file(const char* path, int flags, struct stat* state) {
    // O_NONBLOCK only for the open itself: it keeps a FIFO from waiting for
    // a writer, and the check below refuses the FIFO anyway.
    const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat own;
    struct stat& st = state ? *state : own;
    if (::fstat(fd, &st) != 0) return close_failing(fd, errno);
    if (!S_ISREG(st.st_mode)) return close_failing(fd, S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
    const int status = ::fcntl(fd, F_GETFL);
    if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) return close_failing(fd, errno);
    return fd;
}

FILE* fopen_regular_file(const char* path, const char* mode) {
    const int flags = mode ? flags_of_mode(mode) : -1;
    if (flags == -1) {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = open_regular_file(path, flags);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, mode);
    if (!file) close_failing(fd, errno);
    return file;
}
