// Window classes, windows and the message queue the programs run on.
//
// Each window the programs create is backed by a host window. The queue is
// filled from two sides: PostMessage (any thread) and the host's events,
// which PeekMessage turns into WM_* messages, in the order they happened,
// before it looks at the queue. Window procedures run on the thread that
// pumps messages.
#pragma once

#include "host.h"
#include "win_defs.h"

using ATOM = WORD;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    const void* hIcon;
    const void* hCursor;
    const void* hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

// Registering a class name twice fails (returns 0), as the programs expect.
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(const char* class_name, HINSTANCE instance);
// Copies what a class was registered with; FALSE for a name not registered.
BOOL GetClassInfo(HINSTANCE instance, const char* class_name, WNDCLASS* wc);

// The window is created hidden unless the style holds WS_VISIBLE. Sizes are
// outer sizes; CW_USEDEFAULT gives a 640x480 client area. WM_CREATE is sent
// before the call returns (lParam = param); a result of -1 fails creation.
HWND CreateWindowEx(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x, int y,
                    int width, int height, HWND parent, void* menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY, then removes the window and its queued messages.
BOOL DestroyWindow(HWND hwnd);
// Showing activates the window (WM_ACTIVATE and WM_SETFOCUS are sent) when it
// was not the active one; a minimised window shown again gets
// WM_SYSCOMMAND SC_RESTORE first. Returns whether it was visible before.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
// FALSE while a modal panel the layer draws (help, a dialog) covers the
// window and takes its input, as a modal dialog disables its owner.
BOOL IsWindowEnabled(HWND hwnd);
HWND GetActiveWindow();
// Searches this process's windows only.
HWND FindWindow(const char* class_name, const char* title);
BOOL SetWindowText(HWND hwnd, const char* title);
// Copies the title (at most max - 1 characters and a NUL); the characters
// copied, 0 for a dead window.
int GetWindowText(HWND hwnd, char* buffer, int max);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// Moves a point from client to screen coordinates: by the client area's
// top-left corner inside the window's outer rectangle.
BOOL ClientToScreen(HWND hwnd, POINT* point);
// Grows a client rectangle by the frame the style draws: a 4-pixel border,
// a 19-pixel caption and a 19-pixel menu bar.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL has_menu, DWORD ex_style);

// Window geometry is the layer's own: a move or a size takes effect at once
// (GetWindowRect and GetClientRect read back what was set, WM_MOVE and
// WM_SIZE are sent before the call returns) and the host follows when it
// can. A window whose client area would be negative keeps an empty one.
enum : UINT {
    SWP_NOSIZE = 0x0001,
    SWP_NOMOVE = 0x0002,
    SWP_NOZORDER = 0x0004,
    SWP_NOREDRAW = 0x0008,
    SWP_NOACTIVATE = 0x0010,
    SWP_FRAMECHANGED = 0x0020,
    SWP_SHOWWINDOW = 0x0040,
    SWP_HIDEWINDOW = 0x0080,
};
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));
// HWND_TOPMOST keeps the window above the others where the host allows.
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);

// Styles: changing them reframes the window around the same outer rectangle.
enum : int { GWL_EXSTYLE = -20, GWL_STYLE = -16 };
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);

// The desktop and the part of it windows may use, from the host.
enum : int { SM_CXSCREEN = 0, SM_CYSCREEN = 1 };
int GetSystemMetrics(int index);
enum : UINT { SPI_GETWORKAREA = 0x0030 };
// SPI_GETWORKAREA only: the work area into the RECT at `out`.
BOOL SystemParametersInfo(UINT action, UINT param, void* out, UINT win_ini);

// Raising a window brings its host window to the front; this process's
// windows have no popups of their own, so the last active popup of a window
// is the window itself.
BOOL BringWindowToTop(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);
HWND GetLastActivePopup(HWND hwnd);

// Painting: RedrawWindow and InvalidateRect post one WM_PAINT (merged with
// one already queued); BeginPaint and EndPaint only bracket it, the layer
// drawing nothing itself.
enum : UINT { RDW_INVALIDATE = 0x0001, RDW_ERASE = 0x0004, RDW_FRAME = 0x0400 };
BOOL RedrawWindow(HWND hwnd, const RECT* rect, void* region, UINT flags);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// One cursor exists, the system arrow; a null cursor hides the pointer.
// Cursor names other than IDC_ARROW give null.
inline const char* const IDC_ARROW = reinterpret_cast<const char*>(static_cast<uintptr_t>(32512));
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HCURSOR SetCursor(HCURSOR cursor);
// One icon exists, the application's standard one; other names give null.
inline const char* const IDI_APPLICATION = reinterpret_cast<const char*>(static_cast<uintptr_t>(32512));
HICON LoadIcon(HINSTANCE instance, const char* name);

// Safe from any thread. Fails for a dead window; a null window posts a
// thread message (hwnd 0 in the MSG).
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Calls the window procedure at once, on the calling thread.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Returns FALSE when no message matches: at once, or, once the idle wait is
// on (SetPeekMessageIdleWait), after waiting for a host event, a post or a
// timer callback (the host's wait_event; on a virtual clock a millisecond).
// WM_QUIT comes once every other message has been taken, and only with
// PM_REMOVE is it consumed.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
// Sleeps until a host event, a post or a timer callback may have brought a
// message (on a virtual clock: a millisecond).
void WaitMessage();
// Waits (sleeping, never spinning) for a message. FALSE on WM_QUIT.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max);
// Characters already arrive as WM_CHAR from the host: nothing to do here.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// WM_CLOSE destroys the window; WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE,
// SC_MINIMIZE and SC_RESTORE minimise and restore it; WM_SETCURSOR sets the
// class cursor; the rest gets 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);

DWORD GetTickCount();
void Sleep(DWORD ms);

// ---------------------------------------------------------------- layer
// Takes the host's pending events into the queue and the input state
// without dispatching anything, so polled devices (joystick, relative mouse)
// read fresh values between two pumps of the program.
void PumpHostEvents();
// A program loop that polls without pause (the 3D games' main loop) turns
// this on so that an empty queue sleeps until there is work, not a core.
void SetPeekMessageIdleWait(BOOL on);
// The adapter's full screen: the host window covers the desktop while the
// layer keeps the window's own rectangle, so the host's size reports
// during it are not the program's moves.
void SetHostFullscreen(HWND hwnd, BOOL on);
// SetMenu: a window without a menu that is given one shows the strip from
// then on, its outer rectangle kept and its client area the strip's rows
// shorter (WM_SIZE says so), as a menu bar added to a window takes them.
void GiveWindowMenuStrip(HWND hwnd);
// The window shows the drawn menu strip above its client area: it was
// created with a menu (a handle, or its class's menu found in the resource)
// or given one since, and is not full screen.
BOOL WindowHasMenuStrip(HWND hwnd);
// The host window behind a program window (0 for a dead handle), for the
// display services.
host::WindowId HostWindowOf(HWND hwnd);
// Forgets every window, class and message (tests).
void ResetMessagesForTests();
