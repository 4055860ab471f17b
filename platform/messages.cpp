/*
 * Provides Win32-style window classes, windows and a message queue on top of the host adapter.
 * PumpHostEvents polls the host; each event gets a target window, is offered to the menus and
 * panels, updates the input state and, unless taken, is queued as messages. PeekMessage and
 * GetMessage pump first and then take from the queue, and DispatchMessage hands the message to the
 * window's procedure through SendMessage. The tables and the queue share g_lock, which SendMessage
 * lets go of before it calls the procedure. The outer rectangle in each Window is the authority on
 * geometry: program calls push it to the host, and host reports that differ from it are taken as
 * the user's doing.
 */
#include "messages.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "input_state.h"
#include "menus.h"
#include "ui_layer.h"
#include "single_instance.h"

namespace {

constexpr int kMaxClasses = 32;
// A handle keeps the slot plus one in its low 8 bits, so this must not exceed 255.
constexpr int kMaxWindows = 64;
constexpr int kQueueCapacity = 4096;   // a full queue refuses posts, as the old one did
constexpr int kDefaultClientWidth = 640;
constexpr int kDefaultClientHeight = 480;
constexpr int kBorder = 4;
constexpr int kCaption = 19;
constexpr int kHitClient = 1;          // WM_SETCURSOR: the pointer is over the client area
// The longest an empty PeekMessage (once the idle wait is on) or GetMessage
// waits: host events, posts and timer callbacks end the wait sooner; this
// bounds what the host cannot wake for (the single-instance socket).
constexpr uint64_t kIdleWaitUs = 50000;
constexpr uint8_t kScanLeftAlt = 0x38, kScanRightAlt = 0xB8;  // DirectInput scan codes
constexpr LPARAM kAltTabUp = 0xE00F0001;  // Tab's release with Alt held: scan 0x0F, context, previous, transition

struct WindowClass {
    bool used;
    // Owns the text that wc.lpszClassName points to.
    std::string name;
    WNDCLASS wc;
};

struct Window {
    bool used;
    // Held to 24 bits by CreateWindowEx, as a handle has room for no more.
    uint32_t generation;
    // An index into g_classes, which is why UnregisterClass refuses a class that still has
    // windows.
    int cls;
    WNDPROC proc;
    std::string title;
    // Kept without WS_VISIBLE; `visible` holds that state, and GetWindowLong puts the bit back.
    DWORD style;
    DWORD ex_style;
    bool has_menu;
    RECT rect;  // outer, screen coordinates: the authoritative geometry
    bool visible;
    bool iconic;
    bool host_fullscreen;  // the adapter has the host window over the whole desktop
    bool host_maximised;   // the window manager maximised the host window (programs here refuse it)
    bool main;             // the program's main window: its first top-level window that is no popup
    // Not 0 in a finished window: CreateWindowEx gives the slot up when the host returns 0.
    host::WindowId host_id;
};

// One lock for the tables and the queue: posts come from any thread.
std::recursive_mutex g_lock;
WindowClass g_classes[kMaxClasses];
Window g_windows[kMaxWindows];
// ResetMessagesForTests does not set this back, so handles from an earlier test stay dead when
// their slots are used again.
uint32_t g_next_generation = 1;
HWND g_active = nullptr;

MSG g_queue[kQueueCapacity];
int g_queue_head = 0;  // index of the oldest message
int g_queue_size = 0;
// A quit is a flag, not a queue entry, so a full queue cannot refuse it and take_message can hold
// it back until no queued message matches.
bool g_quit_posted = false;
int g_quit_code = 0;
bool g_idle_wait = false;        // an empty PeekMessage waits for work; set by SetPeekMessageIdleWait
int g_arrow;                     // its address is the arrow cursor's handle
int g_application_icon;          // its address is the standard icon's handle
HCURSOR g_cursor = reinterpret_cast<HCURSOR>(&g_arrow);  // the cursor last set; null hides the pointer

// ---------------------------------------------------------------- handles

HWND make_handle(int slot, uint32_t generation) {
    // Slot 2 in generation 5 gives 0x503. The plus one keeps slot 0 apart from a null handle's
    // empty low byte.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>((generation << 8) | static_cast<uint32_t>(slot + 1)));
}

// Null for a null handle, a slot out of range or a generation that has passed. Hold g_lock for as
// long as the pointer is used, since another call may clear the slot.
Window* lookup(HWND hwnd) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(hwnd);
    const int slot = static_cast<int>(v & 0xFF) - 1;
    if (slot < 0 || slot >= kMaxWindows) return nullptr;
    Window& w = g_windows[slot];
    if (!w.used || w.generation != static_cast<uint32_t>(v >> 8)) return nullptr;
    return &w;
}

HWND handle_of(const Window& w) { return make_handle(static_cast<int>(&w - g_windows), w.generation); }

HWND window_of_host(host::WindowId id) {
    for (const Window& w : g_windows)
        if (w.used && w.host_id == id) return handle_of(w);
    return nullptr;
}

// Names match without regard to ASCII case. The caller holds g_lock and passes a name that is not
// null.
int find_class(const char* name) {
    for (int i = 0; i < kMaxClasses; ++i)
        if (g_classes[i].used && strcasecmp(g_classes[i].name.c_str(), name) == 0) return i;
    return -1;
}

// ---------------------------------------------------------------- geometry

