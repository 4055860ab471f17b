// What the layer draws in a program's window on its own: the menu strip
// above the client area, open menus, and the help and about panels, laid
// over the program's picture.
//
// The display adapter hands every picture it shows to present() instead of
// the host; the layer keeps a copy, lays its own drawing over it and shows
// the result, and shows it again by itself whenever its drawing changes (a
// menu opens, an item is highlighted, a panel scrolls) while the program,
// paused, presents nothing. The host is told which rows changed since the
// last present (the strip's, a menu's or a panel's own rows, the picture's
// changed rows), or that nothing did.
//
// A window created with a menu (a class menu name or a menu handle) shows
// the strip while it is not full screen: its host window is then
// kMenuBarHeight pixels taller than the client area, the strip on top (the
// window geometry in messages.cpp makes it so), and pictures are shown one
// strip taller than the client area. In full screen the strip and menus are
// drawn over the picture only while a menu is open.
//
// Main thread only.
#pragma once

#include "host.h"
#include "win_defs.h"

namespace ui_layer {

using host::kEveryRow;
using host::RowSpan;

// The display adapter: the logical size it wants for the window (the
// picture's size, or its shape in full screen). The layer adds the strip.
void set_logical_size(host::WindowId id, int width, int height);

// The display adapter: shows `frame` (Xrgb32) in window `id` with the
// layer's drawing over it. `fullscreen` is true for the pages of a flip
// chain, which fill the screen and show no strip. `may_differ`: the rows
// where the picture may differ from the one the caller showed last; the
// others are not compared (none: the caller knows it unchanged). Returns
// the rows that changed.
RowSpan present(host::WindowId id, const host::Frame& frame, bool fullscreen, RowSpan may_differ = kEveryRow);

// The message pump: every host event aimed at `hwnd`, before it becomes a
// message. True when the layer took it (menus and panels work on their
// own input while open). Mouse positions of events it leaves are turned
// into client coordinates, below the strip.
bool take_event(HWND hwnd, host::Event& event);

// A help or dialog panel is open over the window (menus are not modal).
bool has_modal_panel(HWND hwnd);

// The message pump, at every pass: a window that menus or panels cover is
// shown again once a tick has passed since it was last shown, so that,
// while its program is paused and shows nothing, what counts the host's
// presents (a script keyed to them) goes on. The host is told the picture
// is unchanged unless the menus changed, and draws nothing.
void keep_showing_covered();

// Shows the window again from its last picture (a menu or panel changed);
// nothing when the window went full screen since that picture.
void redraw(HWND hwnd);

// Forgets every window's kept picture and state (tests).
void reset_for_tests();

}  // namespace ui_layer
