/*
 * Holds the process's one host and the list of virtual-time listeners. get() hands out the
 * installed test host if there is one, and otherwise makes the default host on first use and keeps
 * it until exit. Listeners sit in a list guarded by a lock, and notify_time_listeners() calls them
 * with that lock released.
 */
#include "host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace host {
namespace {

Host* g_test_host = nullptr;

std::unique_ptr<Host>& default_host() {
    static std::unique_ptr<Host> h;
    return h;
}

struct Listener {
    TimeListener fn;
    void* user;
};

std::mutex g_listeners_lock;
std::vector<Listener> g_listeners;

}  // namespace

Host& get() {
    if (g_test_host) return *g_test_host;
    auto& h = default_host();
    if (!h) {
        const char* which = std::getenv("ARCADE_HOST");
        if (which && std::strcmp(which, "headless") == 0)
            h.reset(make_headless_host_from_env());
        else
            h.reset(make_sdl_host());
    }
    return *h;
}

void set_for_tests(Host* h) { g_test_host = h; }

void add_time_listener(TimeListener fn, void* user) {
    std::lock_guard<std::mutex> lock(g_listeners_lock);
    g_listeners.push_back({fn, user});
}

void remove_time_listener(TimeListener fn, void* user) {
    std::lock_guard<std::mutex> lock(g_listeners_lock);
    // Function and user pointer must both match, so one function can serve several objects. A pair
    // added twice loses both entries; an unknown pair changes nothing.
    g_listeners.erase(std::remove_if(g_listeners.begin(), g_listeners.end(),
                                     [&](const Listener& l) { return l.fn == fn && l.user == user; }),
                      g_listeners.end());
}

void notify_time_listeners(uint64_t now_us) {
    // Copy first: a listener may add or remove listeners (a timer callback
    // that kills its own timer).
    static thread_local std::vector<Listener> local;
    {
        std::lock_guard<std::mutex> lock(g_listeners_lock);
        local = g_listeners;  // reuses its capacity after the first call
    }
    for (const Listener& l : local) l.fn(now_us, l.user);
}

}  // namespace host
