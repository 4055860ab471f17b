#include "engine/display.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "engine/display_modes.h"
#include "engine/frame_buffer.h"
#include "engine/io.h"
#include "engine/memory.h"
#include "engine/message_box.h"
#include "engine/string_file.h"
#include "file_names.h"
#include "menus.h"
#include "messages.h"
#include "process_priority.h"
#include "profile.h"
#include "single_instance.h"

ZQ_DISPLAY_STATE zq_display_state = {};

namespace {

constexpr const char* kDisplay = "Display";
constexpr s32 kValueSize = 256;
// INI coordinates and sizes are held to what a window's geometry can be, so
// that a position plus a size never overflows.
constexpr s32 kLargestCoordinate = 32767;

// Menu resource languages of the language ids 1..5.
constexpr WORD kMenuLanguages[] = {LANG_ENGLISH_US, LANG_FRENCH, LANG_SPANISH, LANG_GERMAN, LANG_ITALIAN};

// Set while on_move places a window that came out too small, so that the
// moves this placement causes do not place it again: a work area too small
// for the minimum would otherwise place it without end.
bool g_correcting = false;

// Reads `count` integers separated by `separator` from the start of `text`,
// as a scanf of "%d<sep>%d..." does: blanks before each number, an optional
// sign, at least one digit, the separator right after. Values are held to
// +-kLargestCoordinate. False unless all of them parse.
bool parse_numbers(const char* text, char separator, s32* out, int count) {
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && *p++ != separator) return false;
        while (std::isspace(static_cast<unsigned char>(*p))) ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        s32 value = 0;
        for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
            value = std::min(value * 10 + (*p - '0'), kLargestCoordinate);
        out[i] = negative ? -value : value;
    }
    return true;
}

// The value of a [Display] key, or `fallback` when it is missing or empty.
void read_display_key(const char* key, char* out, const char* fallback) {
    if (zq_io_strfile_get(kDisplay, key, out, kValueSize, zq_io_ini_path()) == 0 && fallback)
        std::snprintf(out, kValueSize, "%s", fallback);
}

bool language_known(const ZQ_DISPLAY_CONFIG* config, s32 id) {
    for (const ZQ_LANGUAGE* l = config->languages; l && l->name; ++l)
        if (l->id == id) return true;
    return false;
}

// Keeps the window inside the work area: moved right or down onto its left
// or top edge, back to 0 when it starts beyond its right or bottom edge, and
// cut to its width and height.
void keep_in_work_area(RECT& r) {
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const LONG width = r.right - r.left, height = r.bottom - r.top;
    if (r.left < work.left) r.left = work.left;
    if (r.top < work.top) r.top = work.top;
    if (r.left >= work.right) r.left = 0;
    if (r.top >= work.bottom) r.top = 0;
    r.right = r.left + std::min(width, work.right - work.left);
    r.bottom = r.top + std::min(height, work.bottom - work.top);
}

BOOL stop_at_first_language(HINSTANCE, WORD, const char*, WORD, LONG_PTR) { return FALSE; }

// The outer rectangle of a window with a client area of width x height at
// x, y, for the style the window has (or will have). A window yet to be made
// gets its class's menu only when the resource holds it: without it the
// client area would take the menu's rows and the picture lose as many.
RECT windowed_rect(s32 x, s32 y, s32 width, s32 height) {
    ZQ_DISPLAY_CONFIG* config = zq_display_state.config;
    HWND hwnd = config->main_window;
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD ex_style = 0;
    BOOL has_menu = EnumResourceLanguages(config->instance, RT_MENU, config->menu, stop_at_first_language, 0);
    if (IsWindow(hwnd)) {
        style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
        ex_style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
        has_menu = GetMenu(hwnd) != nullptr;
    }
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, style, has_menu, ex_style);
    const LONG dx = std::max<LONG>(-r.left, 0) + x, dy = std::max<LONG>(-r.top, 0) + y;
    r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    keep_in_work_area(r);
    return r;
}