void frame_size(DWORD style, bool has_menu, int& left, int& top, int& right, int& bottom) {
    // WS_CAPTION is two bits in Win32. Either of them gives a border here, but the title bar below
    // needs both, so a window with WS_BORDER alone gets the 4-pixel border and no caption.
    const bool framed = (style & WS_CAPTION) || (style & WS_THICKFRAME) || (style & WS_BORDER);
    const int border = framed ? kBorder : 0;
    left = right = bottom = border;
    // A captioned window with a menu has 4 + 19 + 19 = 42 rows on top and 4 pixels on the other
    // sides, so a 640x480 client area needs an outer size of 648x526.
    top = border + ((style & WS_CAPTION) == WS_CAPTION ? kCaption : 0) + (has_menu ? kMenuBarHeight : 0);
}

void client_size(const Window& w, int& cw, int& ch) {
    int l, t, r, b;
    frame_size(w.style, w.has_menu, l, t, r, b);
    cw = w.rect.right - w.rect.left - l - r;
    ch = w.rect.bottom - w.rect.top - t - b;
    // An outer rectangle smaller than its frame, such as that of a window made with size 0, gives
    // an empty client area and not a negative one.
    if (cw < 0) cw = 0;
    if (ch < 0) ch = 0;
}

RECT client_on_screen(const Window& w) {
    int l, t, r, b;
    frame_size(w.style, w.has_menu, l, t, r, b);
    int cw, ch;
    client_size(w, cw, ch);
    // The right and bottom edges come from the clamped client size, so the rectangle is never
    // inside out.
    return RECT{w.rect.left + l, w.rect.top + t, w.rect.left + l + cw, w.rect.top + t + ch};
}

// Rows of the drawn menu strip above the client area in the host window.
int strip_of(const Window& w) { return w.has_menu && !w.host_fullscreen ? kMenuBarHeight : 0; }

// The host follows the layer's geometry: its window is the client area with
// the menu strip on top. Over the desktop in full screen it is left where
// the adapter put it.
void apply_to_host(const Window& w) {
    if (w.host_fullscreen) return;
    const RECT c = client_on_screen(w);
    const int strip = strip_of(w);
    host::Host& h = host::get();
    // A 640x480 client area with a strip becomes a 640x499 host window whose top lies 19 rows
    // above the client's. An empty client area still gives the host one pixel.
    h.set_window_size(w.host_id, std::max<LONG>(c.right - c.left, 1), std::max<LONG>(c.bottom - c.top + strip, 1));
    h.set_window_position(w.host_id, c.left, c.top - strip);
}

HCURSOR arrow_cursor() { return reinterpret_cast<HCURSOR>(&g_arrow); }

// ---------------------------------------------------------------- queue

bool queue_push(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    // Safe to call with g_lock held or not, as the mutex is recursive. A full queue drops the new
    // message and keeps the older ones; most callers here ignore the result, PostMessage and
    // InvalidateRect pass it on.
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (g_queue_size == kQueueCapacity) return false;
    MSG& m = g_queue[(g_queue_head + g_queue_size) % kQueueCapacity];
    m = MSG{hwnd, msg, wparam, lparam, GetTickCount(), {0, 0}};
    ++g_queue_size;
    return true;
}

bool matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    // A null filter takes messages for every window, and also those posted with a null handle,
    // which no window filter matches.
    if (hwnd && m.hwnd != hwnd) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

// `index` counts from the oldest message, not from the start of the array. Later messages move
// down one place, so order is kept: removing 1 of 0 to 3 copies 2 to 1 and 3 to 2. The next
// message then has the same index, so a loop that removes must not step on. The caller holds
// g_lock.
void queue_remove_at(int index) {
    for (int i = index; i + 1 < g_queue_size; ++i)
        g_queue[(g_queue_head + i) % kQueueCapacity] = g_queue[(g_queue_head + i + 1) % kQueueCapacity];
    --g_queue_size;
}

// Drops the moves and sizes reported for `hwnd` that are still queued whole:
// WM_ENTERSIZEMOVE, the WM_MOVE or WM_SIZE and WM_EXITSIZEMOVE. The end of
// one whose start was taken already stays.
void queue_drop_size_moves(HWND hwnd) {
    bool in_loop = false;
    for (int i = 0; i < g_queue_size;) {
        const MSG& m = g_queue[(g_queue_head + i) % kQueueCapacity];
        const bool ours = m.hwnd == hwnd, starts = ours && m.message == WM_ENTERSIZEMOVE;
        // Decided before in_loop is cleared below, so that the closing WM_EXITSIZEMOVE goes with
        // its group. A queue of ENTER, SIZE, EXIT is emptied; with ENTER already taken, SIZE and
        // EXIT both stay, and the program sees the end of what it saw begin.
        const bool dropped = starts || (ours && in_loop && (m.message == WM_MOVE || m.message == WM_SIZE ||
                                                            m.message == WM_EXITSIZEMOVE));
        if (starts) in_loop = true;
        if (ours && m.message == WM_EXITSIZEMOVE) in_loop = false;
        if (dropped)
            queue_remove_at(i);
        else
            ++i;
    }
}

void queue_drop_window(HWND hwnd) {
    for (int i = 0; i < g_queue_size;) {
        if (g_queue[(g_queue_head + i) % kQueueCapacity].hwnd == hwnd)
            queue_remove_at(i);
        else
            ++i;
    }
}

// ---------------------------------------------------------------- activation

