/*
 * Keeps a table of the adapter's video modes and builds the DirectDraw objects for whichever entry
 * is current. The probe fills the table and picks the start and desktop entries with a temporary
 * DirectDraw object; a mode set then releases what the last one built and makes everything anew.
 * Mode changes, the full-screen toggle and the low-res and high-res commands choose an index and
 * the full-screen flag first, then go through that one setter. They share zq_display_state, whose
 * config pointer most functions here dereference untested, so it must be set first. Presenting and
 * locking restore lost surfaces and drop the drawn-picture record, since restored memory no longer
 * holds the picture.
 */
#include "engine/display_modes.h"

#include <cstdio>

#include "engine/drawn_picture.h"
#include "engine/frame_buffer.h"
#include "engine/message_box.h"
#include "menus.h"
#include "messages.h"

namespace {

// How the display takes the adapter, windowed or not: exclusively, Mode X
// allowed.
constexpr DWORD kCooperation =
    DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_NOWINDOWCHANGES | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX;
// A lost surface is restored and locked again this many times at most: a
// display that keeps losing it must not hold the game in the lock.
constexpr int kLockAttempts = 4;
// A present that finds the adapter still drawing tries again this many
// times at most.
constexpr int kBusyAttempts = 64;
// The pause after a full-screen mode set, for the monitor to settle.
constexpr DWORD kFullscreenSettleMs = 250;

constexpr const char* kNoModeText =
    "We could not determine the graphic mode. You probably tried to run this programm from a fullscreen DOS "
    "shell. Now that we are back into windows mode we are going to check the video modes one last time. If you "
    "get this message again then there is something we cannot figure out on your system and this program will "
    "quit.You should try to run it again by double clicking on its icon...";

// What the probe's enumeration compares each mode with.
struct ProbeContext {
    const DDSURFACEDESC* desktop;  // null when the desktop's mode is unknown
    // Once set, a full table ignores further modes of the desktop's shape, so its last slot is
    // overwritten at most once.
    bool desktop_stored;           // a mode of the desktop's shape is in the table
};

// The refresh rate is left out, so 640x480x8 at 60 Hz and at 75 Hz are the same shape though they
// are two table entries.
bool same_shape(const DDSURFACEDESC& a, const DDSURFACEDESC& b) {
    return a.dwWidth == b.dwWidth && a.dwHeight == b.dwHeight &&
           a.ddpfPixelFormat.dwRGBBitCount == b.ddpfPixelFormat.dwRGBBitCount;
}

bool same_shape(const ZQ_VIDEO_MODE& m, s32 width, s32 height, s32 bits) {
    return m.width == width && m.height == height && m.bits == bits;
}

ZQ_VIDEO_MODE mode_of(const DDSURFACEDESC& desc) {
    const DWORD caps = desc.ddsCaps.dwCaps;
    // The VGA flag is tested first and wins when both are set. Kind 2 matters beyond the menu
    // text: zq_display_find_mode skips it.
    const s32 kind = (caps & DDSCAPS_STANDARDVGAMODE) ? 2 : (caps & DDSCAPS_MODEX) ? 1 : 0;
    return ZQ_VIDEO_MODE{static_cast<s32>(desc.dwWidth), static_cast<s32>(desc.dwHeight),
                         static_cast<s16>(desc.ddpfPixelFormat.dwRGBBitCount), static_cast<s32>(desc.dwRefreshRate),
                         kind};
}

// Nulling the pointer makes a second release do nothing, so objects left by a half-finished mode
// set can go through here too.
template <class T>
void release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// DirectDrawCreate and the second interface, the first released. On a
// failure, `failed` tells which: 1 the create, 2 the interface.
IDirectDraw2* create_directdraw(int* failed) {
    IDirectDraw* first = nullptr;
    *failed = 1;
    // `failed` is set before each step, not after it, so it ends at 2 on success too and means
    // something only with a null result.
    if (DirectDrawCreate(nullptr, &first, nullptr) != DD_OK) return nullptr;
    IDirectDraw2* ddraw = nullptr;
    *failed = 2;
    const HRESULT result = first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&ddraw));
    // A successful query holds its own reference, so the first interface can go whether or not the
    // query worked.
    first->Release();
    return result == DD_OK ? ddraw : nullptr;
}

