#include "x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

constexpr int kMaxWatched = 8;    // windows of ours at a time, as many as the host makes
constexpr int kMaxForgotten = 8;  // windows destroyed lately whose late errors are ignored

// Set by on_io_error and on_error, read by the host before it uses the display.
std::atomic<bool> g_connection_lost{false};
Display* g_watched = nullptr;                // SDL's connection, set by x11_watch_window
XIOErrorHandler g_other_io_error = nullptr;  // the handler before ours, kept for other connections
XErrorHandler g_other_error = nullptr;       // the handler before ours (SDL's), kept for errors not on our windows
// Our windows on the watched connection (0: a free place), kept by
// x11_watch_window and x11_forget_window.
Window g_windows[kMaxWatched] = {};
// The windows x11_forget_window forgot last, oldest overwritten first (0:
// a free place); g_next_forgotten is where the next one goes.
Window g_forgotten[kMaxForgotten] = {};
int g_next_forgotten = 0;

int on_io_error(Display* display) {
    if (display != g_watched) return g_other_io_error(display);
    g_connection_lost = true;
    std::fprintf(stderr, "Lost the connection to the display %s.\n", XDisplayString(display));
    return 0;
}

template <int N>
bool is_among(const Window (&windows)[N], XID resource) {
    for (const Window w : windows)
        if (w != 0 && w == resource) return true;
    return false;
}

// A request on one of our windows failed: it is gone (another client
// destroyed it) or no longer ours to use. The display is given up, so the
// program closes as if the connection were lost; errors still on their way
// from requests sent before are then nobody's concern.
int on_error(Display* display, XErrorEvent* error) {
    if (display == g_watched && (g_connection_lost || is_among(g_forgotten, error->resourceid))) return 0;
    if (display != g_watched || !is_among(g_windows, error->resourceid))
        return g_other_error ? g_other_error(display, error) : 0;
    g_connection_lost = true;
    std::fprintf(stderr, "Lost the window on the display %s.\n", XDisplayString(display));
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

void x11_watch_window(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!x11_window_of(window, display, xwindow)) return;
    if (display != g_watched) {
        g_watched = display;
        if (!g_other_io_error) g_other_io_error = XSetIOErrorHandler(on_io_error);
        XSetIOErrorExitHandler(display, on_io_exit, nullptr);
    }
    // SDL puts its own handler in at its start; ours goes over it.
    if (!g_other_error) g_other_error = XSetErrorHandler(on_error);
    for (Window& w : g_windows)
        if (w == 0) {
            w = xwindow;
            break;
        }
}

void x11_forget_window(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!x11_window_of(window, display, xwindow)) return;
    for (Window& w : g_windows)
        if (w == xwindow) w = 0;
    g_forgotten[g_next_forgotten] = xwindow;
    g_next_forgotten = (g_next_forgotten + 1) % kMaxForgotten;
}

void x11_check_window(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    XWindowAttributes attributes;
    if (!x11_connection_lost() && x11_window_of(window, display, xwindow))
        XGetWindowAttributes(display, xwindow, &attributes);
}

bool x11_connection_lost() { return g_connection_lost; }

int x11_connection_fd() { return g_watched && !g_connection_lost ? ConnectionNumber(g_watched) : -1; }

bool x11_events_queued() {
    return g_watched && !g_connection_lost && XEventsQueued(g_watched, QueuedAfterFlush) > 0;
}

void x11_keep_client_in_place(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (x11_connection_lost() || !x11_window_of(window, display, xwindow)) return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    if (!XGetWMNormalHints(display, xwindow, hints, &supplied)) hints->flags = 0;
    hints->flags |= PWinGravity;
    hints->win_gravity = StaticGravity;
    XSetWMNormalHints(display, xwindow, hints);
    XFree(hints);
}

bool x11_move_window(SDL_Window* window, int x, int y) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!x11_window_of(window, display, xwindow)) return false;
    if (!x11_connection_lost()) {
        XMoveWindow(display, xwindow, x, y);
        XFlush(display);
    }
    return true;
}

void x11_mark_as_dialog(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (x11_connection_lost() || !x11_window_of(window, display, xwindow)) return;
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, xwindow, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog),
                    1);
}

void x11_focus_window(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    XWindowAttributes attributes;
    if (x11_connection_lost() || !x11_window_of(window, display, xwindow) ||
        !XGetWindowAttributes(display, xwindow, &attributes) || attributes.map_state != IsViewable)
        return;
    XSetInputFocus(display, xwindow, RevertToPointerRoot, CurrentTime);
    XFlush(display);
}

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