void deactivate(HWND hwnd, HWND next, bool send) {
    if (send) {
        SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(next));
        SendMessage(hwnd, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
    } else {
        queue_push(hwnd, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
        queue_push(hwnd, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(next));
    }
}

// Makes hwnd the active window. Calls from the program send the messages at
// once; focus changes reported by the host are queued in their order.
void activate(HWND hwnd, bool send) {
    HWND old;
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        // Activating the active window sends nothing, which also stops a WM_ACTIVATE handler that
        // calls SetForegroundWindow on its own window from recursing.
        if (g_active == hwnd) return;
        old = g_active;
        // Changed before any message goes out, so a handler that asks GetActiveWindow gets the new
        // window. The lock ends here because the handlers run next.
        g_active = hwnd;
    }
    if (old && IsWindow(old)) deactivate(old, hwnd, send);
    if (send) {
        SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    } else {
        queue_push(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
        queue_push(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
}

// ---------------------------------------------------------------- host events

WPARAM mouse_key_flags() {
    // Bits 0, 1 and 2 are the left, right and middle buttons; the key codes below are DirectInput
    // scan codes for both Shift and both Control keys. translate_host_event applies the event to
    // the input state before it posts, so the flags are read after the press or release they go
    // with.
    const uint8_t b = input_state::mouse_buttons();
    WPARAM f = 0;
    if (b & 1) f |= MK_LBUTTON;
    if (b & 2) f |= MK_RBUTTON;
    if (b & 4) f |= MK_MBUTTON;
    if (input_state::key_down(0x2A) || input_state::key_down(0x36)) f |= MK_SHIFT;
    if (input_state::key_down(0x1D) || input_state::key_down(0x9D)) f |= MK_CONTROL;
    return f;
}

// Key messages carry the repeat count, scan code, extended flag, Alt
// context, previous state and transition bits in lParam.
LPARAM key_lparam(const host::KeyInfo& k, bool up) {
    // The low 7 bits of the scan code go to bits 16-22 and its top bit becomes the extended flag.
    // Right Alt (0xB8) pressed with `alt` set gives 0x21380001; releasing scan 0x1E without Alt
    // gives 0xC01E0001.
    uint32_t lp = 1u | (static_cast<uint32_t>(k.scan & 0x7F) << 16);
    if (k.scan & 0x80) lp |= 1u << 24;
    if (k.alt) lp |= 1u << 29;
    if (up || k.repeat) lp |= 1u << 30;
    if (up) lp |= 1u << 31;
    return static_cast<LPARAM>(lp);
}

void post_key(HWND hwnd, const host::Event& e) {
    const host::KeyInfo& k = e.key;
    // A key without a virtual key code makes no message; the input state has had it already.
    if (k.vk == 0) return;
    const bool up = e.type == host::EventType::KeyUp;
    // Alt, F10 and anything pressed with Alt go out as system keys. They also get no WM_CHAR
    // below, so Alt+Return does not type a carriage return.
    const bool sys = k.alt || k.vk == VK_MENU || k.vk == VK_F10;
    const UINT msg = up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
    queue_push(hwnd, msg, k.vk, key_lparam(k, up));
    // The host's typed text has no control characters; make the ones a
    // keyboard gives.
    if (!up && !sys && (k.vk == VK_BACK || k.vk == VK_TAB || k.vk == VK_RETURN || k.vk == VK_ESCAPE))
        queue_push(hwnd, WM_CHAR, k.vk, key_lparam(k, false));
}

void post_button(HWND hwnd, const host::Event& e) {
    const bool down = e.type == host::EventType::MouseDown;
    UINT msg;
    switch (e.mouse.button) {
    case host::ButtonLeft: msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case host::ButtonRight: msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case host::ButtonMiddle: msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    // Other buttons have no message here and only reach the input state.
    default: return;
    }
    queue_push(hwnd, msg, mouse_key_flags(), MAKELPARAM(e.mouse.x, e.mouse.y));
}

// A host report of the window's client size or position: what the layer set
// (or anything while the adapter has it full screen) is only the host
// catching up; anything else is the user moving or sizing the window.
bool host_changed_geometry(HWND hwnd, const host::Event& e) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    Window* w = lookup(hwnd);
    // While the window is full screen or maximised, the host's geometry is not the layer's; taking
    // it over would lose the rectangle to go back to.
    if (!w || w->host_fullscreen || w->host_maximised) return false;
    const RECT c = client_on_screen(*w);
    const int strip = strip_of(*w);
    if (e.type == host::EventType::Resized) {
        // The host's height includes the strip. For a 640x480 client area with a strip, a report
        // of 640x499 gives 0 and 0 and is only an echo; 800x619 gives 160 and 120, which are added
        // to the outer size while the frame stays as it is.
        const LONG dw = e.size.w - (c.right - c.left), dh = e.size.h - strip - (c.bottom - c.top);
        if (dw == 0 && dh == 0) return false;
        w->rect.right += dw;
        w->rect.bottom += dh;
    } else {
        // The host window starts at the strip, so the strip is added back to reach the client's
        // top. With the client at y 100 a report of y 81 is an echo; the move shifts all four
        // edges and keeps the size.
        const LONG dx = e.size.x - c.left, dy = e.size.y + strip - c.top;
        if (dx == 0 && dy == 0) return false;
        w->rect = RECT{w->rect.left + dx, w->rect.top + dy, w->rect.right + dx, w->rect.bottom + dy};
    }
    return true;
}

void set_iconic(HWND hwnd, bool iconic) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (Window* w = lookup(hwnd)) w->iconic = iconic;
}

void set_host_maximised(HWND hwnd, bool maximised) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (Window* w = lookup(hwnd)) w->host_maximised = maximised;
}

LPARAM client_size_lparam(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return MAKELPARAM(r.right, r.bottom);
}