ZQ_DISPLAY_CONFIG& config() { return *zq_display_state.config; }
HWND main_window() { return zq_display_state.config->main_window; }

// The game's flags are optional: a null pointer in the configuration means that flag is not
// reported.
void set_game_flag(s32* flag, s32 value) {
    if (flag) *flag = value;
}

// The resolution entry flagged `flag`, or -1.
s32 flagged_entry(u16 flag) {
    // The table ends at the entry of width 0. A null table gives -1, and of several flagged
    // entries the first wins.
    const ZQ_RESOLUTION* r = config().resolutions;
    for (s32 i = 0; r && r[i].width != 0; ++i)
        if (r[i].flags & flag) return i;
    return -1;
}

// The 8-bit mode of a resolution entry is current.
bool current_is_entry(s32 entry) {
    const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
    // A missing flagged entry arrives as -1 and must be caught before the table is indexed; the
    // game's flag then becomes 0.
    if (entry < 0 || !mode) return false;
    const ZQ_RESOLUTION& r = config().resolutions[entry];
    return same_shape(*mode, r.width, r.height, 8);
}

// The bits a resolution item looks for: 8 in 256-colour mode, else the
// current mode's.
s32 resolution_bits() {
    const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
    return zq_display_state.colour256 ? 8 : (mode ? mode->bits : 0);
}

// An item needs a mode of its size at the wanted depth and, in a window, room for the menu bar. A
// 320x200 entry is therefore grey in a window but enabled in full screen when the adapter has that
// mode.
bool resolution_enabled(const ZQ_RESOLUTION& r) {
    const bool large = r.width >= ZQ_MENU_MIN_WIDTH && r.height >= ZQ_MENU_MIN_HEIGHT;
    return zq_display_find_mode(r.width, r.height, resolution_bits()) >= 0 && (large || zq_display_state.fullscreen);
}

// The size the game draws at: the mode's in full screen; in a window, whose
// mode is the desktop's, the frame's.
bool resolution_current(const ZQ_RESOLUTION& r) {
    const ZQ_DISPLAY_STATE& d = zq_display_state;
    if (!d.fullscreen) return d.frame.width == r.width && d.frame.height == r.height;
    const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
    return mode && mode->width == r.width && mode->height == r.height;
}

// The F4 item's text by state and menu language (ids 1 to 5).
const char* toggle_text(bool fullscreen, s32 language) {
    static const char* const kWindow[] = {"&Window\tF4", "&Fen\xEAtre\tF4", "&Ventana\tF4", "&Fenster\tF4",
                                          "&Finestra\tF4"};
    // The octal escape ends after three digits. Written in hex, it would take the c of "cran" as
    // one more digit; the \xEA above is followed by a t, which is not a hex digit.
    static const char* const kFullscreen[] = {"&Fullscreen\tF4", "&Plein \351cran\tF4", "&Pantalla completa\tF4",
                                              "&Vollbild\tF4", "&Schermo intero\tF4"};
    // Language ids count from 1 and the arrays from 0; an id outside 1 to 5 gets the English text.
    const s32 i = language >= 1 && language <= 5 ? language - 1 : 0;
    // The item names what F4 will do, not the present state, so full screen shows the Window text.
    return fullscreen ? kWindow[i] : kFullscreen[i];
}

