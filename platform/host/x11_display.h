// What SDL's X11 driver leaves to the program: ending cleanly when the
// connection to the X server or one of our windows is lost, placing windows
// exactly under a window manager that frames them, full screen on a server
// without a window manager, and waiting for events. Each call does nothing
// when the window is not on X11 (Wayland, or any other driver).
#pragma once

struct SDL_Window;

namespace host {

// Watches the X connection behind `window`, and the window itself. When the
// connection breaks (the server ends, or another client kills ours), Xlib's
// default would end the process at once, and SDL's shutdown at exit would
// then wait for the dead server for ever; when another client destroys the
// window, the next request on it fails and Xlib's default would end the
// process as well. Instead the loss is only recorded, with one line on
// stderr, for the host to act on.
void x11_watch_window(SDL_Window* window);
// The window is about to be destroyed by us: errors on it are no loss.
// The last few windows forgotten are remembered, so that errors still on
// their way for requests made on them before (by SDL, as it destroys one)
// are ignored instead of going to the handler before ours.
void x11_forget_window(SDL_Window* window);

// Asks the server about the window: one that another client destroyed
// fails the request, which is the loss above. For a window that was
// hidden, where nothing else might make a request on it soon.
void x11_check_window(SDL_Window* window);

// True once the watched connection is lost, or given up because one of the
// watched windows was lost: nothing may touch it again.
bool x11_connection_lost();

// The watched connection's socket, to wait on; -1 before a window is made
// on X11 or after the loss.
int x11_connection_fd();
// Sends what Xlib holds for the server, then takes what the connection has
// read or can read without waiting: true when events are waiting to be
// handed out, which a wait on the socket would not see.
bool x11_events_queued();

// Asks a window manager that frames the window to leave its client area
// where it is put and lay the frame around it (static gravity), whether or
// not the frame's size is known yet; before the window is first shown.
void x11_keep_client_in_place(SDL_Window* window);
// Moves the window's client area (not a frame around it) to x, y on the
// screen. False off X11.
bool x11_move_window(SDL_Window* window, int x, int y);
// Tells a window manager that the window is a dialog (framed as one, with
// no buttons to maximise it); before the window is first shown.
void x11_mark_as_dialog(SDL_Window* window);
// Gives the window the keyboard focus, if it is viewable (the server
// refuses others; under a window manager, a window just shown may not be
// yet, and the manager focuses it itself). When the window goes, the focus
// goes back to the root, where it follows the pointer.
void x11_focus_window(SDL_Window* window);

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