void set_fullscreen_style(HWND hwnd) {
    if (!IsWindow(hwnd)) return;
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    SetWindowLong(hwnd, GWL_STYLE,
                  static_cast<LONG>((style & ~static_cast<DWORD>(WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) |
                                    WS_BORDER));
}

// The settings file as the player had it before the start wrote its
// Fullscreen=1, and as that write left it; set by the preset, dropped when
// the real state is written or the file is put back.
struct SettingsBeforeStart {
    bool pending = false;           // the marker stands in the file
    std::string name;               // the file as the io module names it
    std::string path;               // the file, as written
    bool existed = false;           // there was a file before the marker
    std::vector<uint8_t> before;    // its bytes then
    std::vector<uint8_t> marked;    // its bytes right after the marker
    std::string fullscreen = "0";   // the Fullscreen value before the marker ("0" when none)
};
SettingsBeforeStart g_settings_before_start;

s32 run_failed = 0;  // a fatal box was shown; set by zq_display_fatal_box
s32 gave_way = 0;    // init found a running copy and raised it; set by report_running_copy

// The one line a start that gives way to a running copy leaves.
void report_running_copy(const ZQ_DISPLAY_CONFIG* config) {
    gave_way = 1;
    std::fprintf(stderr, "%s is already running; its window was brought to the front.\n",
                 config->title ? config->title : "");
}

}  // namespace

const ZQ_VIDEO_MODE* zq_display_current_mode() {
    const ZQ_DISPLAY_STATE& d = zq_display_state;
    if (d.current_mode < 0 || d.current_mode >= d.mode_count) return nullptr;
    return &d.modes[d.current_mode];
}

