#include "x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

std::atomic<bool> g_connection_lost{false};  // set by on_io_error, read by the host before it uses the display
Display* g_watched = nullptr;                 // SDL's connection, set by x11_watch_connection
XIOErrorHandler g_other_io_error = nullptr;   // the handler before ours, kept for other connections (message boxes)

int on_io_error(Display* display) {
    if (display != g_watched) return g_other_io_error(display);
    g_connection_lost = true;
    std::fprintf(stderr, "Lost the connection to the display %s.\n", XDisplayString(display));
    return 0;
}

// Returning, instead of ending the process, leaves the connection marked
// dead; the host then closes the program's windows without touching it.
void on_io_exit(Display*, void*) {}

int ignore_error(Display*, XErrorEvent*) { return 0; }

// SDL's X11 connection and window behind `window`, or false on other drivers.
bool x11_window_of(SDL_Window* window, Display*& display, Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr;
}

// The window named by `owner`'s _NET_SUPPORTING_WM_CHECK property, or 0.
Window supporting_wm_check(Display* display, Window owner, Atom check) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, owner, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));  // format 32 comes as longs
    if (data) XFree(data);
    return named;
}

// A window manager that follows the desktop conventions names a window of
// its own on the root, and that window names itself; one that died leaves
// the root's property naming a window that is gone.
bool has_window_manager(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XSync(display, False);
    XErrorHandler previous = XSetErrorHandler(ignore_error);  // a stale window answers BadWindow
    const Window wm = supporting_wm_check(display, DefaultRootWindow(display), check);
    const bool running = wm != 0 && supporting_wm_check(display, wm, check) == wm;
    XSync(display, False);
    XSetErrorHandler(previous);
    return running;
}

}  // namespace

void x11_watch_connection(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!x11_window_of(window, display, xwindow) || display == g_watched) return;
    g_watched = display;
    if (!g_other_io_error) g_other_io_error = XSetIOErrorHandler(on_io_error);
    XSetIOErrorExitHandler(display, on_io_exit, nullptr);
}

bool x11_connection_lost() { return g_connection_lost; }

int x11_connection_fd() { return g_watched && !g_connection_lost ? ConnectionNumber(g_watched) : -1; }

bool x11_events_queued() { return g_watched && !g_connection_lost && XEventsQueued(g_watched, QueuedAlready) > 0; }

bool x11_gl_may_be_accelerated(SDL_Window* window) {
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (software && *software && std::strcmp(software, "0") != 0) return false;
    Display* display = nullptr;
    Window xwindow = 0;
    if (x11_connection_lost() || !x11_window_of(window, display, xwindow)) return true;
    int opcode = 0, event = 0, error = 0;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
        if (XQueryExtension(display, extension, &opcode, &event, &error)) return true;
    return false;
}

void x11_place_without_window_manager(SDL_Window* window, bool fullscreen, int x, int y, int w, int h) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (x11_connection_lost() || !x11_window_of(window, display, xwindow) || has_window_manager(display)) return;
    if (fullscreen) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
        x = bounds.x;
        y = bounds.y;
        w = bounds.w;
        h = bounds.h;
    }
    if (w < 1 || h < 1) return;
    XMoveResizeWindow(display, xwindow, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFlush(display);
}

}  // namespace host
