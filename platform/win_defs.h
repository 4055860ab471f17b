// Types and numbers shared by the programs and the platform services.
// Message ids, virtual-key codes and flag values keep the numbers the
// programs were written against, because game code and data compare them.
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using BOOL = int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HRESULT = int32_t;

#ifndef TRUE
// BOOL is a plain int and any non-zero value counts as true, so test against FALSE rather than
// comparing with TRUE.
#define TRUE 1
#define FALSE 0
#endif

// Handles are opaque: a slot number and a generation, so a handle kept after
// its object died is recognised as dead instead of reaching a reused slot.
struct HWND__;
using HWND = HWND__*;
// Each handle points to its own struct that is never defined here, so the compiler rejects a menu
// handle passed where a window handle is expected.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HICON__;
using HICON = HICON__*;
struct HDC__;
using HDC = HDC__*;

using WNDPROC = LRESULT (*)(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

struct POINT {
    LONG x, y;
};

// By Win32 convention right and bottom lie one past the last pixel: {0, 20, 640, 500} is 640 wide
// and 480 high.
struct RECT {
    LONG left, top, right, bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// The mask drops bits 32 and up where uintptr_t has 64 bits. The result is unsigned, so a negative
// half must be cast to a signed 16-bit type.
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// Each half is cut to 16 bits, and the step through uint32_t keeps a negative hi from filling the
// upper half of a 64-bit LPARAM with ones: (5, -2) gives 0xFFFE0005.
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return static_cast<LPARAM>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
// Signed coordinates packed in an lParam (mouse messages).
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<int16_t>(lp & 0xFFFF); }
// The int16_t cast brings the sign back: 0xFFFE0005 gives -2, where HIWORD would give 65534.
// Coordinates outside -32768..32767 do not survive the packing.
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<int16_t>((lp >> 16) & 0xFFFF); }

// ---------------------------------------------------------------- messages
enum : UINT {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SHOWWINDOW = 0x0018,
    WM_ACTIVATEAPP = 0x001C,
    WM_SETCURSOR = 0x0020,
    WM_GETMINMAXINFO = 0x0024,
    WM_NCPAINT = 0x0085,
    WM_NCACTIVATE = 0x0086,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    // The system key ids are the plain ones plus 4: 0x0100 becomes 0x0104, and likewise for key up
    // and character.
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MOUSEWHEEL = 0x020A,
    WM_ENTERMENULOOP = 0x0211,
    WM_EXITMENULOOP = 0x0212,
    WM_ENTERSIZEMOVE = 0x0231,
    WM_EXITSIZEMOVE = 0x0232,
    WM_DISPLAYCHANGE = 0x007E,
    WM_QUERYNEWPALETTE = 0x030F,
    WM_PALETTECHANGED = 0x0311,
    // The start of the range Win32 leaves to a program's own messages, so system ids must stay
    // below it.
    WM_USER = 0x0400,
};

// WM_ACTIVATE wParam low word
enum : WORD { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
// WM_SIZE wParam
enum : WPARAM { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
// WM_SYSCOMMAND wParam
enum : WPARAM {
    // Win32 uses the low four bits of this wParam itself, so mask with 0xFFF0 before comparing:
    // 0xF012 becomes SC_MOVE.
    SC_SIZE = 0xF000,
    SC_MOVE = 0xF010,
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_CLOSE = 0xF060,
    SC_KEYMENU = 0xF100,
    SC_RESTORE = 0xF120,
    SC_SCREENSAVE = 0xF140,
    SC_MONITORPOWER = 0xF170,
};
// Mouse message wParam
enum : WPARAM { MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008, MK_MBUTTON = 0x0010 };
// One notch of the wheel. In Win32 the turn is the signed high word of wParam: a notch back, -120,
// reads as 65416 through HIWORD until cast to int16_t.
constexpr int WHEEL_DELTA = 120;

// PeekMessage
enum : UINT { PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001, PM_NOYIELD = 0x0002 };

// ShowWindow
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOW = 5, SW_MINIMIZE = 6, SW_RESTORE = 9 };

// Window styles
enum : DWORD {
    // Zero, so it cannot be tested with a bitwise and; an overlapped window shows by the absence
    // of WS_POPUP.
    WS_OVERLAPPED = 0x00000000,
    WS_POPUP = 0x80000000,
    WS_VISIBLE = 0x10000000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
    WS_THICKFRAME = 0x00040000,
    WS_SYSMENU = 0x00080000,
    WS_BORDER = 0x00800000,
    // Two bits, one of them WS_BORDER's, so a caption is present only when (style & WS_CAPTION) ==
    // WS_CAPTION; a bare border also gives a non-zero result.
    WS_CAPTION = 0x00C00000,
    // The caption, system menu, thick frame and both box bits together: 0xC00000 + 0x80000 +
    // 0x40000 + 0x20000 + 0x10000.
    WS_OVERLAPPEDWINDOW = 0x00CF0000,
    // WS_POPUP, WS_BORDER and WS_SYSMENU together, without a caption.
    WS_POPUPWINDOW = 0x80880000,
};
enum : DWORD { WS_EX_TOPMOST = 0x00000008 };

// Class styles
enum : UINT { CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_OWNDC = 0x0020 };

// The cast makes this the lowest int, -2147483648: a marker to recognise before doing any
// arithmetic on a position or size.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// MessageBox styles and results
enum : UINT {
    // The icon is a number in bits 4 to 7, not a set of flags: 0x30 contains the bit of 0x10, so
    // mask with 0xF0 and compare the whole value.
    MB_OK = 0x00000000,
    MB_ICONHAND = 0x00000010,
    MB_ICONERROR = 0x00000010,
    MB_ICONEXCLAMATION = 0x00000030,
    MB_ICONWARNING = 0x00000030,
    MB_ICONINFORMATION = 0x00000040,
    MB_SYSTEMMODAL = 0x00001000,
};
enum : int { IDOK = 1 };

// ---------------------------------------------------------------- virtual keys
enum : BYTE {
    VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04,
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D,
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
    VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
    // The digits are consecutive, so a keypad digit is the code minus VK_NUMPAD0: 0x67 gives 7.
    VK_NUMPAD0 = 0x60, VK_NUMPAD1 = 0x61, VK_NUMPAD2 = 0x62, VK_NUMPAD3 = 0x63,
    VK_NUMPAD4 = 0x64, VK_NUMPAD5 = 0x65, VK_NUMPAD6 = 0x66, VK_NUMPAD7 = 0x67,
    VK_NUMPAD8 = 0x68, VK_NUMPAD9 = 0x69, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
    VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75,
    VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
    // Win32 key messages carry the sideless VK_SHIFT, VK_CONTROL and VK_MENU; these sided codes
    // are for key state queries.
    VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4, VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB,
    VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2,
};
// Letters and digits are their ASCII capitals: 'A'..'Z' = 0x41..0x5A, '0'..'9' = 0x30..0x39.