void zq_display_fit_frame(s32 width, s32 height) {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
    if (!mode || !d.config) return;
    ZQ_IMAGE& frame = d.frame;
    // A size the resize takes, so the frame lands where it is put here.
    const s32 max_w = mode->width - d.config->margin_x, max_h = mode->height - d.config->margin_y;
    const s32 w = d.config->min_width <= max_w ? std::clamp<s32>(width, d.config->min_width, max_w) : frame.width;
    const s32 h = d.config->min_height <= max_h ? std::clamp<s32>(height, d.config->min_height, max_h) : frame.height;
    const s32 dw = w - frame.width, dh = h - frame.height;
    // The resize moves the frame by half its change the other way: start from
    // where that leaves it centred.
    frame.x = static_cast<s16>((mode->width - w) / 2 + (dw >> 1));
    frame.y = static_cast<s16>((mode->height - h) / 2 + (dh >> 1));
    if (dw != 0 || dh != 0) zq_dsp_resize(&frame, static_cast<s16>(dw), static_cast<s16>(dh), &d.view);
    // A resize whose pixels could not be allocated kept the old size, which
    // the placement above does not centre.
    if (frame.width != w || frame.height != h) {
        frame.x = static_cast<s16>((mode->width - frame.width) / 2);
        frame.y = static_cast<s16>((mode->height - frame.height) / 2);
    }
    if (d.game_image) *d.game_image = frame;
    d.view = RECT{frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
}

const char* zq_display_box_title() {
    const ZQ_DISPLAY_CONFIG* config = zq_display_state.config;
    return config && config->title && config->title[0] ? config->title : nullptr;
}

void zq_display_fatal_box(const char* text, const char* title) {
    run_failed = 1;
    zq_message_box(text, title ? title : zq_display_box_title(), MB_OK);
}

s32 zq_display_fatal(const char* text) {
    zq_display_fatal_box(text);
    const ZQ_DISPLAY_CONFIG* config = zq_display_state.config;
    if (config) PostMessage(config->main_window, WM_CLOSE, 0, 0);
    return 0;
}

s32 zq_display_failed() { return run_failed; }

s32 zq_display_gave_way() { return gave_way; }

// ---------------------------------------------------------------- life cycle

s32 zq_display_init(ZQ_DISPLAY_CONFIG* config) {
    if (!config) return 0;
    // A running copy of the game is brought to the front instead.
    if (HWND running = FindWindow(config->class_name, nullptr)) {
        BringWindowToTop(running);
        HWND popup = GetLastActivePopup(running);
        if (popup != running) BringWindowToTop(popup);
        if (IsIconic(running))
            ShowWindow(running, SW_SHOW);
        else
            SetForegroundWindow(running);
        report_running_copy(config);
        return 0;
    }
    if (!ClaimSingleInstance(config->class_name)) {
        report_running_copy(config);
        return 0;
    }

    zq_display_state.config = config;
    if (!zq_display_reset_state()) return 0;
    zq_display_load_ini();
    zq_display_preset_fullscreen();
    if (!zq_display_create_window(config)) return 0;
    if (!zq_display_probe_modes() && !zq_display_probe_modes()) return 0;
    zq_display_load_menu(config);
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    // The games' main loop polls without pause: an empty queue sleeps a
    // millisecond instead of spinning a core.
    SetPeekMessageIdleWait(TRUE);
    return 1;
}

void zq_display_deinit() {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    if (!d.config) return;
    d.started = 0;
    if (d.valid) {
        zq_display_save_ini();
        zq_display_save_language(d.config);
    } else {
        zq_display_restore_settings();  // no real state to write
    }
    if (d.desktop_mode >= 0 && d.current_mode != d.desktop_mode &&
        (d.modes[d.desktop_mode].width >= 640 || d.modes[d.desktop_mode].height >= 480)) {
        d.fullscreen = 0;
        d.current_mode = d.desktop_mode;
        if (!zq_display_set_mode()) zq_message_box("Error restoring video mode!", nullptr, MB_OK);
    }
    zq_display_release_objects();
    zq_image_free(&d.frame);
    ReleaseSingleInstance();
}

void zq_display_quit() {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    d.active = 0;
    if (!d.config) return;
    if (d.config->app_active) *d.config->app_active = 0;
    PostMessage(d.config->main_window, WM_CLOSE, 0, 0);
}

s32 zq_display_leave_fullscreen() {
    const ZQ_DISPLAY_STATE& d = zq_display_state;
    if (!d.fullscreen || !d.surfaces_ready) return 0;
    zq_display_toggle_fullscreen();
    return 1;
}

void zq_display_return_fullscreen() { zq_display_toggle_fullscreen(); }

// ---------------------------------------------------------------- languages

s32 zq_display_read_language(ZQ_DISPLAY_CONFIG* config) {
    if (!config || !config->multi_language) return 0;
    s32 id = 0;
    zq_io_strfile_get_int("Application", "Language", &id, zq_io_ini_path());
    if (id == 0 || !config->language) return id;
    // An id no entry has takes the first entry, so it is never saved back.
    if (language_known(config, id))
        *config->language = id;
    else if (config->languages && config->languages[0].name)
        *config->language = config->languages[0].id;
    return id;
}

void zq_display_save_language(ZQ_DISPLAY_CONFIG* config) {
    if (!config || !config->multi_language || !config->language || !language_known(config, *config->language))
        return;
    zq_io_strfile_put_int("Application", "Language", *config->language, zq_io_ini_path());
}

s32 zq_display_language_index(ZQ_DISPLAY_CONFIG* config) {
    if (!config || !config->languages || !config->languages[0].name) return -1;
    for (s32 i = 0; config->languages[i].name; ++i)
        if (config->language && config->languages[i].id == *config->language) return i;
    return 0;
}

void zq_display_load_menu(ZQ_DISPLAY_CONFIG* config) {
    if (!config) return;
    const s32 id = config->language ? *config->language : 0;
    if (id < 1 || id > 5) {
        zq_message_box("Unsupported language", nullptr, MB_OK);
        return;
    }
    HMENU menu = LoadMenuLanguage(config->instance, config->menu, kMenuLanguages[id - 1]);
    if (!menu) {
        zq_message_box("Menu not found in the resource", nullptr, MB_OK);
        // The game's texts follow the language with or without its menu:
        // without them it would play on with no text at all.
        if (config->language_callback) config->language_callback();
        return;
    }
    HMENU old = GetMenu(config->main_window);
    SetMenu(config->main_window, menu);
    if (old) DestroyMenu(old);
    zq_display_build_resolution_menu();
    zq_display_build_language_menu();
    // A new menu comes with the resource's marks and texts: the Display
    // menu's own state goes back on it.
    if (zq_display_state.valid) zq_display_update_menu();
    if (config->language_callback) config->language_callback();
}

void zq_display_build_language_menu() {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    const ZQ_DISPLAY_CONFIG* config = d.config;
    d.language_count = 0;
    d.language_popup = nullptr;
    d.game_popup = GetSubMenu(GetMenu(config->main_window), config->game_menu_position);
    if (!d.game_popup) return;
    if (!config->multi_language) {
        DeleteMenu(d.game_popup, static_cast<UINT>(config->language_popup_position), MF_BYPOSITION);
        return;
    }
    d.language_popup = GetSubMenu(d.game_popup, config->language_popup_position);
    if (!d.language_popup) return;
    DeleteMenu(d.language_popup, 0, MF_BYPOSITION);  // the "Available Languages" placeholder
    for (const ZQ_LANGUAGE* l = config->languages; l && l->name; ++l, ++d.language_count) {
        const bool current = config->language && l->id == *config->language;
        AppendMenu(d.language_popup, MF_STRING | (current ? MF_CHECKED : MF_UNCHECKED),
                   ZQ_ID_LANGUAGE_FIRST + static_cast<u32>(d.language_count), l->name);
    }
}

void zq_display_select_language(s32 index) {
    ZQ_DISPLAY_CONFIG* config = zq_display_state.config;
    if (!config || !config->multi_language || index < 0 || index >= zq_display_state.language_count) return;
    const s32 id = config->languages[index].id;
    if (!config->language || *config->language == id) return;
    *config->language = id;
    zq_display_load_menu(config);
}

// ---------------------------------------------------------------- settings

s32 zq_display_reset_state() {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    ZQ_DISPLAY_CONFIG* config = d.config;
    const HWND splash = d.splash, box_owner = d.box_owner;  // a splash may come first
    zq_image_free(&d.frame);
    d = ZQ_DISPLAY_STATE{};
    d.config = config;
    d.splash = splash;
    d.box_owner = box_owner;
    d.current_mode = d.fullscreen_mode = d.desktop_mode = d.windowed_mode = -1;
    ZQ_IMAGE& frame = d.frame;
    frame.width = frame.created_width = config->frame_width;
    frame.height = frame.created_height = config->frame_height;
    if (frame.width <= 0 || frame.height <= 0) return 0;
    frame.pixels = static_cast<u8*>(zq_mem_calloc(static_cast<u32>(frame.width) * static_cast<u32>(frame.height), 1));
    return frame.pixels != nullptr;
}

void zq_display_load_ini() {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    const ZQ_DISPLAY_CONFIG* config = d.config;
    char value[kValueSize];
    s32 n[4];

    read_display_key("Resolution", value, nullptr);
    if (parse_numbers(value, 'x', n, 3)) d.ini_width = n[0], d.ini_height = n[1], d.ini_bits = n[2];

    char fallback[64];
    std::snprintf(fallback, sizeof(fallback), "%ld,%ld,%ld,%ld", static_cast<long>(config->window_x),
                  static_cast<long>(config->window_y), static_cast<long>(config->frame_width),
                  static_cast<long>(config->frame_height));
    d.fullscreen = 0;
    read_display_key("WindowPosition", value, fallback);
    if (parse_numbers(value, ',', n, 4)) zq_display_place_window(n[0], n[1], n[2], n[3], &d.window);

    s32 fullscreen = 0;
    zq_io_strfile_get_int(kDisplay, "Fullscreen", &fullscreen, zq_io_ini_path());
    d.fullscreen = fullscreen != 0 ? 1 : (config->default_fullscreen != 0);

    read_display_key("FullPosition", value, fallback);
    if (parse_numbers(value, ',', n, 4)) d.view = RECT{n[0], n[1], n[0] + n[2], n[1] + n[3]};
}

void zq_display_save_ini() {
    const ZQ_DISPLAY_STATE& d = zq_display_state;
    g_settings_before_start.pending = false;  // the real state replaces the marker
    char value[64];
    zq_io_strfile_put_int(kDisplay, "Fullscreen", d.fullscreen, zq_io_ini_path());
    if (const ZQ_VIDEO_MODE* mode = zq_display_current_mode()) {
        std::snprintf(value, sizeof(value), "%dx%dx%d", mode->width, mode->height, mode->bits);
        zq_io_strfile_put(kDisplay, "Resolution", value, zq_io_ini_path());
    }
    std::snprintf(value, sizeof(value), "%d,%d,%d,%d", d.window.left, d.window.top, d.client.right - d.client.left,
                  d.client.bottom - d.client.top);
    zq_io_strfile_put(kDisplay, "WindowPosition", value, zq_io_ini_path());
    std::snprintf(value, sizeof(value), "%d,%d,%d,%d", d.view.left, d.view.top, d.view.right - d.view.left,
                  d.view.bottom - d.view.top);
    zq_io_strfile_put(kDisplay, "FullPosition", value, zq_io_ini_path());
}

void zq_display_preset_fullscreen() {
    SettingsBeforeStart& kept = g_settings_before_start;
    kept = {};
    const char* ini = zq_io_ini_path();
    if (ini) {
        kept.name = ini;
        kept.path = resolve_write_path(ini);
        kept.existed = read_whole_file(kept.path, kept.before, PROFILE_MAX_BYTES);
        // A file there that cannot be read is not written either.
        if (!kept.existed && errno != ENOENT) ini = nullptr;
        char value[kValueSize];
        if (ini && zq_io_strfile_get(kDisplay, "Fullscreen", value, kValueSize, ini) > 0) kept.fullscreen = value;
    }
    zq_io_strfile_put_int(kDisplay, "Fullscreen", 1, ini);
    kept.pending = ini && read_whole_file(kept.path, kept.marked, PROFILE_MAX_BYTES);
}

void zq_display_restore_settings() {
    SettingsBeforeStart& kept = g_settings_before_start;
    if (!kept.pending) return;
    kept.pending = false;
    std::vector<uint8_t> now;
    if (!read_whole_file(kept.path, now, PROFILE_MAX_BYTES)) return;  // gone meanwhile: nothing to put right
    if (now != kept.marked) {
        // Settings the game saved meanwhile (preferences) stay; only the
        // marker goes.
        zq_io_strfile_put(kDisplay, "Fullscreen", kept.fullscreen.c_str(), kept.name.c_str());
    } else if (!kept.existed) {
        if (std::remove(kept.path.c_str()) != 0)
            std::fprintf(stderr, "The settings file %s cannot be removed (%s).\n", kept.path.c_str(),
                         std::strerror(errno));
    } else if (!write_file_atomically(kept.path, kept.before.data(), kept.before.size())) {
        std::fprintf(stderr, "The settings file %s cannot be put back as it was (%s).\n", kept.path.c_str(),
                     std::strerror(errno));
    }
}

// ---------------------------------------------------------------- the window

s32 zq_display_create_window(ZQ_DISPLAY_CONFIG* config) {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    const HCURSOR cursor = LoadCursor(config->instance, config->cursor ? config->cursor : IDC_ARROW);
    WNDCLASS wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    wc.lpfnWndProc = config->window_procedure;
    wc.hInstance = config->instance;
    wc.hCursor = cursor;
    wc.lpszMenuName = config->menu;
    wc.lpszClassName = config->class_name;
    if (!RegisterClass(&wc)) return 0;
    const RECT& r = d.window;
    HWND hwnd = CreateWindowEx(0, config->class_name, config->title, WS_OVERLAPPEDWINDOW, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, nullptr, nullptr, config->instance, nullptr);
    if (!hwnd) return 0;
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    GetWindowRect(hwnd, &d.window);
    GetClientRect(hwnd, &d.client);
    d.cursor = cursor;
    SetCursor(cursor);
    config->main_window = hwnd;
    if (!d.splash) d.box_owner = hwnd;
    return 1;
}

void zq_display_place_window(s32 x, s32 y, s32 width, s32 height, RECT* out) {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    const ZQ_DISPLAY_CONFIG* config = d.config;
    HWND hwnd = config->main_window;
    const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
    RECT r;
    if (d.fullscreen && mode) {
        // The frame keeps the view's size (the stored FullPosition, as the
        // frame keys left it): the client size is the window's.
        r = RECT{0, 0, mode->width, mode->height};
        zq_display_fit_frame(d.view.right - d.view.left, d.view.bottom - d.view.top);
        set_fullscreen_style(hwnd);
    } else {
        width = std::max<s32>(width, config->min_width);
        height = std::max<s32>(height, config->min_height);
        zq_dsp_resize(&d.frame, static_cast<s16>(std::clamp<s32>(width - d.frame.width, -32768, 32767)),
                      static_cast<s16>(std::clamp<s32>(height - d.frame.height, -32768, 32767)), nullptr);
        r = windowed_rect(x, y, width, height);
    }
    if (out) {
        *out = r;
        return;
    }
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    DrawMenuBar(hwnd);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    zq_display_on_move();
}

void zq_display_on_move() {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    if (d.minimised || !d.surfaces_ready || !d.config) return;
    HWND hwnd = d.config->main_window;
    if (d.fullscreen) {
        if (const ZQ_VIDEO_MODE* mode = zq_display_current_mode())
            SetWindowPos(hwnd, nullptr, 0, 0, mode->width, mode->height, SWP_NOZORDER | SWP_NOACTIVATE);
        zq_dsp_redraw();
        return;
    }
    GetWindowRect(hwnd, &d.window);
    GetClientRect(hwnd, &d.client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    d.client_screen = RECT{origin.x, origin.y, origin.x + d.client.right, origin.y + d.client.bottom};
    const s32 width = d.client.right, height = d.client.bottom;
    if ((width < d.config->min_width || height < d.config->min_height) && !g_correcting) {
        g_correcting = true;
        zq_display_place_window(d.window.left, d.window.top, std::max<s32>(width, d.config->min_width),
                                std::max<s32>(height, d.config->min_height), nullptr);
        g_correcting = false;
    } else {
        zq_dsp_resize(&d.frame, static_cast<s16>(std::clamp<s32>(width - d.frame.width, -32768, 32767)),
                      static_cast<s16>(std::clamp<s32>(height - d.frame.height, -32768, 32767)), nullptr);
    }
    zq_dsp_present();
}

void zq_display_menu_to_gdi() {
    const ZQ_DISPLAY_STATE& d = zq_display_state;
    if (d.fullscreen || !d.ddraw || !d.config) return;
    d.ddraw->FlipToGDISurface();
    DrawMenuBar(d.config->main_window);
    zq_dsp_draw_front();
}