// The window system keeps Alt+Tab to itself: a full-screen window losing
// the focus while Alt is held is taken for it, and gets the key's release.
void post_window_event(HWND hwnd, const host::Event& e, bool alt_held) {
    switch (e.type) {
    case host::EventType::FocusGained: activate(hwnd, false); break;
    case host::EventType::FocusLost: {
        bool was_active, fullscreen;
        {
            std::lock_guard<std::recursive_mutex> lock(g_lock);
            // When the host reports another window's gain before this loss, activate has already
            // moved g_active and sent this window its messages; the test keeps them from going out
            // twice.
            was_active = g_active == hwnd;
            if (was_active) g_active = nullptr;
            const Window* w = lookup(hwnd);
            fullscreen = w && w->host_fullscreen;
        }
        if (was_active) deactivate(hwnd, nullptr, false);
        if (was_active && fullscreen && alt_held) queue_push(hwnd, WM_SYSKEYUP, VK_TAB, kAltTabUp);
        break;
    }
    case host::EventType::Minimized:
        // The flag changes at once while the messages wait in the queue, so IsIconic may be true
        // before the program has seen the minimise.
        set_iconic(hwnd, true);
        queue_push(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        queue_push(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case host::EventType::Restored:
        set_iconic(hwnd, false);
        // From here the host's size and position reports count as the user's again.
        set_host_maximised(hwnd, false);
        queue_push(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        queue_push(hwnd, WM_SIZE, SIZE_RESTORED, client_size_lparam(hwnd));
        break;
    case host::EventType::Maximized:
        // The place and size the window manager gives a maximised window
        // are its own, not the user's move or size: the program answers the
        // maximise itself (the games with full screen).
        set_host_maximised(hwnd, true);
        queue_push(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        queue_push(hwnd, WM_SIZE, SIZE_MAXIMIZED, client_size_lparam(hwnd));
        break;
    case host::EventType::Exposed: queue_push(hwnd, WM_PAINT, 0, 0); break;
    case host::EventType::Resized:
    case host::EventType::Moved: {
        if (!host_changed_geometry(hwnd, e)) break;
        RECT c{};
        // Read after host_changed_geometry has stored the new rectangle, so the messages carry the
        // new client size or origin.
        GetClientRect(hwnd, &c);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        // The enter and exit messages bracket the change as a drag does, and queue_drop_size_moves
        // knows a reported change by this bracket.
        queue_push(hwnd, WM_ENTERSIZEMOVE, 0, 0);
        if (e.type == host::EventType::Resized)
            queue_push(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
        else
            queue_push(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
        queue_push(hwnd, WM_EXITSIZEMOVE, 0, 0);
        break;
    }
    case host::EventType::Close: queue_push(hwnd, WM_CLOSE, 0, 0); break;
    default: break;
    }
}

HWND target_of(const host::Event& e) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    // Events that name no known window go to the active window, else to the first visible one in
    // slot order. Null means there is no window to take them.
    if (HWND h = window_of_host(e.window)) return h;
    if (g_active && lookup(g_active)) return g_active;
    for (const Window& w : g_windows)
        if (w.used && w.visible) return handle_of(w);
    return nullptr;
}

void translate_host_event(host::Event& e) {
    // Read before input_state::apply below, which may change the key state, so a focus loss is
    // judged by the keys as they were when it came.
    const bool alt_held = input_state::key_down(kScanLeftAlt) || input_state::key_down(kScanRightAlt);
    HWND hwnd = target_of(e);
    // The devices' state sees every event but the presses the menus and
    // panels take (a click on the strip is no fire button): a key let go
    // while a menu is open is not held for good.
    const host::Event seen = e;
    // Open menus and panels work on their own input; what they leave has its
    // pointer in client coordinates.
    const bool taken = hwnd && ui_layer::take_event(hwnd, e);
    if (!taken || (seen.type != host::EventType::KeyDown && seen.type != host::EventType::MouseDown))
        input_state::apply(seen);
    if (taken || !hwnd) return;
    switch (e.type) {
    case host::EventType::KeyDown:
    case host::EventType::KeyUp: post_key(hwnd, e); break;
    case host::EventType::Text:
        // Latin-1 only: a character above 0xFF has no WM_CHAR here and is dropped. The 1 is a
        // repeat count of one.
        if (e.ch > 0 && e.ch <= 0xFF) queue_push(hwnd, WM_CHAR, e.ch, 1);
        break;
    case host::EventType::MouseMotion:
        // Comes ahead of the move, as in Win32, so the program can choose the cursor for the place
        // the pointer has reached.
        queue_push(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(kHitClient, WM_MOUSEMOVE));
        queue_push(hwnd, WM_MOUSEMOVE, mouse_key_flags(), MAKELPARAM(e.mouse.x, e.mouse.y));
        break;
    case host::EventType::MouseDown:
    case host::EventType::MouseUp: post_button(hwnd, e); break;
    case host::EventType::MouseWheel: {
        // The high word holds the signed turn. One notch down is -120, stored as 0xFF88; the cast
        // to 16 bits keeps the sign from filling the bits above.
        const WPARAM wp = (mouse_key_flags() & 0xFFFF) |
                          (static_cast<WPARAM>(static_cast<uint16_t>(e.mouse.wheel * WHEEL_DELTA)) << 16);
        queue_push(hwnd, WM_MOUSEWHEEL, wp, MAKELPARAM(e.mouse.x, e.mouse.y));
        break;
    }
    default: post_window_event(hwnd, e, alt_held); break;
    }
}

}  // namespace

// ---------------------------------------------------------------- classes

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    // A second registration under the same name, in whatever case, fails and leaves the first
    // class as it was.
    if (find_class(wc->lpszClassName) >= 0) return 0;
    for (int i = 0; i < kMaxClasses; ++i) {
        if (!g_classes[i].used) {
            g_classes[i] = WindowClass{true, wc->lpszClassName, *wc};
            // Points at the table's own copy, as the caller's string may not last. lpszMenuName is
            // not copied: that pointer has to stay valid for as long as windows of the class are
            // created.
            g_classes[i].wc.lpszClassName = g_classes[i].name.c_str();
            // 0xC000 to 0xC01F, so never the 0 that means failure.
            return static_cast<ATOM>(0xC000 + i);
        }
    }
    return 0;
}

BOOL UnregisterClass(const char* class_name, HINSTANCE) {
    if (!class_name) return FALSE;
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    const int c = find_class(class_name);
    if (c < 0) return FALSE;
    for (const Window& w : g_windows)
        if (w.used && w.cls == c) return FALSE;  // still in use
    // Ends the name that a WNDCLASS from GetClassInfo still points to.
    g_classes[c] = WindowClass{};
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, const char* class_name, WNDCLASS* wc) {
    if (!class_name || !wc) return FALSE;
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    const int c = find_class(class_name);
    if (c < 0) return FALSE;
    *wc = g_classes[c].wc;
    return TRUE;
}

// ---------------------------------------------------------------- windows

namespace {

// Whether a window the program made is its main window (g_lock held).
bool has_main_window() {
    for (const Window& w : g_windows)
        if (w.used && w.main) return true;
    return false;
}

}  // namespace

// The window is completed under the lock, then WM_CREATE is sent without it. The handler gets
// `param` itself as lParam, not a CREATESTRUCT, and -1 from it destroys the window again.
HWND CreateWindowEx(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x, int y, int width,
                    int height, HWND, void* menu, HINSTANCE, void* param) {
    if (!class_name) return nullptr;
    HWND hwnd;
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        const int c = find_class(class_name);
        if (c < 0) return nullptr;
        int slot = -1;
        for (int i = 0; i < kMaxWindows && slot < 0; ++i)
            if (!g_windows[i].used) slot = i;
        if (slot < 0) return nullptr;

        Window& w = g_windows[slot];
        w = Window{};
        w.used = true;
        // Cut to the 24 bits that fit above the slot byte; a longer number could not match what
        // lookup reads back from the handle.
        w.generation = g_next_generation++ & 0xFFFFFF;
        w.cls = c;
        w.proc = g_classes[c].wc.lpfnWndProc;
        w.title = title ? title : "";
        w.style = style & ~static_cast<DWORD>(WS_VISIBLE);
        w.ex_style = ex_style;
        const char* class_menu = g_classes[c].wc.lpszMenuName;
        // Decided once, before the frame is measured. A window that gets its first menu later has
        // its room made by GiveWindowMenuStrip.
        w.has_menu = menu != nullptr || (class_menu && MenuResourceExists(class_menu));
        int l, t, r, b;
        frame_size(w.style, w.has_menu, l, t, r, b);
        // One default makes both default. A captioned window without a menu becomes 640 + 8 = 648
        // by 480 + 23 + 4 = 507, which leaves a 640x480 client area.
        if (width == CW_USEDEFAULT || height == CW_USEDEFAULT) {
            width = kDefaultClientWidth + l + r;
            height = kDefaultClientHeight + t + b;
        }
        const bool placed = x != CW_USEDEFAULT && y != CW_USEDEFAULT;
        // The layer assumes 0, 0 while the host chooses the place; a move event from the host then
        // corrects the rectangle.
        if (!placed) x = y = 0;
        w.rect = {x, y, x + width, y + height};

        host::WindowDesc desc;
        desc.title = w.title;
        // Without the strip: only apply_to_host adds it, and only a window with a given position
        // gets that call here.
        client_size(w, desc.width, desc.height);
        // A window made with no size (the shooter's, sized later by the
        // kit) still needs a host window of at least one pixel.
        desc.width = std::max(desc.width, 1);
        desc.height = std::max(desc.height, 1);
        desc.resizable = (style & WS_THICKFRAME) != 0;
        desc.borderless = (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
        // The slot is already in use, but its `main` is still false, so has_main_window does not
        // count the window being made.
        w.main = desc.main = !(style & WS_POPUP) && !has_main_window();
        w.host_id = host::get().create_window(desc);
        if (w.host_id == 0) {
            // Frees the slot; a half-made window would otherwise be found by lookup.
            w = Window{};
            return nullptr;
        }
        hwnd = handle_of(w);
        // The host window starts where the program put its window.
        if (placed) apply_to_host(w);
    }
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    // Sent while the handle still works, so the handler can ask for the window's geometry or text.
    // The window must be looked up again afterwards, because the handler may have changed the
    // tables.
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    Window* w = lookup(hwnd);
    if (!w) return TRUE;  // WM_DESTROY's handler destroyed it already
    host::get().destroy_window(w->host_id);
    *w = Window{};
    if (g_active == hwnd) g_active = nullptr;
    // Drops what is still queued for the window. Its menu bar is freed later, when the menu calls
    // next look for dead windows.
    queue_drop_window(hwnd);
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command) {
    bool was_visible, was_iconic;
    const bool minimising = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED;
    host::WindowId id;
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        Window* w = lookup(hwnd);
        if (!w) return FALSE;
        was_visible = w->visible;
        was_iconic = w->iconic;
        id = w->host_id;
        // Stored before any message goes out, so IsWindowVisible and IsIconic already give the new
        // state to the handlers. Each command other than SW_HIDE makes the window visible,
        // minimising ones too.
        w->visible = command != SW_HIDE;
        w->iconic = minimising;
    }
    if (command == SW_HIDE) {
        if (was_visible) SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        host::get().show_window(id, false);
        bool was_active;
        {
            std::lock_guard<std::recursive_mutex> lock(g_lock);
            was_active = g_active == hwnd;
            // Cleared without a successor: hiding the active window leaves no window active until
            // another is activated.
            if (was_active) g_active = nullptr;
        }
        if (was_active) deactivate(hwnd, nullptr, true);
        return was_visible;
    }
    if (!was_visible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    host::get().show_window(id, true);
    // A minimised window is not activated. As on the other paths, the result is whether the window
    // was visible before, not whether the call worked.
    if (minimising) return was_visible;
    // Brought back from minimised as the player's restore brings it, so
    // that a program that paused on the minimise resumes.
    if (was_iconic) SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    activate(hwnd, true);
    return was_visible;
}

BOOL IsWindow(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return lookup(hwnd) != nullptr;
}

BOOL IsWindowVisible(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    const Window* w = lookup(hwnd);
    return w && w->visible;
}

BOOL IsIconic(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    const Window* w = lookup(hwnd);
    return w && w->iconic;
}

BOOL IsWindowEnabled(HWND hwnd) { return IsWindow(hwnd) && !ui_layer::has_modal_panel(hwnd); }

HWND GetActiveWindow() {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    // g_active is checked once more, so a dead handle is not given out.
    return lookup(g_active) ? g_active : nullptr;
}

HWND FindWindow(const char* class_name, const char* title) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    const int c = class_name ? find_class(class_name) : -1;
    // A null class or title matches anything, but a class name that is not registered can have no
    // window. The title has to match exactly, case included.
    if (class_name && c < 0) return nullptr;
    for (const Window& w : g_windows) {
        if (!w.used || (class_name && w.cls != c)) continue;
        if (title && w.title != title) continue;
        return handle_of(w);
    }
    return nullptr;
}

BOOL SetWindowText(HWND hwnd, const char* title) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    Window* w = lookup(hwnd);
    if (!w) return FALSE;
    w->title = title ? title : "";
    host::get().set_window_title(w->host_id, w->title);
    return TRUE;
}

int GetWindowText(HWND hwnd, char* buffer, int max) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    const Window* w = lookup(hwnd);
    if (!buffer || max <= 0) return 0;
    // A dead window reads as an empty title. Otherwise one place is kept for the NUL, so max 1
    // gives an empty string.
    const size_t n = w ? std::min(w->title.size(), static_cast<size_t>(max - 1)) : 0;
    std::memcpy(buffer, w ? w->title.data() : "", n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    const Window* w = lookup(hwnd);
    if (!w || !rect) return FALSE;
    int cw, ch;
    client_size(*w, cw, ch);
    *rect = {0, 0, cw, ch};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    const Window* w = lookup(hwnd);
    if (!w || !rect) return FALSE;
    *rect = w->rect;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    const Window* w = lookup(hwnd);
    if (!w || !point) return FALSE;
    int l, t, r, b;
    frame_size(w->style, w->has_menu, l, t, r, b);
    // The point is moved by the client area's origin, frame and strip allowance included. With an
    // outer corner at 100, 50 and the 4 and 42 of a captioned window with a menu, client 0, 0 is
    // screen 104, 92.
    point->x += w->rect.left + l;
    point->y += w->rect.top + t;
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL has_menu, DWORD) {
    if (!rect) return FALSE;
    int l, t, r, b;
    frame_size(style, has_menu != 0, l, t, r, b);
    // The reverse of client_size, using the same frame_size: 0, 0, 640, 480 for a captioned window
    // with a menu becomes -4, -42, 644, 484. CreateWindowEx takes such an outer size.
    rect->left -= l;
    rect->top -= t;
    rect->right += r;
    rect->bottom += b;
    return TRUE;
}

// ---------------------------------------------------------------- geometry

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags) {
    bool moved = false, sized = false;
    host::WindowId id;
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        Window* w = lookup(hwnd);
        if (!w) return FALSE;
        RECT r = w->rect;
        // The move keeps the old size and comes first; the size is then counted from the moved
        // corner, and negative sizes become 0.
        if (!(flags & SWP_NOMOVE)) r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
        if (!(flags & SWP_NOSIZE)) r.right = r.left + std::max(width, 0), r.bottom = r.top + std::max(height, 0);
        moved = r.left != w->rect.left || r.top != w->rect.top;
        sized = r.right - r.left != w->rect.right - w->rect.left || r.bottom - r.top != w->rect.bottom - w->rect.top;
        w->rect = r;
        // The rectangle is stored before the host is told, so the host's own report of this change
        // matches it and is not queued as a user's move.
        if (moved || sized || (flags & SWP_FRAMECHANGED)) apply_to_host(*w);
        id = w->host_id;
    }
    // HWND_TOPMOST sets the flag here and is raised below as well; HWND_NOTOPMOST only clears the
    // flag.
    if (!(flags & SWP_NOZORDER) && (insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST))
        host::get().set_topmost(id, insert_after == HWND_TOPMOST);
    if (!(flags & SWP_NOZORDER) && (insert_after == HWND_TOP || insert_after == HWND_TOPMOST))
        host::get().raise_window(id);
    // Sent at once and without the lock, after the host has been given the new geometry. WM_MOVE
    // carries the client's origin, not the outer corner, and goes before WM_SIZE when both
    // changed.
    if (moved) {
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if (sized) {
        RECT c{};
        GetClientRect(hwnd, &c);
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
    }
    // Comes last, so the window appears at its new place and size.
    if ((flags & SWP_SHOWWINDOW) && !IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    // SWP_NOZORDER is needed: the null insert_after is the same value as HWND_TOP in Win32 and
    // would raise the window.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LONG GetWindowLong(HWND hwnd, int index) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    const Window* w = lookup(hwnd);
    if (!w) return 0;
    if (index == GWL_STYLE) return static_cast<LONG>(w->style | (w->visible ? DWORD{WS_VISIBLE} : DWORD{0}));
    if (index == GWL_EXSTYLE) return static_cast<LONG>(w->ex_style);
    return 0;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    Window* w = lookup(hwnd);
    if (!w || (index != GWL_STYLE && index != GWL_EXSTYLE)) return 0;
    // Read before the change, and with WS_VISIBLE merged in, so a program that puts the returned
    // value back later loses nothing. Setting WS_VISIBLE here neither shows nor hides the window.
    const LONG old = GetWindowLong(hwnd, index);
    if (index == GWL_EXSTYLE) {
        w->ex_style = static_cast<DWORD>(value);
        return old;
    }
    // The outer rectangle stays; the client area is what the new frame
    // leaves of it.
    w->style = static_cast<DWORD>(value) & ~static_cast<DWORD>(WS_VISIBLE);
    host::get().set_resizable(w->host_id, (w->style & WS_THICKFRAME) != 0, 0, 0);
    // A 648x507 captioned window that loses its frame keeps that outer size and now has a client
    // area of 648x507. No WM_SIZE is sent from here.
    apply_to_host(*w);
    return old;
}

int GetSystemMetrics(int index) {
    int width = 0, height = 0;
    host::get().desktop_size(width, height);
    if (index == SM_CXSCREEN) return width;
    if (index == SM_CYSCREEN) return height;
    return 0;
}

BOOL SystemParametersInfo(UINT action, UINT, void* out, UINT) {
    if (action != SPI_GETWORKAREA || !out) return FALSE;
    int x = 0, y = 0, width = 0, height = 0;
    // The host gives a corner and a size; a RECT holds edges, hence the additions.
    host::get().work_area(x, y, width, height);
    *static_cast<RECT*>(out) = RECT{x, y, x + width, y + height};
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
    const host::WindowId id = HostWindowOf(hwnd);
    if (id == 0) return FALSE;
    host::get().raise_window(id);
    return TRUE;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!BringWindowToTop(hwnd)) return FALSE;
    // A hidden window is raised but not activated, yet the call still returns TRUE.
    if (IsWindowVisible(hwnd)) activate(hwnd, true);
    return TRUE;
}

