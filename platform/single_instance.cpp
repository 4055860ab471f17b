/*
 * Keeps a program to one running copy per user, place and class by listening on a local socket
 * whose name is built from the three. A claim first tries to bind that name; if it is taken, the
 * process connects to it instead, and the bare connection, with no bytes sent, is the request to
 * raise the window. The holder polls its listener in ServeSingleInstance and compares the caller's
 * user id with its own. The listener and the class are file-level state, so a process holds one
 * name at a time.
 */
#include "single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host.h"
#include "messages.h"

namespace {

// Requests served per pump at most, so a flood of starts cannot stall it.
constexpr int kRequestsPerServe = 16;

int g_listener = -1;   // the claimed name's listening socket, -1 without a claim; set by ClaimSingleInstance
std::string g_class;   // the claimed class, whose window a request raises; set with g_listener

struct SocketAddress {
    sockaddr_un addr;
    socklen_t length;
};

SocketAddress address_of(const char* class_name, const std::string& place) {
    const std::string name = SingleInstanceName(class_name, place);
    SocketAddress a{};
    a.addr.sun_family = AF_UNIX;
    // This fits because SingleInstanceName returns fewer than sizeof sun_path bytes, leaving one
    // for the leading NUL.
    std::memcpy(a.addr.sun_path + 1, name.data(), name.size());  // sun_path[0] = 0: abstract
    // Every byte within the length counts in an abstract name, so the length has to end with the
    // name; passing the whole struct's size would make the trailing zeros part of it.
    a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return a;
}

bool peer_is_this_user(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == geteuid();
}

enum class Holder { Asked, OtherUser, Unreachable };

// Connecting is the request; the holder checks who connected.
Holder ask_holder(const SocketAddress& a) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Holder::Unreachable;
    Holder result = Holder::Unreachable;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&a.addr), a.length) == 0)
        result = peer_is_this_user(fd) ? Holder::Asked : Holder::OtherUser;
    close(fd);
    return result;
}

// Binds and listens; false with errno set when the name cannot be had.
bool listen_on(const SocketAddress& a) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&a.addr), a.length) != 0 || listen(fd, 8) != 0) {
        // close may overwrite errno, and the claim tells a taken name (EADDRINUSE) from other
        // failures by it.
        const int error = errno;
        close(fd);
        errno = error;
        return false;
    }
    g_listener = fd;
    return true;
}

void raise_class_window() {
    HWND hwnd = FindWindow(g_class.c_str(), nullptr);
    if (!hwnd) return;
    BringWindowToTop(hwnd);
    // Raised after its owner, so an open dialog ends up in front of it.
    HWND popup = GetLastActivePopup(hwnd);
    if (popup && popup != hwnd) BringWindowToTop(popup);
    if (IsIconic(hwnd))
        ShowWindow(hwnd, SW_SHOW);
    else
        SetForegroundWindow(hwnd);
}

}  // namespace

std::string SingleInstanceName(const char* class_name, const std::string& place) {
    std::string cls = class_name ? class_name : "";
    for (char& c : cls) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string key = place + "-" + cls;
    const std::string prefix = "zq-single-instance-" + std::to_string(geteuid()) + "-";
    // Strictly less, because the address also needs the leading NUL: with a 108-byte sun_path the
    // longest name is 107 bytes.
    if (prefix.size() + key.size() < sizeof(sockaddr_un::sun_path)) return prefix + key;
    uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
    for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return prefix + hex;
}

BOOL ClaimSingleInstanceOn(const char* class_name, const std::string& place) {
    // Without this a repeated claim would find the process's own name taken and send the request
    // to itself.
    ReleaseSingleInstance();
    if (place.empty()) return TRUE;
    const SocketAddress a = address_of(class_name, place);
    // A holder that ends between our bind and our request frees the name:
    // try once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (listen_on(a)) {
            g_class = class_name ? class_name : "";
            return TRUE;
        }
        // Only a taken name points to another copy; for any other failure the program runs without
        // a claim.
        if (errno != EADDRINUSE) return TRUE;
        switch (ask_holder(a)) {
        case Holder::Asked: return FALSE;
        case Holder::OtherUser:
            std::fprintf(stderr, "Another user's process holds this program's single-instance name; running "
                                 "without the check.\n");
            return TRUE;
        case Holder::Unreachable: break;
        }
    }
    return TRUE;
}

BOOL ClaimSingleInstance(const char* class_name) {
    return ClaimSingleInstanceOn(class_name, host::get().window_place());
}

void ServeSingleInstance() {
    if (g_listener < 0) return;
    for (int i = 0; i < kRequestsPerServe; ++i) {
        const int fd = accept4(g_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            // Usually just an empty queue: the listener is non-blocking, so the message pump never
            // waits here.
            return;
        }
        const bool ours = peer_is_this_user(fd);
        close(fd);
        if (ours) raise_class_window();
    }
}

void ReleaseSingleInstance() {
    if (g_listener >= 0) close(g_listener);
    g_listener = -1;
    g_class.clear();
}