// The primary (with its back page in full screen, else with a clipper and an
// off-screen surface of the mode's size). 0 on any failure.
s32 create_surfaces(const ZQ_VIDEO_MODE& mode) {
    // A failure part-way leaves the objects made so far in the state; zq_display_release_objects
    // frees them, at the latest at the start of the next mode set.
    ZQ_DISPLAY_STATE& d = zq_display_state;
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (d.fullscreen) {
        desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
    }
    IDirectDrawSurface* first = nullptr;
    if (d.ddraw->CreateSurface(&desc, &first, nullptr) != DD_OK) return 0;
    const HRESULT queried = first->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&d.primary));
    first->Release();
    if (queried != DD_OK) return 0;
    if (d.fullscreen) {
        // The back page belongs to the primary's flip chain and is fetched from it, not created.
        // Its size and depth are those of the display mode.
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        return d.primary->GetAttachedSurface(&caps, &d.back) == DD_OK;
    }
    IDirectDrawClipper* clipper = nullptr;
    if (DirectDrawCreateClipper(0, &clipper, nullptr) != DD_OK) return 0;
    // The clipper follows the window, so blits to the primary stay within its visible part and do
    // not paint over windows that cover it.
    clipper->SetHWnd(0, main_window());
    d.primary->SetClipper(clipper);
    // The primary keeps its own reference to the clipper, which thus lives as long as the surface.
    clipper->Release();
    // Cleared so that the primary's flags do not carry over to the off-screen surface.
    desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = static_cast<DWORD>(mode.width);
    desc.dwHeight = static_cast<DWORD>(mode.height);
    first = nullptr;
    if (d.ddraw->CreateSurface(&desc, &first, nullptr) != DD_OK) return 0;
    const HRESULT back = first->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&d.back));
    first->Release();
    if (back != DD_OK) return 0;
    POINT origin{0, 0};
    RECT client{};
    ClientToScreen(main_window(), &origin);
    GetClientRect(main_window(), &client);
    // GetClientRect starts at 0,0, so right and bottom are the client's size. With the origin at
    // 100,120 and a 640x480 client this gives 100,120 to 740,600.
    d.client_screen = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    return 1;
}

// The back surface's depth picks the pixel routines.
s32 select_routines() {
    // The back surface itself is asked, not the mode table, because the table has no colour masks
    // and the pixel routines get them here. The present routine is handed over in the same call
    // and must match the kind of surfaces just built.
    ZQ_DISPLAY_STATE& d = zq_display_state;
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    if (d.back->GetSurfaceDesc(&desc) != DD_OK) return 0;
    ZQ_SURFACE_DESC back{};
    back.width = static_cast<s32>(desc.dwWidth);
    back.height = static_cast<s32>(desc.dwHeight);
    back.pitch = desc.lPitch;
    back.bit_count = desc.ddpfPixelFormat.dwRGBBitCount;
    back.red_mask = desc.ddpfPixelFormat.dwRBitMask;
    back.green_mask = desc.ddpfPixelFormat.dwGBitMask;
    back.blue_mask = desc.ddpfPixelFormat.dwBBitMask;
    return zq_depth_select(&back, d.fullscreen ? zq_display_present_flip : zq_display_present_window);
}

void append_mode_list(HMENU popup) {
    const ZQ_DISPLAY_STATE& d = zq_display_state;
    static const char* const kKinds[] = {"", " (Mode X)", " (Standard VGA)"};
    for (s32 i = 0; i < d.mode_count; ++i) {
        const ZQ_VIDEO_MODE& m = d.modes[i];
        char text[64];
        std::snprintf(text, sizeof(text), "%dx%dx%d, %dHz%s", m.width, m.height, m.bits, m.refresh,
                      kKinds[m.kind >= 0 && m.kind <= 2 ? m.kind : 0]);
        // The command id carries the table index, which zq_display_select_mode_item relies on to
        // find the item again. The 50 possible entries take ids 50201 to 50250, short of the
        // language ids at 50300.
        AppendMenu(popup, MF_STRING | (i == d.current_mode ? MF_CHECKED : MF_UNCHECKED), ZQ_ID_MODE_FIRST + i, text);
    }
}

// The popup is found by the configured positions, not by an id. A window without a menu gives
// null, which the builder tests for.
HMENU resolution_popup() {
    HMENU display = GetSubMenu(GetMenu(main_window()), config().display_menu_position);
    return GetSubMenu(display, config().resolution_popup_position);
}

}  // namespace

// ---------------------------------------------------------------- the probe