HWND GetLastActivePopup(HWND hwnd) { return IsWindow(hwnd) ? hwnd : nullptr; }

BOOL RedrawWindow(HWND hwnd, const RECT*, void*, UINT flags) {
    if (!IsWindow(hwnd)) return FALSE;
    if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, nullptr, (flags & RDW_ERASE) != 0);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (!lookup(hwnd)) return FALSE;
    for (int i = 0; i < g_queue_size; ++i) {
        const MSG& m = g_queue[(g_queue_head + i) % kQueueCapacity];
        // One waiting WM_PAINT is enough, since rectangles are ignored and a paint covers the
        // whole client area. Without this test a program that invalidates often would fill the
        // queue.
        if (m.hwnd == hwnd && m.message == WM_PAINT) return TRUE;
    }
    return queue_push(hwnd, WM_PAINT, 0, 0);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!paint || !IsWindow(hwnd)) return nullptr;
    *paint = PAINTSTRUCT{};
    GetClientRect(hwnd, &paint->rcPaint);
    // The device context stands for the window: there is no drawing through it.
    paint->hdc = reinterpret_cast<HDC>(hwnd);
    return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT*) { return IsWindow(hwnd); }

// The pointers are compared, not the text: IDC_ARROW is a resource number in pointer form and must
// not be read as a string.
HCURSOR LoadCursor(HINSTANCE, const char* name) { return name == IDC_ARROW ? arrow_cursor() : nullptr; }

