#include "atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "regular_file.h"

namespace {

// Numbers this process's temporaries; every save takes the next number.
std::atomic<unsigned> g_temporary_counter{0};

// A temporary of "name" is "name.tmp<pid>-<number>".
constexpr std::string_view kTemporaryTag = ".tmp";

// Links followed before a chain counts as a loop, as the kernel's own limit.
constexpr int kMaxLinkHops = 40;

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

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string_view base_name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

bool is_number(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool is_temporary_of(std::string_view entry, std::string_view base) {
    if (entry.size() <= base.size() + kTemporaryTag.size() || entry.substr(0, base.size()) != base ||
        entry.substr(base.size(), kTemporaryTag.size()) != kTemporaryTag)
        return false;
    const std::string_view numbers = entry.substr(base.size() + kTemporaryTag.size());
    const size_t dash = numbers.find('-');
    return dash != std::string_view::npos && is_number(numbers.substr(0, dash)) &&
           is_number(numbers.substr(dash + 1));
}

// The file a save replaces: `path`, or the end of the chain of symbolic
// links it starts, so that a link the player made stays a link and its
// target gets the data. A dangling link names a file to create. False, with
// errno ELOOP, for a chain that never ends.
bool follow_links(const std::string& path, std::string& target) {
    target = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat state;
        if (::lstat(target.c_str(), &state) != 0 || !S_ISLNK(state.st_mode)) return true;
        char link[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), link, sizeof link);
        if (length < 0) return false;
        if (length == 0 || static_cast<size_t>(length) >= sizeof link) {
            errno = length == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        const std::string named(link, static_cast<size_t>(length));
        target = named.front() == '/' ? named : folder_of(target) + "/" + named;
    }
    errno = ELOOP;
    return false;
}

// A save holds its temporary locked from creation to rename, so one that can
// be locked was left by a save that was killed or lost its power: removed.
void remove_stale_temporaries(const std::string& path) {
    const std::string_view base = base_name_of(path);
    if (base.empty()) return;
    const std::string folder = folder_of(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!is_temporary_of(entry->d_name, base)) continue;
        const std::string temporary = folder + "/" + entry->d_name;
        const int fd = open_regular_file(temporary.c_str(), O_RDONLY | O_NOFOLLOW);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(temporary.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// Opens a new temporary beside `path`, locked for as long as it is open. The
// pid and a counter make the name unique between processes and threads;
// O_EXCL guards against leftovers.
int create_temporary(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const unsigned number = g_temporary_counter.fetch_add(1);
        temporary = path + std::string(kTemporaryTag) + std::to_string(static_cast<long>(getpid())) + "-" +
                    std::to_string(number);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // Another save's clean-up may have taken the name before the lock
        // was ours; then take another. Where locks are not supported the
        // clean-up cannot lock either and removes nothing.
        ::flock(fd, LOCK_EX);
        struct stat state;
        if (::fstat(fd, &state) == 0 && state.st_nlink > 0) return fd;
        ::close(fd);
    }
    return -1;
}

// After the rename, flush the folder too so the new name itself survives a
// crash. Best effort: the data is already safe under one name or the other.
void sync_folder_of(const std::string& path) {
    const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool write_file_atomically(const std::string& named_path, const void* data, size_t size) {
    if (named_path.empty() || (!data && size > 0)) return false;
    std::string path;
    if (!follow_links(named_path, path)) return false;
    remove_stale_temporaries(path);
    std::string temporary;
    const int fd = create_temporary(path, temporary);
    if (fd < 0) return false;
    // A file the user made private stays private, but its owner can always
    // read and write it: a save must not leave a file the next start cannot read.
    struct stat old_state;
    if (::stat(path.c_str(), &old_state) == 0 && S_ISREG(old_state.st_mode))
        ::fchmod(fd, (old_state.st_mode & 07777) | S_IRUSR | S_IWUSR);
    const bool ok = write_all(fd, static_cast<const uint8_t*>(data), size) && ::fsync(fd) == 0 &&
                    std::rename(temporary.c_str(), path.c_str()) == 0;
    const int error = errno;  // for the caller's message; the clean-up keeps it
    if (!ok) ::unlink(temporary.c_str());
    // Closed only now, so the lock covers the temporary's whole life; fsync
    // has already reported any error the close could.
    ::close(fd);
    if (!ok) {
        errno = error;
        return false;
    }
    sync_folder_of(path);
    return true;
}

bool read_whole_file(const std::string& path, std::vector<uint8_t>& out, size_t max_size) {
    out.clear();
    struct stat state;
    const int fd = open_regular_file(path.c_str(), O_RDONLY, &state);
    if (fd < 0) return false;
    bool ok = static_cast<uint64_t>(state.st_size) <= max_size;
    if (!ok) errno = EFBIG;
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
    const int error = errno;
    ::close(fd);
    errno = error;
    out.resize(ok ? filled : 0);
    return ok;
}

std::string read_failure_reason(size_t max_size) {
    if (errno == EFBIG) return "it is larger than " + std::to_string(max_size) + " bytes";
    if (errno == ENXIO) return "the name is not a regular file";  // as open_regular_file refuses it
    return std::strerror(errno);
}
