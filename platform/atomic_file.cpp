#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

std::atomic<unsigned> g_temporary_counter{0};

bool write_all(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Opens a new temporary beside `path`. The pid and a counter make the name
// unique between processes and threads; O_EXCL guards against leftovers.
int create_temporary(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const unsigned number = g_temporary_counter.fetch_add(1);
        temporary = path + ".tmp" + std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(number);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// After the rename, flush the folder too so the new name itself survives a
// crash. Best effort: the data is already safe under one name or the other.
void sync_folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool write_file_atomically(const std::string& path, const void* data, size_t size) {
    if (path.empty() || (!data && size > 0)) return false;
    std::string temporary;
    const int fd = create_temporary(path, temporary);
    if (fd < 0) return false;
    // A file the user made private stays private.
    struct stat old_state;
    if (::stat(path.c_str(), &old_state) == 0 && S_ISREG(old_state.st_mode))
        ::fchmod(fd, old_state.st_mode & 07777);
    bool ok = write_all(fd, static_cast<const uint8_t*>(data), size);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    sync_folder_of(path);
    return true;
}

bool read_whole_file(const std::string& path, std::vector<uint8_t>& out, size_t max_size) {
    out.clear();
    // O_NONBLOCK: a FIFO or device under the name must not hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat state;
    bool ok = ::fstat(fd, &state) == 0 && S_ISREG(state.st_mode) &&
              static_cast<uint64_t>(state.st_size) <= max_size;
    // The size at open time is what we take; a file that shrank meanwhile
    // gives what was left.
    if (ok) out.resize(static_cast<size_t>(state.st_size));
    size_t filled = 0;
    while (ok && filled < out.size()) {
        const ssize_t got = ::read(fd, out.data() + filled, out.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        filled += static_cast<size_t>(got);
    }
    ::close(fd);
    out.resize(ok ? filled : 0);
    return ok;
}