HICON LoadIcon(HINSTANCE, const char* name) {
    return name == IDI_APPLICATION ? reinterpret_cast<HICON>(&g_application_icon) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old;
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        old = g_cursor;
        g_cursor = cursor;
    }
    // The host is told only of a change, because WM_SETCURSOR comes with every queued mouse move
    // and mostly sets the same cursor.
    if (old != cursor) host::get().show_cursor(cursor != nullptr);
    return old;
}

// ---------------------------------------------------------------- messages

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        // A null handle is allowed: the message is queued for no window, a PeekMessage with a null
        // filter finds it, and DispatchMessage passes it over.
        if (hwnd && !lookup(hwnd)) return FALSE;
        if (!queue_push(hwnd, msg, wparam, lparam)) return FALSE;
    }
    host::get().wake();  // a post from another thread ends the pump's wait
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    WNDPROC proc;
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        const Window* w = lookup(hwnd);
        if (!w) return 0;
        // The procedure is copied and called after the lock is gone. A handler may then destroy
        // its own window, or wait for a thread that is posting, without blocking the tables. It
        // runs on the caller's thread.
        proc = w->proc;
    }
    return proc(hwnd, msg, wparam, lparam);
}

namespace {

// One look at the queue, then at a pending quit.
BOOL take_message(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (int i = 0; i < g_queue_size; ++i) {
        const MSG& m = g_queue[(g_queue_head + i) % kQueueCapacity];
        if (!matches(m, hwnd, filter_min, filter_max)) continue;
        *msg = m;
        // The message has been copied out by now; removing it moves others into the place `m`
        // refers to.
        if (remove & PM_REMOVE) queue_remove_at(i);
        return TRUE;
    }
    // Quit comes only after the queue holds nothing that matches, so messages posted before it are
    // still delivered. The window filter does not hold it back, but a message range without
    // WM_QUIT does.
    const bool wants_quit = (filter_min == 0 && filter_max == 0) || (filter_min <= WM_QUIT && WM_QUIT <= filter_max);
    if (g_quit_posted && wants_quit) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quit_code), 0, GetTickCount(), {0, 0}};
        // Looking without PM_REMOVE leaves the quit pending for the next call.
        if (remove & PM_REMOVE) g_quit_posted = false;
        return TRUE;
    }
    return FALSE;
}

}  // namespace

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
    if (!msg) return FALSE;
    PumpHostEvents();
    if (take_message(msg, hwnd, filter_min, filter_max, remove)) return TRUE;
    // Without the idle wait an empty queue returns at once. With it the call sleeps up to 50 ms,
    // then pumps and looks a second time, so a program that polls in a loop does not keep a
    // processor busy.
    if (!g_idle_wait) return FALSE;
    host::get().wait_event(kIdleWaitUs);
    PumpHostEvents();
    return take_message(msg, hwnd, filter_min, filter_max, remove);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
    if (!msg) return FALSE;
    while (!PeekMessage(msg, hwnd, filter_min, filter_max, PM_REMOVE)) WaitMessage();
    // The quit message is stored in `msg` all the same, so the exit code can be read from its
    // wParam.
    return msg->message != WM_QUIT;
}

