#include "graphics_kit.h"

#include <cstdlib>
#include <cstring>

#include "host.h"
#include "input_state.h"
#include "messages.h"
#include "process_end.h"
#include "retrace.h"

namespace {

// The one mode this kit offers; its back buffer lives in static storage so
// presenting and drawing never allocate.
constexpr int kModeWidth = 640;
constexpr int kModeHeight = 480;
constexpr int kModeBits = 8;
constexpr int kBufferBytes = kModeWidth * kModeHeight;

uint8_t g_buffers[2][kBufferBytes];

constexpr uint64_t kPcgMultiplier = 6364136223846793005ULL;
constexpr uint64_t kPcgIncrement = 1442695040888963407ULL;

// Everything that belongs to one run of the framework, from
// kit_framework_start to kit_shutdown; a new start begins from these values.
struct KitSession {
    bool started = false;
    bool mode_set = false;
    bool windowed = true;
    bool swap_buffers = false;  // ARCADE_KIT_SWAP_BUFFERS=1
    int shown_buffer = 0;
    HWND window = nullptr;
    host::WindowId host_window = 0;
    // Full screen only: the program runs while it has the focus and is not
    // minimised.
    bool focused = true;
    bool minimised = false;
    bool active = true;
    KitDeviceContext dc{};
    KitState state{};
    KitPaletteEntry palette[256]{};
    host::Rgb shown_palette[256]{};
    bool palette_changed = true;
    KitActivateCallback activate_callback = nullptr;
    KitSuspendCallback suspend_callback = nullptr;
    int suspend_answer = 2;
    int take_static_colours = 0;
    int cursor_x = kModeWidth / 2;
    int cursor_y = kModeHeight / 2;
};

// What outlives a run: options given before the start, the close handler
// the program registers once, the last result and the generator.
struct Kit {
    KitDriverOptions driver_options{};
    KitCloseHandler close_handler = nullptr;
    int32_t last_result = KIT_OK;
    uint64_t random_state = kPcgIncrement;  // as seeded with 0
    KitSession session;
};

Kit g_kit;

// ---------------------------------------------------------------- display

int clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// Puts the desktop back the way the program found it: windowed, the
// pointer visible and free.
void restore_display() {
    KitSession& s = g_kit.session;
    host::Host& h = host::get();
    if (s.host_window != 0 && !s.windowed) h.set_fullscreen(s.host_window, false);
    h.set_relative_mouse(false);
    h.show_cursor(true);
}

void convert_palette() {
    KitSession& s = g_kit.session;
    for (int i = 0; i < 256; ++i)
        s.shown_palette[i] = host::Rgb{s.palette[i].red, s.palette[i].green, s.palette[i].blue};
    s.palette_changed = false;
}

// Debug aid: the next frame is drawn into the other buffer, which starts as
// a copy of the one just shown, so code that kept the old address draws
// where nobody looks.
void swap_back_buffer() {
    KitSession& s = g_kit.session;
    const int next = 1 - s.shown_buffer;
    std::memcpy(g_buffers[next], g_buffers[s.shown_buffer], kBufferBytes);
    s.shown_buffer = next;
    s.dc.surface = g_buffers[next];
}

// ---------------------------------------------------------------- activation

void set_active(bool active) {
    KitSession& s = g_kit.session;
    if (s.active == active) return;
    s.active = active;
    if (s.suspend_callback) s.suspend_answer = s.suspend_callback(&s.dc, active ? 2 : 1);
}

void update_activation() {
    const KitSession& s = g_kit.session;
    set_active(s.focused && !s.minimised);
}

// Follows focus and minimising of a full-screen program; a windowed one
// keeps running whatever the focus.
void observe_activation(const MSG& m) {
    KitSession& s = g_kit.session;
    if (s.windowed || !s.mode_set || m.hwnd != s.window) return;
    switch (m.message) {
    case WM_ACTIVATE: s.focused = LOWORD(m.wParam) != WA_INACTIVE; break;
    case WM_SIZE:
        if (m.wParam == SIZE_MINIMIZED) s.minimised = true;
        else if (m.wParam == SIZE_RESTORED || m.wParam == SIZE_MAXIMIZED) s.minimised = false;
        break;
    case WM_SYSCOMMAND:
        if ((m.wParam & 0xFFF0) == SC_MINIMIZE) s.minimised = true;
        else if ((m.wParam & 0xFFF0) == SC_RESTORE) s.minimised = false;
        break;
    default: return;
    }
    update_activation();
}

// The kit's own share of a message: true when it is swallowed. Closing the
// window and the system keys never reach the program's window procedure.
bool kit_takes_message(const MSG& m) {
    observe_activation(m);
    switch (m.message) {
    case WM_QUIT: return true;
    case WM_CLOSE:
        if (g_kit.close_handler) g_kit.close_handler();
        return true;
    case WM_SYSCOMMAND:
        if ((m.wParam & 0xFFF0) != SC_CLOSE) return false;
        if (g_kit.close_handler) g_kit.close_handler();
        return true;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- random

uint32_t random_next32() {
    const uint64_t old = g_kit.random_state;
    g_kit.random_state = old * kPcgMultiplier + kPcgIncrement;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    const uint32_t rotation = static_cast<uint32_t>(old >> 59);
    return (xorshifted >> rotation) | (xorshifted << ((32 - rotation) & 31));
}

}  // namespace

// ---------------------------------------------------------------- start and mode

// Driver options, static colours and the activate callback choose among
// display drivers and palette policies of old hardware; one host display
// with a true-colour palette has nothing to choose, so they are only kept.
void kit_set_driver_options(const KitDriverOptions* options) {
    if (options) g_kit.driver_options = *options;
}

void kit_set_activate_callback(KitActivateCallback callback) { g_kit.session.activate_callback = callback; }

void kit_take_static_colours(int take) { g_kit.session.take_static_colours = take; }

KitState* kit_framework_start(const char*) {
    int desktop_width = 0, desktop_height = 0;
    host::get().desktop_size(desktop_width, desktop_height);
    if (desktop_width <= 0 || desktop_height <= 0) {
        g_kit.last_result = KIT_NO_DISPLAY;
        return nullptr;
    }
    g_kit.session = KitSession{};
    KitSession& s = g_kit.session;
    s.started = true;
    const char* swap = std::getenv("ARCADE_KIT_SWAP_BUFFERS");
    s.swap_buffers = swap && std::strcmp(swap, "1") == 0;
    s.state.dc = &s.dc;
    g_kit.last_result = KIT_OK;
    return &s.state;
}

void kit_adopt_window(HWND hwnd) {
    KitSession& s = g_kit.session;
    s.window = hwnd;
    s.host_window = HostWindowOf(hwnd);
}

void kit_set_suspend_callback(KitSuspendCallback callback) { g_kit.session.suspend_callback = callback; }

int kit_find_mode(KitModeEntry* mode, int width, int height, int bits_per_pixel) {
    if (!g_kit.session.started) {
        g_kit.last_result = KIT_NOT_STARTED;
        return 0;
    }
    int desktop_width = 0, desktop_height = 0;
    host::get().desktop_size(desktop_width, desktop_height);
    if (!mode || width != kModeWidth || height != kModeHeight || bits_per_pixel != kModeBits ||
        width > desktop_width || height > desktop_height) {
        g_kit.last_result = KIT_NO_MODE;
        return 0;
    }
    *mode = KitModeEntry{width, height, bits_per_pixel};
    g_kit.last_result = KIT_OK;
    return 1;
}

// Pages and the back buffer's memory are fixed here: one system-memory
// buffer (two with the debug swap), shown by copying.
int kit_set_mode(const KitModeEntry* mode, int windowed, int, int) {
    KitSession& s = g_kit.session;
    if (!s.started) {
        g_kit.last_result = KIT_NOT_STARTED;
        return 0;
    }
    if (s.host_window == 0 || !IsWindow(s.window)) {
        g_kit.last_result = KIT_NO_WINDOW;
        return 0;
    }
    if (!mode || mode->width != kModeWidth || mode->height != kModeHeight || mode->bits_per_pixel != kModeBits) {
        g_kit.last_result = KIT_NO_MODE;
        return 0;
    }
    host::Host& h = host::get();
    s.windowed = windowed != 0;
    h.set_logical_size(s.host_window, kModeWidth, kModeHeight);
    if (s.windowed) {
        h.set_fullscreen(s.host_window, false);
        h.set_resizable(s.host_window, false, 0, 0);
        h.set_window_size(s.host_window, kModeWidth, kModeHeight);
        // The window was made before its size was known: put it in the
        // middle of the desktop now that it has one.
        int desktop_width = 0, desktop_height = 0;
        h.desktop_size(desktop_width, desktop_height);
        h.set_window_position(s.host_window, (desktop_width - kModeWidth) / 2, (desktop_height - kModeHeight) / 2);
    } else {
        h.set_fullscreen(s.host_window, true);
    }
    std::memset(g_buffers, 0, sizeof g_buffers);
    s.shown_buffer = 0;
    s.dc = KitDeviceContext{g_buffers[0], kModeWidth, kModeWidth, kModeHeight};
    s.mode_set = true;
    s.focused = true;
    s.minimised = false;
    s.active = true;
    ShowWindow(s.window, SW_SHOW);
    g_kit.last_result = KIT_OK;
    return 1;
}

// ---------------------------------------------------------------- frames

void kit_present(int wait_retrace) {
    KitSession& s = g_kit.session;
    if (!s.mode_set || !s.active) return;
    if (s.palette_changed) convert_palette();
    host::Frame frame;
    frame.width = kModeWidth;
    frame.height = kModeHeight;
    frame.format = host::PixelFormat::Indexed8;
    frame.pixels = s.dc.surface;
    frame.pitch = s.dc.pitch;
    frame.palette = s.shown_palette;
    host::get().present(s.host_window, frame);
    if (s.swap_buffers) swap_back_buffer();
    if (wait_retrace) retrace::wait();
}

void kit_clear() {
    const KitSession& s = g_kit.session;
    if (s.mode_set) std::memset(s.dc.surface, 0, kBufferBytes);
}

void kit_set_palette(const KitPaletteEntry* entries, int count, int first) {
    if (!entries || first < 0 || count <= 0 || first > 256 - count) return;
    std::memcpy(&g_kit.session.palette[first], entries, sizeof(KitPaletteEntry) * static_cast<size_t>(count));
}

// The stored entries reach the screen with the next present.
void kit_realize_palette(int, int, int wait_retrace) {
    if (wait_retrace) retrace::wait();
    g_kit.session.palette_changed = true;
}

// ---------------------------------------------------------------- messages

void kit_pump_messages() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        if (!kit_takes_message(m)) DispatchMessage(&m);
    }
}