HRESULT zq_display_enum_mode(DDSURFACEDESC* mode, void* context) {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    auto* probe = static_cast<ProbeContext*>(context);
    const bool desktop = probe && probe->desktop && same_shape(*mode, *probe->desktop);
    s32 slot = d.mode_count;
    if (slot >= ZQ_DISPLAY_MAX_MODES) {
        // A full table still takes the desktop's mode, in its last slot.
        if (!desktop || probe->desktop_stored) return DDENUMRET_OK;
        // The count stays as it is: with 50 entries stored, a desktop mode that comes later
        // replaces entry 49.
        slot = ZQ_DISPLAY_MAX_MODES - 1;
    } else {
        ++d.mode_count;
    }
    d.modes[slot] = mode_of(*mode);
    // `desktop` is true only when `probe` is not null, so no further test is needed here.
    if (desktop) probe->desktop_stored = true;
    return DDENUMRET_OK;
}

s32 zq_display_probe_modes() {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    // The flags drop before anything can fail, so after a failed probe neither the engine nor the
    // game still sees a ready display.
    d.valid = d.surfaces_ready = 0;
    set_game_flag(config().display_ready, 0);
    d.mode_count = 0;
    int step = 0;
    IDirectDraw2* ddraw = create_directdraw(&step);
    if (!ddraw) return zq_display_fatal(step == 1 ? "DirectDraw Init FAILED 01" : "DirectDraw Init FAILED 02");
    const char* failure = nullptr;
    DDCAPS caps = {};
    caps.dwSize = sizeof(caps);
    DDSURFACEDESC desktop = {};
    desktop.dwSize = sizeof(desktop);
    if (ddraw->SetCooperativeLevel(main_window(), kCooperation) != DD_OK) {
        failure = "DirectDraw Init FAILED 03";
    } else if (ddraw->GetCaps(&caps, nullptr) != DD_OK) {
        failure = "DirectDraw Init FAILED 03A";
    } else {
        // The desktop's mode is asked first so that modes past the table's
        // end are still compared with it; its failure is reported after the
        // enumeration's.
        const bool desktop_known = ddraw->GetDisplayMode(&desktop) == DD_OK;
        ProbeContext probe{desktop_known ? &desktop : nullptr, false};
        // With refresh rates asked for, one size and depth can be enumerated several times.
        // Standard VGA modes are requested only when the adapter's capabilities report them.
        const DWORD flags =
            DDEDM_REFRESHRATES | ((caps.ddsCaps.dwCaps & DDSCAPS_STANDARDVGAMODE) ? DWORD{DDEDM_STANDARDVGAMODES} : DWORD{0});
        if (ddraw->EnumDisplayModes(flags, nullptr, &probe, zq_display_enum_mode) != DD_OK)
            failure = "DirectDraw Init FAILED 03B";
        else if (!desktop_known)
            failure = "DirectDraw Init FAILED 03C";
    }
    if (failure) {
        ddraw->Release();
        return zq_display_fatal(failure);
    }

    // The INI's mode is tried first, and its first match wins; a depth of 0 means the INI asks for
    // none.
    s16 start = -1;
    for (s16 i = 0; i < d.mode_count && start < 0; ++i)
        if (d.ini_bits != 0 && same_shape(d.modes[i], d.ini_width, d.ini_height, d.ini_bits)) start = i;
    const ZQ_VIDEO_MODE desk = mode_of(desktop);
    d.desktop_mode = -1;
    // The desktop's shape can match several entries that differ in refresh rate. Without an INI
    // mode the start is the first match, while desktop_mode ends at the last: matches at 4, 5 and
    // 6 give start 4 and desktop 6.
    for (s16 i = 0; i < d.mode_count; ++i) {
        if (!same_shape(d.modes[i], desk.width, desk.height, desk.bits)) continue;
        if (start < 0 && d.desktop_mode < 0) start = i;
        d.desktop_mode = i;
    }
    d.windowed_mode = d.desktop_mode;
    d.fullscreen_mode = d.current_mode = start;
    if (start >= 0 && d.modes[start].bits == 8) d.colour256 = 1;
    // The probe's object was only for asking; zq_display_set_mode creates the one that stays.
    ddraw->Release();
    if (start < 0 || d.desktop_mode < 0) {
        zq_message_box(kNoModeText, nullptr, MB_OK);
        return 0;
    }
    return 1;
}

