#include "ui_layer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "about_panel.h"
#include "help_panel.h"
#include "menu_bar.h"
#include "menus.h"
#include "messages.h"

namespace ui_layer {
namespace {

constexpr size_t kPage = 4096;
constexpr size_t kSlack = kPage / sizeof(uint32_t);  // room to move the picture within a page
constexpr uint64_t kCoveredRepeatUs = 10000;  // how often a covered window is shown again: a game's tick

// One host window the layer has shown pictures in.
struct View {
    host::WindowId id = 0;
    HWND hwnd = nullptr;             // its program window, once a call named it
    bool fullscreen = false;         // the last picture was a flip chain's page
    int frame_width = 0, frame_height = 0;  // the last picture's size; 0: none yet
    int strip = 0;                   // rows above the picture in `shown`
    int wanted_width = 0, wanted_height = 0;    // the adapter's logical size
    int applied_width = 0, applied_height = 0;  // the logical size the host has from us
    // What the host shows: the strip's rows, then the picture. While only
    // the strip is drawn over it the picture's rows are the picture itself;
    // once menus or panels cover it, `picture` keeps it clean.
    std::vector<uint32_t> shown;
    size_t start = 0;                // where in `shown` the host's frame begins
    std::vector<uint32_t> picture;
    bool picture_kept = false;       // `picture` holds the last picture
    std::vector<uint32_t> composed;  // the whole window composed aside while covered
    // What the strip in `shown` was drawn from: the menus' and the menu
    // bar's revisions and the width; it is drawn again only when they change.
    uint32_t strip_menus = 0, strip_bar = 0;
    int strip_width = 0;
    size_t strip_start = 0;
    uint64_t shown_at_us = 0;        // the host's clock at the last present
};

// Every host window shown in, by host id; set by present() and the calls
// that name a program window.
std::vector<View> g_views;

View& view_of(host::WindowId id) {
    for (View& v : g_views)
        if (v.id == id) return v;
    g_views.push_back(View{});
    g_views.back().id = id;
    return g_views.back();
}

// The view of a program window, noting which host window is its.
View* view_of(HWND hwnd) {
    const host::WindowId id = HostWindowOf(hwnd);
    if (id == 0) return nullptr;
    View& v = view_of(id);
    if (v.hwnd && v.hwnd != hwnd) {  // a new window took a dead one's host id
        v = View{};
        v.id = id;
    }
    v.hwnd = hwnd;
    return &v;
}

bool covered(const View& v) { return v.hwnd && (menu_bar::is_open(v.hwnd) || has_modal_panel(v.hwnd)); }

// The kept picture was laid out for the window as it still is: not a
// window's picture under its strip once the window has gone full screen
// (the strip went), whose next picture only the program can give.
bool laid_out_as_now(const View& v) { return !v.hwnd || v.strip == 0 || WindowHasMenuStrip(v.hwnd); }

void apply_logical_size(View& v) {
    int width = v.wanted_width ? v.wanted_width : v.frame_width;
    int height = (v.wanted_height ? v.wanted_height : v.frame_height) + v.strip;
    if (width == v.applied_width && height == v.applied_height) return;
    host::get().set_logical_size(v.id, width, height);
    v.applied_width = width;
    v.applied_height = height;
}

uint32_t* picture_row(View& v, std::vector<uint32_t>& where, int y) {
    if (&where == &v.shown) return v.shown.data() + v.start + static_cast<size_t>(y + v.strip) * v.frame_width;
    return where.data() + static_cast<size_t>(y) * static_cast<size_t>(v.frame_width);
}

// Sizes `shown` for the picture and its strip, and places the picture half
// a page from `source` modulo a page: a copy whose stores run a few bytes
// behind its loads there takes a path many times slower on many CPUs, and
// where the program's buffers lie is the allocator's choice.
void lay_out_shown(View& v, const void* source) {
    v.shown.resize(static_cast<size_t>(v.frame_width) * static_cast<size_t>(v.frame_height + v.strip) + kSlack);
    const uintptr_t rows = reinterpret_cast<uintptr_t>(v.shown.data()) + v.strip * v.frame_width * sizeof(uint32_t);
    v.start = ((reinterpret_cast<uintptr_t>(source) + kPage / 2 - rows) % kPage) / sizeof(uint32_t);
}

// The strip in `shown` shows the menus as they are (no strip: nothing to draw).
bool strip_is_current(const View& v) {
    if (v.strip == 0) return v.strip_width == 0;
    return v.strip_width == v.frame_width && v.strip_start == v.start && v.strip_menus == MenuRevision() &&
           v.strip_bar == menu_bar::revision();
}

// Draws the strip, the open menus and the panels onto `canvas`, a picture
// of the whole window, and notes what the strip was drawn from.
void draw_covers(View& v, ui_canvas::Canvas& canvas) {
    const menu_bar::Placement placement{v.strip > 0, v.fullscreen};
    const RECT client{0, v.strip, canvas.width, canvas.height};
    help_panel::draw(v.hwnd, canvas, client);
    menu_bar::draw(v.hwnd, canvas, placement);
    about_panel::draw(v.hwnd, canvas, client);
    v.strip_menus = MenuRevision();
    v.strip_bar = menu_bar::revision();
    v.strip_width = v.strip ? canvas.width : 0;
    v.strip_start = v.start;
}

// The window as it is to look now, the kept picture under what covers it,
// drawn aside and compared with `shown` row by row: only the rows that
// differ are copied in. Returns them.
RowSpan compose_covered(View& v) {
    const int width = v.frame_width, height = v.frame_height + v.strip;
    const size_t row_pixels = static_cast<size_t>(width), strip_pixels = row_pixels * static_cast<size_t>(v.strip);
    v.composed.resize(row_pixels * static_cast<size_t>(height));
    std::memcpy(v.composed.data(), v.shown.data() + v.start, strip_pixels * sizeof(uint32_t));
    std::memcpy(v.composed.data() + strip_pixels, v.picture.data(), v.picture.size() * sizeof(uint32_t));
    ui_canvas::Canvas canvas{v.composed.data(), width, height, width};
    draw_covers(v, canvas);
    RowSpan changed{};
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = v.composed.data() + static_cast<size_t>(y) * row_pixels;
        uint32_t* target = v.shown.data() + v.start + static_cast<size_t>(y) * row_pixels;
        if (std::memcmp(target, row, row_pixels * sizeof(uint32_t)) == 0) continue;
        std::memcpy(target, row, row_pixels * sizeof(uint32_t));
        changed = changed.with(RowSpan{y, y + 1});
    }
    return changed;
}

// Brings `shown` up to date and shows it, telling the host the rows that
// changed. `picture_changed`: the picture's rows that differ from the last
// one's (in `picture` while covered, else in place); `covers_changed`: a
// menu or panel changed. While menus or panels cover the picture, or until
// the first present after they went, the window is composed aside and
// compared; else the picture is in place and only the strip, when its menus
// changed, is drawn again.
void compose_and_show(View& v, RowSpan picture_changed, bool covers_changed) {
    const bool is_covered = covered(v);
    if (is_covered && !v.picture_kept) {  // the picture's rows in `shown` are clean: keep them aside
        v.picture.resize(static_cast<size_t>(v.frame_width) * static_cast<size_t>(v.frame_height));
        std::memcpy(v.picture.data(), picture_row(v, v.shown, 0), v.picture.size() * sizeof(uint32_t));
        v.picture_kept = true;
        covers_changed = true;
    }
    RowSpan changed{};
    if (v.picture_kept) {
        if (covers_changed || !is_covered || !picture_changed.empty() || !strip_is_current(v))
            changed = compose_covered(v);
        v.picture_kept = is_covered;  // else the picture's rows are clean again
    } else {
        if (!picture_changed.empty())
            changed = RowSpan{picture_changed.top + v.strip, std::min(picture_changed.bottom, v.frame_height) + v.strip};
        if (v.hwnd && !strip_is_current(v)) {
            ui_canvas::Canvas canvas{v.shown.data() + v.start, v.frame_width, v.frame_height + v.strip, v.frame_width};
            draw_covers(v, canvas);
            changed = changed.with(RowSpan{0, v.strip});
        }
    }
    apply_logical_size(v);
    host::Frame f = host::xrgb32_frame(v.shown.data() + v.start, v.frame_width, v.frame_height + v.strip);
    f.changes_known = true;
    f.unchanged = changed.empty();
    f.changed = changed;
    host::get().present(v.id, f);
    v.shown_at_us = host::get().ticks_us();
}

// Copies the picture's rows into `target`: when `compare`, only those of
// `rows` that differ (the others are there already). Returns the rows
// written.
RowSpan copy_picture(View& v, std::vector<uint32_t>& target, const host::Frame& frame, bool compare, RowSpan rows) {
    const size_t row_bytes = static_cast<size_t>(frame.width) * sizeof(uint32_t);
    if (!compare) rows = kEveryRow;
    rows.top = std::max(rows.top, 0);
    rows.bottom = std::min(rows.bottom, frame.height);
    RowSpan written{};
    for (int y = rows.top; y < rows.bottom; ++y) {
        const auto* src = static_cast<const uint8_t*>(frame.pixels) + static_cast<ptrdiff_t>(y) * frame.pitch;
        uint32_t* row = picture_row(v, target, y);
        if (compare && std::memcmp(row, src, row_bytes) == 0) continue;
        std::memcpy(row, src, row_bytes);
        written = written.with(RowSpan{y, y + 1});
    }
    return written;
}

bool is_mouse(const host::Event& e) {
    return e.type == host::EventType::MouseMotion || e.type == host::EventType::MouseDown ||
           e.type == host::EventType::MouseUp || e.type == host::EventType::MouseWheel;
}

}  // namespace