int kit_is_active() { return g_kit.session.active ? 1 : 0; }

void kit_set_close_handler(KitCloseHandler handler) { g_kit.close_handler = handler; }

// ---------------------------------------------------------------- pointer

void kit_cursor_hide() {
    host::Host& h = host::get();
    h.show_cursor(false);
    h.set_relative_mouse(true);
}

void kit_cursor_move(int x, int y) {
    KitSession& s = g_kit.session;
    s.cursor_x = clamp(x, 0, kModeWidth - 1);
    s.cursor_y = clamp(y, 0, kModeHeight - 1);
}

void kit_cursor_read(int* x, int* y) {
    PumpHostEvents();
    int dx = 0, dy = 0;
    input_state::take_mouse_motion(dx, dy);
    KitSession& s = g_kit.session;
    kit_cursor_move(s.cursor_x + dx, s.cursor_y + dy);
    if (x) *x = s.cursor_x;
    if (y) *y = s.cursor_y;
}

// ---------------------------------------------------------------- results and the end

int32_t kit_last_result() { return g_kit.last_result; }

const char* kit_result_text(int32_t code) {
    switch (code) {
    case KIT_OK: return "No error";
    case KIT_NO_DISPLAY: return "No display to open a window on";
    case KIT_NO_MODE: return "The display is too small for a 640x480 mode";
    case KIT_NOT_STARTED: return "The graphics framework has not been started";
    case KIT_NO_WINDOW: return "No main window has been given to the graphics framework";
    default: return "Unknown graphics error";
    }
}

void kit_fatal_error(const char* text) {
    restore_display();
    host::get().message_box("MGL Fatal Error!", text ? text : "", host::BoxIcon::Error);
    end_process(1);
}

void kit_shutdown() {
    if (!g_kit.session.started) return;
    restore_display();
    g_kit.session.started = false;
    g_kit.session.mode_set = false;
}

// ---------------------------------------------------------------- random

void kit_random_seed(uint32_t seed) {
    g_kit.random_state = seed;
    random_next32();
}

uint16_t kit_random16(uint16_t n) {
    const uint32_t top16 = random_next32() >> 16;
    return static_cast<uint16_t>((top16 * n) >> 16);
}

uint32_t kit_random32(uint32_t n) {
    return static_cast<uint32_t>((static_cast<uint64_t>(random_next32()) * n) >> 32);
}