s16 zq_display_find_mode(s32 width, s32 height, s32 bits) {
    const ZQ_DISPLAY_STATE& d = zq_display_state;
    for (s16 i = 0; i < d.mode_count; ++i)
        if (d.modes[i].kind != 2 && same_shape(d.modes[i], width, height, bits)) return i;
    return -1;
}

// ---------------------------------------------------------------- setting modes

s32 zq_display_start(ZQ_SCREEN_CONFIG* screen) {
    // The probe must have run, because the mode set at the end needs a current mode. The game's
    // copies are zeroed first and filled only by a successful set, so a failure leaves them zero.
    ZQ_DISPLAY_STATE& d = zq_display_state;
    d.started = 1;
    d.resize_callback = screen ? screen->resize : nullptr;
    d.game_mode = screen ? screen->mode : nullptr;
    d.game_image = screen ? screen->image : nullptr;
    if (d.game_mode) *d.game_mode = ZQ_VIDEO_MODE{};
    if (d.game_image) *d.game_image = ZQ_IMAGE{};
    return zq_display_set_mode();
}

s32 zq_display_set_mode() {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    // Everything of the old mode goes first, which also lowers the ready flags. Each early return
    // below therefore leaves display_ready at 0.
    zq_display_release_objects();
    const ZQ_VIDEO_MODE* current = zq_display_current_mode();
    if (!current) return 0;
    const ZQ_VIDEO_MODE mode = *current;
    int step = 0;
    d.ddraw = create_directdraw(&step);
    // The order matters: the exclusive level has to be held before the display mode may be
    // changed. This runs for a window too, which uses the mode stored for it.
    if (!d.ddraw || d.ddraw->SetCooperativeLevel(main_window(), kCooperation) != DD_OK ||
        d.ddraw->SetDisplayMode(mode.width, mode.height, mode.bits, mode.refresh, 0) != DD_OK)
        return 0;
    if (!create_surfaces(mode) || !select_routines()) return 0;
    d.surfaces_ready = 1;

    // An empty client area has no size to keep yet, so the window gets the configured frame size
    // instead.
    const bool no_client = d.client.right <= d.client.left || d.client.bottom <= d.client.top;
    zq_display_place_window(d.window.left, d.window.top, no_client ? config().frame_width : d.client.right,
                            no_client ? config().frame_height : d.client.bottom, nullptr);
    zq_display_update_menu();
    if (d.fullscreen) {
        // The view, cut to the mode less its margins, sets the frame's size.
        const s32 left = config().margin_x / 2, top = config().margin_y / 2;
        // Half the margin is cut from each side: with mode width 640 and margin_x 20 the view is
        // held within 10 to 630, so the frame is at most 620 wide.
        RECT& v = d.view;
        v.left = std::max<LONG>(v.left, left), v.right = std::min<LONG>(v.right, mode.width - left);
        v.top = std::max<LONG>(v.top, top), v.bottom = std::min<LONG>(v.bottom, mode.height - top);
        zq_display_fit_frame(v.right - v.left, v.bottom - v.top);
        Sleep(kFullscreenSettleMs);
    }
    if (!d.minimised) zq_dsp_redraw();

    // The game's copies are written after the window and the frame are settled, and display_ready
    // is raised only after them, so a game that sees it set finds the final sizes.
    if (d.game_mode) *d.game_mode = mode;
    if (d.game_image) *d.game_image = d.frame;
    d.valid = 1;
    set_game_flag(config().fullscreen_flag, d.fullscreen);
    set_game_flag(config().display_ready, 1);
    set_game_flag(config().lowres_flag, current_is_entry(flagged_entry(ZQ_RESOLUTION_LOWRES)));
    set_game_flag(config().highres_flag, current_is_entry(flagged_entry(ZQ_RESOLUTION_HIGHRES)));
    return 1;
}