void set_logical_size(host::WindowId id, int width, int height) {
    View& v = view_of(id);
    v.wanted_width = width;
    v.wanted_height = height;
    // Before the first picture the host takes the size as it is.
    if (v.frame_width == 0) {
        host::get().set_logical_size(id, width, height);
        v.applied_width = width;
        v.applied_height = height;
    }
}

RowSpan present(host::WindowId id, const host::Frame& frame, bool fullscreen, RowSpan may_differ) {
    if (frame.format != host::PixelFormat::Xrgb32 || frame.width < 1 || frame.height < 1) {
        host::get().present(id, frame);
        return kEveryRow;
    }
    View& v = view_of(id);
    if (v.hwnd && HostWindowOf(v.hwnd) != id) v.hwnd = nullptr;
    const int width_before = v.frame_width, height_before = v.frame_height, strip_before = v.strip;
    const bool fullscreen_before = v.fullscreen, was_covered = v.picture_kept;
    v.fullscreen = fullscreen;
    v.strip = !fullscreen && v.hwnd && WindowHasMenuStrip(v.hwnd) ? kMenuBarHeight : 0;
    v.frame_width = frame.width;
    v.frame_height = frame.height;
    // A flip chain's pages take turns: the picture stays where the first
    // one laid it while its size does not change.
    const bool same_size = width_before == v.frame_width && height_before == v.frame_height &&
                           strip_before == v.strip && fullscreen_before == v.fullscreen;
    if (!same_size) lay_out_shown(v, frame.pixels);
    // Covered, the picture goes aside and is laid under the covers; else
    // straight into place. Where the last picture of the same size went, it
    // is compared row by row (the rows that may differ) so that only the
    // rows that changed are shown again; an unchanged one is where it was.
    v.picture_kept = covered(v);
    if (v.picture_kept) v.picture.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
    const bool same_place = same_size && v.picture_kept == was_covered;
    const RowSpan changed =
        same_place && may_differ.empty()
            ? RowSpan{}
            : copy_picture(v, v.picture_kept ? v.picture : v.shown, frame, same_place, may_differ);
    compose_and_show(v, changed, false);
    return changed;
}