void WaitMessage() { host::get().wait_event(kIdleWaitUs); }

// Makes no WM_CHAR: characters are queued by post_key and by the host's text events. The result
// only says whether the message was a key press.
BOOL TranslateMessage(const MSG* msg) {
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN);
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM) {
    switch (msg) {
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        // In Win32 the system uses the low four bits of the command itself, so they are masked off
        // before the compare.
        switch (wparam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        // Minimise and restore only set the flag here; the host window is not touched.
        case SC_MINIMIZE: set_iconic(hwnd, true); break;
        case SC_RESTORE: set_iconic(hwnd, false); break;
        default: break;
        }
        return 0;
    case WM_SETCURSOR: {
        const void* cursor = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(g_lock);
            if (const Window* w = lookup(hwnd)) cursor = g_classes[w->cls].wc.hCursor;
        }
        // FALSE tells the caller that no cursor was set. The lock is already released, as
        // SetCursor calls the host.
        if (!cursor) return FALSE;
        SetCursor(static_cast<HCURSOR>(const_cast<void*>(cursor)));
        return TRUE;
    }
    default: return 0;
    }
}

void PostQuitMessage(int exit_code) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    g_quit_posted = true;
    // With several calls before the quit is taken, the last exit code counts.
    g_quit_code = exit_code;
}

