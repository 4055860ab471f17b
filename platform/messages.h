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

// The window is created hidden unless the style holds WS_VISIBLE. Sizes are
// outer sizes; CW_USEDEFAULT gives a 640x480 client area. WM_CREATE is sent
// before the call returns (lParam = param); a result of -1 fails creation.
HWND CreateWindowEx(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x, int y,
                    int width, int height, HWND parent, void* menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY, then removes the window and its queued messages.
BOOL DestroyWindow(HWND hwnd);
// Showing activates the window (WM_ACTIVATE and WM_SETFOCUS are sent) when it
// was not the active one. Returns whether it was visible before.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
HWND GetActiveWindow();
// Searches this process's windows only.
HWND FindWindow(const char* class_name, const char* title);
BOOL SetWindowText(HWND hwnd, const char* title);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// Moves a point from client to screen coordinates: by the client area's
// top-left corner inside the window's outer rectangle.
BOOL ClientToScreen(HWND hwnd, POINT* point);
// Grows a client rectangle by the frame the style draws: a 4-pixel border,
// a 19-pixel caption and a 19-pixel menu bar.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL has_menu, DWORD ex_style);

// Safe from any thread. Fails for a dead window; a null window posts a
// thread message (hwnd 0 in the MSG).
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Calls the window procedure at once, on the calling thread.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Returns FALSE at once when no message matches. WM_QUIT comes once every
// other message has been taken, and only with PM_REMOVE is it consumed.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
// Waits (sleeping, never spinning) for a message. FALSE on WM_QUIT.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max);
// Characters already arrive as WM_CHAR from the host: nothing to do here.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// WM_CLOSE destroys the window; WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE; the
// rest gets 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);

DWORD GetTickCount();
void Sleep(DWORD ms);

// ---------------------------------------------------------------- layer
// Takes the host's pending events into the queue and the input state
// without dispatching anything, so polled devices (joystick, relative mouse)
// read fresh values between two pumps of the program.
void PumpHostEvents();
// The host window behind a program window (0 for a dead handle), for the
// display services.
host::WindowId HostWindowOf(HWND hwnd);
// Forgets every window, class and message (tests).
void ResetMessagesForTests();