bool take_event(HWND hwnd, host::Event& e) {
    View* v = view_of(hwnd);
    const menu_bar::Placement placement{v && v->strip > 0, v && v->fullscreen};
    int x = e.mouse.x, y = e.mouse.y, width = 0, height = 0;
    if (v && v->frame_width > 0) {
        width = v->frame_width;
        height = v->frame_height + v->strip;
        // The host reports the pointer in logical pixels; full screen at
        // 320x200 has more of them than the picture has rows.
        if (v->applied_width > 0 && v->applied_height > 0) {
            x = static_cast<int>(static_cast<int64_t>(x) * width / v->applied_width);
            y = static_cast<int>(static_cast<int64_t>(y) * height / v->applied_height);
        }
    }
    const RECT client{0, placement.strip ? kMenuBarHeight : 0, width, height};
    if (about_panel::take_event(hwnd, e, x, y, client)) return true;
    if (help_panel::take_event(hwnd, e, x, y, client)) return true;
    if (menu_bar::take_event(hwnd, e, x, y, width, height, placement)) return true;
    if (is_mouse(e) && placement.strip) e.mouse.y -= kMenuBarHeight;
    return false;
}

bool has_modal_panel(HWND hwnd) { return help_panel::is_open(hwnd) || about_panel::is_open(hwnd); }

void keep_showing_covered() {
    const uint64_t now = host::get().ticks_us();
    for (View& v : g_views)
        if (v.frame_width > 0 && covered(v) && laid_out_as_now(v) && now - v.shown_at_us >= kCoveredRepeatUs)
            compose_and_show(v, {}, false);
}

void redraw(HWND hwnd) {
    View* v = view_of(hwnd);
    if (v && v->frame_width > 0 && laid_out_as_now(*v)) compose_and_show(*v, {}, true);
}

void reset_for_tests() {
    g_views.clear();
    menu_bar::reset_for_tests();
    help_panel::reset_for_tests();
    about_panel::reset_for_tests();
}

}  // namespace ui_layer