void zq_display_change_mode(s32 index) {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    if (index < 0 || index >= d.mode_count) return;
    // This has to come before current_mode changes, since it unchecks the item of the old one. It
    // can also force full screen, which decides which of the two remembered modes the next line
    // writes.
    if (config().mode_list) zq_display_select_mode_item(index);
    (d.fullscreen ? d.fullscreen_mode : d.windowed_mode) = static_cast<s16>(index);
    d.current_mode = static_cast<s16>(index);
    if (zq_display_set_mode()) return;
    // Retried as a window in the desktop's mode, the one the probe insisted on finding.
    d.fullscreen = 0;
    d.current_mode = d.desktop_mode;
    if (zq_display_set_mode()) {
        zq_message_box("An error occured while switching video mode. Using default video mode.", nullptr, MB_OK);
    } else {
        zq_display_fatal_box("Error switching mode, Quitting!", "Fatal Error");
        // Posted rather than sent, so the callers return before the window handles the close.
        PostMessage(main_window(), WM_CLOSE, 0, 0);
    }
}

s32 zq_display_toggle_fullscreen() {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    // Without a configuration nothing is switched, and the result reports the state as it stands.
    if (!d.config) return !d.fullscreen;
    // Flipped before the change, because zq_display_change_mode stores the index by this flag and
    // the surfaces are built by it.
    d.fullscreen = !d.fullscreen;
    if (d.fullscreen) {
        // The window's resolution, taken exclusively.
        zq_display_change_mode(d.current_mode);
    } else {
        zq_display_change_mode(d.windowed_mode);
        // The new surfaces need the 256-colour palette set again before the redraw. `valid` is
        // tested because the mode change may have failed.
        if (d.active && d.valid && d.colour256) {
            if (zq_depth_routines.set_palette) zq_depth_routines.set_palette(d.palette);
            zq_dsp_redraw();
        }
        zq_dsp_present();
    }
    // The flag is read again rather than remembered: a switch to full screen that fell back to a
    // window returns 1.
    return !d.fullscreen;
}

namespace {

s32 flagged_fullscreen(u16 flag) {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    // Both look-ups come before any state changes, so a missing entry or mode leaves the display
    // as it was.
    const s32 entry = flagged_entry(flag);
    if (entry < 0) return 1;
    const ZQ_RESOLUTION& r = config().resolutions[entry];
    const s16 index = zq_display_find_mode(r.width, r.height, 8);
    if (index < 0) return 1;
    d.fullscreen = 1;
    zq_display_change_mode(index);
    // The frame takes the whole mode, unless the change fell back to a window.
    const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
    // The mode set has fitted the frame inside the margins; this widens it to the full mode.
    if (d.fullscreen && d.valid && mode) zq_display_fit_frame(mode->width, mode->height);
    return 1;
}

}  // namespace

s32 zq_display_lowres_fullscreen() { return flagged_fullscreen(ZQ_RESOLUTION_LOWRES); }
s32 zq_display_highres_fullscreen() { return flagged_fullscreen(ZQ_RESOLUTION_HIGHRES); }

// ---------------------------------------------------------------- the Display menu