DWORD GetTickCount() { return host::get().ticks_ms(); }

// Widened before the multiplication: in 32 bits anything above 4,294,967 ms, about 71 minutes,
// would wrap round.
void Sleep(DWORD ms) { host::get().sleep_us(static_cast<uint64_t>(ms) * 1000); }

// ---------------------------------------------------------------- layer

void PumpHostEvents() {
    host::Event e;
    while (host::get().poll_event(e)) translate_host_event(e);
    // These two run at each pump, even when the host had no events, so a program that stops
    // peeking also stops serving them.
    ui_layer::keep_showing_covered();
    ServeSingleInstance();
}

void SetPeekMessageIdleWait(BOOL on) { g_idle_wait = on != FALSE; }

void GiveWindowMenuStrip(HWND hwnd) {
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        Window* w = lookup(hwnd);
        if (!w || w->has_menu) return;
        w->has_menu = true;
        // The outer rectangle stays, so the strip comes out of the client area: 640x480 becomes
        // 640x461. The host window keeps its place and size, since 461 + 19 is 480 again, and the
        // WM_SIZE below tells the program of its smaller area.
        apply_to_host(*w);
    }
    RECT c{};
    GetClientRect(hwnd, &c);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
}

BOOL WindowHasMenuStrip(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    const Window* w = lookup(hwnd);
    return w && strip_of(*w) != 0;
}

void SetHostFullscreen(HWND hwnd, BOOL on) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    Window* w = lookup(hwnd);
    // Asking for the state it already has does nothing, so the host is not switched twice.
    if (!w || w->host_fullscreen == (on != FALSE)) return;
    w->host_fullscreen = on != FALSE;
    w->host_maximised = false;  // full screen takes the maximise's place
    // What the window manager reported of the window before (a maximise's
    // new size, a drag) no longer describes it: taken now, it would be a
    // move of a full-screen window.
    if (w->host_fullscreen) queue_drop_size_moves(hwnd);
    // host_fullscreen is already changed here. That makes the apply_to_host below do nothing on
    // the way in, and on the way out lets it put back the rectangle kept during full screen.
    host::get().set_fullscreen(w->host_id, w->host_fullscreen);
    // Back in a window, the host takes the layer's geometry again.
    apply_to_host(*w);
}

host::WindowId HostWindowOf(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    const Window* w = lookup(hwnd);
    // 0 stands for no window; BringWindowToTop relies on that.
    return w ? w->host_id : 0;
}

void ResetMessagesForTests() {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (Window& w : g_windows) {
        // The host windows go without WM_DESTROY, so no window procedure runs during a reset.
        if (w.used) host::get().destroy_window(w.host_id);
        w = Window{};
    }
    for (WindowClass& c : g_classes) c = WindowClass{};
    g_active = nullptr;
    g_queue_head = g_queue_size = 0;
    g_quit_posted = false;
    g_quit_code = 0;
    g_idle_wait = false;
    g_cursor = arrow_cursor();
    host::get().show_cursor(true);
    input_state::reset_for_tests();
}
