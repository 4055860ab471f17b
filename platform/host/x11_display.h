// What SDL's X11 driver leaves to the program: ending cleanly when the
// connection to the X server is lost, and full screen on a server without
// a window manager. Each call does nothing when the window is not on X11
// (Wayland, or any other driver).
#pragma once

struct SDL_Window;

namespace host {

// Watches the X connection behind `window`. When it breaks (the server
// ends, or another client kills ours), Xlib's default would end the process
// at once, and SDL's shutdown at exit would then wait for the dead server
// for ever; instead the loss is only recorded for the host to act on.
void x11_watch_connection(SDL_Window* window);

// True once the watched connection is lost: nothing may touch it again.
bool x11_connection_lost();

// The watched connection's socket, to wait on; -1 before a window is made
// on X11 or after the loss.
int x11_connection_fd();
// Events Xlib has already read from the watched connection and not yet
// handed out: a wait on the socket would not see them.
bool x11_events_queued();

// Whether OpenGL in a window can be more than a rasteriser on the CPU, from
// what the X server behind `window` offers, before any OpenGL is loaded: a
// server without direct rendering (no DRI2, DRI3 or the vendor GLX of
// NVIDIA: Xvfb, a remote display) leaves only the software rasteriser, and
// so does LIBGL_ALWAYS_SOFTWARE. True off X11, where nothing is known.
bool x11_gl_may_be_accelerated(SDL_Window* window);

// Full screen is a request to the window manager; with none, nobody sizes
// the window, so this covers the window's display with it (`fullscreen`)
// or puts it back at x, y, w, h. Nothing happens under a window manager.
void x11_place_without_window_manager(SDL_Window* window, bool fullscreen, int x, int y, int w, int h);

}  // namespace host