void zq_display_update_menu() {
    const ZQ_DISPLAY_STATE& d = zq_display_state;
    HMENU menu = GetMenu(main_window());
    if (!menu) return;
    CheckMenuItem(menu, ZQ_ID_256_COLOURS, MF_BYCOMMAND | (d.colour256 ? MF_CHECKED : MF_UNCHECKED));
    const s32 language = config().language ? *config().language : 1;
    ModifyMenu(menu, ZQ_ID_TOGGLE_FULLSCREEN, MF_BYCOMMAND | MF_STRING, ZQ_ID_TOGGLE_FULLSCREEN,
               toggle_text(d.fullscreen != 0, language));
    // The count comes from the last build of the popup, so only items that were really added are
    // touched.
    for (s32 i = 0; i < d.resolution_count; ++i) {
        const ZQ_RESOLUTION& r = config().resolutions[i];
        const UINT id = ZQ_ID_RESOLUTION_FIRST + static_cast<UINT>(i);
        EnableMenuItem(menu, id, MF_BYCOMMAND | (resolution_enabled(r) ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(menu, id, MF_BYCOMMAND | (resolution_current(r) ? MF_CHECKED : MF_UNCHECKED));
    }
}

void zq_display_build_resolution_menu() {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    // Zeroed before the early return, so with no popup zq_display_update_menu has no items to
    // visit.
    d.resolution_count = 0;
    HMENU popup = resolution_popup();
    if (!popup) return;
    // This expects a freshly loaded menu. A second build on the same menu would delete the first
    // resolution instead of the placeholder.
    DeleteMenu(popup, 0, MF_BYPOSITION);  // the "Available Modes" placeholder
    bool checked = false;
    // The count rises with the entry, so an item's id less ZQ_ID_RESOLUTION_FIRST is its index in
    // the table.
    for (const ZQ_RESOLUTION* r = config().resolutions; r && r->width != 0; ++r, ++d.resolution_count) {
        char text[32];
        std::snprintf(text, sizeof(text), "%dx%d", r->width, r->height);
        const bool current = resolution_current(*r);
        checked = checked || current;
        AppendMenu(popup, MF_STRING | (resolution_enabled(*r) ? MF_ENABLED : MF_GRAYED) |
                              (current ? MF_CHECKED : MF_UNCHECKED),
                   ZQ_ID_RESOLUTION_FIRST + static_cast<UINT>(d.resolution_count), text);
    }
    const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
    // When no listed resolution matches, the current mode gets a checked item of its own, so the
    // popup still shows what is in use.
    if (!checked && mode) {
        char text[48];
        std::snprintf(text, sizeof(text), "%dx%d (Default)", mode->width, mode->height);
        AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        AppendMenu(popup, MF_STRING | MF_CHECKED, ZQ_ID_DEFAULT_RESOLUTION, text);
    }
    // The list goes in before the kinds are rewritten below, while the standard VGA modes can
    // still be labelled as such.
    if (config().mode_list) append_mode_list(popup);
    // From here on a standard VGA mode is found like any other.
    for (s16 i = 0; i < d.mode_count; ++i)
        if (d.modes[i].kind == 2) d.modes[i].kind = 1;
}

void zq_display_select_mode_item(s32 index) {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    if (!config().mode_list || index < 0 || index >= d.mode_count) return;
    HMENU menu = GetMenu(main_window());
    // current_mode must still be the old mode here, which is why zq_display_change_mode calls this
    // before storing the new index.
    CheckMenuItem(menu, ZQ_ID_MODE_FIRST + static_cast<UINT>(d.current_mode), MF_BYCOMMAND | MF_UNCHECKED);
    CheckMenuItem(menu, ZQ_ID_MODE_FIRST + static_cast<UINT>(index), MF_BYCOMMAND | MF_CHECKED);
    const ZQ_VIDEO_MODE& mode = d.modes[index];
    d.colour256 = mode.bits <= 8;
    // Either side being too small is enough: 640x400 goes to full screen as 320x200 does, since
    // the menu bar would not fit.
    if (mode.width < ZQ_MENU_MIN_WIDTH || mode.height < ZQ_MENU_MIN_HEIGHT) d.fullscreen = 1;
}

// ---------------------------------------------------------------- presenting

s32 zq_display_present_flip() {
    IDirectDrawSurface2* primary = zq_display_state.primary;
    if (!primary) return 1;
    for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
        // No wait flag is given, so a busy adapter returns at once and the loop tries again. After
        // 64 busy answers the frame is dropped and the result is still 1.
        const HRESULT result = primary->Flip(nullptr, 0);
        // A flip exchanges the two pages, so the record of which page holds the picture has to
        // change over with it.
        if (result == DD_OK) zq_drawn_picture_flipped();
        if (result == DDERR_SURFACELOST) zq_display_restore_surfaces();
        if (result != DDERR_WASSTILLDRAWING) break;
    }
    return 1;
}

s32 zq_display_present_window() {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    if (!d.primary || !d.back) return 0;
    for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
        // The source is the client rectangle within the off-screen surface, the target the same
        // area in screen coordinates, because the primary covers the whole screen.
        RECT source = d.client, target = d.client_screen;
        const HRESULT result = d.primary->Blt(&target, d.back, &source, DDBLT_WAIT, nullptr);
        if (result == DD_OK) return 1;
        if (result == DDERR_SURFACELOST) {
            zq_display_restore_surfaces();  // the frame shows with the next present
            return 1;
        }
        if (result != DDERR_WASSTILLDRAWING) return 0;
    }
    return 0;
}

s32 zq_display_lock(IDirectDrawSurface2* surface, ZQ_SURFACE_DESC* desc, RECT* area) {
    if (!surface) return 0;
    DDSURFACEDESC dd = {};
    // DirectDraw rejects a description whose size field is not filled in.
    dd.dwSize = sizeof(dd);
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const HRESULT result = surface->Lock(area, &dd, DDLOCK_WAIT, nullptr);
        if (result == DD_OK) {
            // The lock gives the area's first pixel; the routines count from the surface's.
            const ptrdiff_t offset = area ? static_cast<ptrdiff_t>(area->top) * dd.lPitch +
                                                static_cast<ptrdiff_t>(area->left) * (dd.ddpfPixelFormat.dwRGBBitCount / 8)
                                          : 0;
            // For an area starting at left 10, top 20 on a 16-bit surface with a pitch of 1280,
            // the offset is 20 * 1280 + 10 * 2 = 25620 bytes.
            desc->surface = static_cast<u8*>(dd.lpSurface) - offset;
            desc->pitch = dd.lPitch;
            desc->width = static_cast<s32>(dd.dwWidth);
            desc->height = static_cast<s32>(dd.dwHeight);
            desc->bit_count = dd.ddpfPixelFormat.dwRGBBitCount;
            desc->red_mask = dd.ddpfPixelFormat.dwRBitMask;
            desc->green_mask = dd.ddpfPixelFormat.dwGBitMask;
            desc->blue_mask = dd.ddpfPixelFormat.dwBBitMask;
            return 1;
        }
        // Only a lost surface is worth another try; `desc` is left untouched by a failure.
        if (result != DDERR_SURFACELOST) return 0;
        // Restoring the primary restores its flip chain; a lone off-screen
        // surface restores itself. Either comes back cleared.
        zq_drawn_picture_forget();
        IDirectDrawSurface2* primary = zq_display_state.primary;
        // The results of both restores are ignored, because the next Lock tells whether they
        // worked.
        if (primary) primary->Restore();
        if (surface != primary) surface->Restore();
    }
    return 0;
}

void zq_display_unlock(IDirectDrawSurface2* surface) {
    if (surface) surface->Unlock(nullptr);
}

HRESULT zq_display_restore_surfaces() {
    IDirectDrawSurface2* primary = zq_display_state.primary;
    if (!primary) return DDERR_SURFACELOST;
    // Forgotten before the restore and the redraw, or the record would still claim that the
    // cleared page holds the picture. It stays forgotten when the restore fails.
    zq_drawn_picture_forget();
    const HRESULT result = primary->Restore();
    if (result == DD_OK) zq_dsp_redraw();
    return result;
}

void zq_display_release_objects() {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    // The record knows its surface by address only, and a new surface could be given the same
    // address, so it must not outlive the old one.
    zq_drawn_picture_forget();
    d.valid = d.surfaces_ready = 0;
    // The configuration is tested here, unlike in config(), so this can be called before one is
    // set.
    if (d.config) set_game_flag(d.config->display_ready, 0);
    // The surfaces are made from the DirectDraw object, so without it there is nothing else to
    // free. Below, it is released last, after everything that depends on it.
    if (!d.ddraw) return;
    release(d.ddraw_palette);
    release(d.back);
    release(d.primary);
    release(d.ddraw);
}
