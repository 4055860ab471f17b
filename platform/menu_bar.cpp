#include "menu_bar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "messages.h"
#include "ui_font.h"
#include "ui_layer.h"

using ui_canvas::Canvas;

namespace menu_bar {
namespace {

constexpr int kBarLeft = 2;          // space before the first strip item
constexpr int kBarPad = 6;           // each side of a strip item's label
constexpr int kTextTop = (kMenuBarHeight - ui_font::kHeight) / 2;
constexpr int kBorder = 3;           // a menu's edge
constexpr int kItemHeight = ui_font::kHeight + 4;
constexpr int kSeparatorHeight = 8;
constexpr int kCheckArea = 18;       // left of the labels: check marks
constexpr int kArrowArea = 16;       // right of the accelerators: submenu arrows
constexpr int kAcceleratorGap = 16;  // between a label and its accelerator
constexpr int kNone = -1;

constexpr uint8_t kCheckMark[7] = {0x02, 0x06, 0x8E, 0xDC, 0xF8, 0x70, 0x20};
constexpr uint8_t kArrow[7] = {0x80, 0xC0, 0xE0, 0xF0, 0xE0, 0xC0, 0x80};

struct Box {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// One open menu: its handle and the highlighted item (kNone for none).
struct Level {
    HMENU menu;
    int highlight;
};

// The open menu, if any: the window, its bar, the highlighted strip item,
// and the menus dropped from it, outermost first. Set by the input below.
struct State {
    HWND hwnd = nullptr;
    HMENU bar = nullptr;
    int top = kNone;
    std::vector<Level> levels;
};
State g;
// Counts changes of the open menu's state; see revision().
uint32_t g_revision = 0;
// Alt went down with no other key since, on this window: its release opens
// the bar. Set by the keyboard events.
HWND g_alt_armed = nullptr;

// ---------------------------------------------------------------- items

struct ItemInfo {
    UINT state;
    UINT id;
    std::string label, accelerator;
    HMENU popup;

    bool separator() const { return state & MF_SEPARATOR; }
    bool enabled() const { return !(state & (MF_GRAYED | MF_DISABLED)) && !separator(); }
};

ItemInfo item_info(HMENU menu, int position) {
    ItemInfo info{};
    // A popup's state carries its item count in bits 8-15, where a plain
    // item has MF_SEPARATOR.
    const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
    info.state = state & MF_POPUP ? state & 0xFF : state;
    info.id = GetMenuItemID(menu, position);
    info.popup = GetSubMenu(menu, position);
    std::string text(static_cast<size_t>(GetMenuString(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION)),
                     '\0');
    GetMenuString(menu, static_cast<UINT>(position), text.data(), static_cast<int>(text.size()) + 1, MF_BYPOSITION);
    const size_t tab = text.find('\t');
    info.label = text.substr(0, tab);
    if (tab != std::string::npos) info.accelerator = text.substr(tab + 1);
    return info;
}

int item_height(const ItemInfo& item) { return item.separator() ? kSeparatorHeight : kItemHeight; }

// ---------------------------------------------------------------- layout

Box strip_item(HMENU bar, int index) {
    int x = kBarLeft;
    for (int i = 0; i < index; ++i) x += ui_canvas::label_width(item_info(bar, i).label) + 2 * kBarPad;
    return Box{x, 0, ui_canvas::label_width(item_info(bar, index).label) + 2 * kBarPad, kMenuBarHeight};
}

int strip_item_at(HMENU bar, int x, int y) {
    if (y < 0 || y >= kMenuBarHeight) return kNone;
    for (int i = 0; i < GetMenuItemCount(bar); ++i)
        if (strip_item(bar, i).contains(x, y)) return i;
    return kNone;
}

Box menu_size(HMENU menu) {
    int labels = 0, accelerators = 0, height = 2 * kBorder;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const ItemInfo item = item_info(menu, i);
        labels = std::max(labels, ui_canvas::label_width(item.label));
        accelerators = std::max(accelerators, ui_font::text_width(item.accelerator));
        height += item_height(item);
    }
    const int accelerator_room = accelerators ? kAcceleratorGap + accelerators : 0;
    const int width = 2 * kBorder + kCheckArea + labels + accelerator_room + kArrowArea;
    return Box{0, 0, width, height};
}

// Top of item `index` inside its menu.
int item_top(HMENU menu, int index) {
    int y = kBorder;
    for (int i = 0; i < index; ++i) y += item_height(item_info(menu, i));
    return y;
}

int item_at(HMENU menu, const Box& box, int x, int y) {
    if (!box.contains(x, y)) return kNone;
    for (int i = 0, top = box.y + kBorder; i < GetMenuItemCount(menu); ++i) {
        const int h = item_height(item_info(menu, i));
        if (y >= top && y < top + h) return i;
        top += h;
    }
    return kNone;
}

// The left edge of a submenu `w` wide opened from item `item` of the menu
// in `parent`, in a picture `width` wide: right of the parent's box where it
// fits, else left of it where it fits there; where neither fits, against an
// edge of the picture clear of the item's label (the right one when both
// are clear), so that the player still reads what the submenu belongs to.
int submenu_x(const Box& parent, HMENU menu, int item, int w, int width) {
    const int right = parent.x + parent.w - kBorder, left = parent.x - w + kBorder;
    if (right + w <= width) return right;
    if (left >= 0) return left;
    const int label_left = parent.x + kBorder + kCheckArea;
    const int label_right = label_left + ui_canvas::label_width(item_info(menu, item).label);
    if (width - w >= label_right || w > label_left) return width - w;
    return 0;
}

// Where each open menu lies in a picture of width x height: below its strip
// item, or beside its parent's item, moved to stay inside the picture.
std::vector<Box> layout(int width, int height) {
    std::vector<Box> boxes;
    for (size_t i = 0; i < g.levels.size(); ++i) {
        Box b = menu_size(g.levels[i].menu);
        if (i == 0) {
            const Box item = strip_item(g.bar, g.top);
            b.x = item.x;
            b.y = kMenuBarHeight;
        } else {
            const Box& parent = boxes[i - 1];
            const Level& up = g.levels[i - 1];
            b.x = submenu_x(parent, up.menu, up.highlight, b.w, width);
            b.y = parent.y + item_top(up.menu, up.highlight) - kBorder;
        }
        b.x = std::max(0, std::min(b.x, width - b.w));
        b.y = std::max(0, std::min(b.y, height - b.h));
        boxes.push_back(b);
    }
    return boxes;
}

// ---------------------------------------------------------------- drawing

void draw_bits(Canvas& c, int x, int y, const uint8_t* rows, uint32_t colour) {
    for (int r = 0; r < 7; ++r)
        for (int b = 0; b < 8; ++b)
            if (rows[r] & (0x80 >> b)) c.fill(x + b, y + r, 1, 1, colour);
}

void draw_label(Canvas& c, int x, int y, const std::string& label, bool enabled, uint32_t colour) {
    if (!enabled && colour != ui_canvas::kSelectionText) c.label(x + 1, y + 1, label, ui_canvas::kLight);
    c.label(x, y, label, enabled ? colour : ui_canvas::kShadow);
}

void draw_strip(Canvas& c, HWND hwnd, HMENU bar) {
    c.fill(0, 0, c.width, kMenuBarHeight, ui_canvas::kFace);
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        const ItemInfo item = item_info(bar, i);
        const Box b = strip_item(bar, i);
        const bool lit = g.hwnd == hwnd && g.top == i;
        if (lit) c.fill(b.x, b.y + 1, b.w, b.h - 2, ui_canvas::kSelection);
        draw_label(c, b.x + kBarPad, kTextTop, item.label, item.enabled() || item.popup,
                   lit ? ui_canvas::kSelectionText : ui_canvas::kText);
    }
}

// One item in the row from x to right, top y, h high.
void draw_item(Canvas& c, const ItemInfo& item, bool lit, int x, int right, int y, int h) {
    if (item.separator()) {
        c.fill(x + 1, y + h / 2 - 1, right - x - 2, 1, ui_canvas::kShadow);
        c.fill(x + 1, y + h / 2, right - x - 2, 1, ui_canvas::kLight);
        return;
    }
    const bool enabled = item.enabled();
    const uint32_t ink = lit ? ui_canvas::kSelectionText : ui_canvas::kText;
    const uint32_t mark = enabled ? ink : ui_canvas::kShadow;
    if (lit) c.fill(x, y, right - x, h, ui_canvas::kSelection);
    const int text_y = y + (h - ui_font::kHeight) / 2;
    if (item.state & MF_CHECKED) draw_bits(c, x + 6, y + (h - 7) / 2, kCheckMark, mark);
    draw_label(c, x + kCheckArea, text_y, item.label, enabled, ink);
    if (!item.accelerator.empty()) {
        const int ax = right - kArrowArea - ui_font::text_width(item.accelerator);
        if (!enabled && !lit) c.text(ax + 1, text_y + 1, item.accelerator, ui_canvas::kLight);
        c.text(ax, text_y, item.accelerator, mark);
    }
    if (item.popup) draw_bits(c, right - kArrowArea + 6, y + (h - 7) / 2, kArrow, mark);
}

void draw_menu(Canvas& c, const Level& level, const Box& box) {
    c.fill(box.x, box.y, box.w, box.h, ui_canvas::kFace);
    c.edge(box.x, box.y, box.w, box.h, true);
    for (int i = 0, y = box.y + kBorder; i < GetMenuItemCount(level.menu); ++i) {
        const ItemInfo item = item_info(level.menu, i);
        const int h = item_height(item);
        draw_item(c, item, i == level.highlight, box.x + kBorder, box.x + box.w - kBorder, y, h);
        y += h;
    }
}

// ---------------------------------------------------------------- state

// Drops what an outside change of the menus left dangling.
void check_state() {
    if (!g.hwnd) return;
    bool stale = !IsWindow(g.hwnd) || GetMenu(g.hwnd) != g.bar || g.top >= GetMenuItemCount(g.bar);
    for (const Level& l : g.levels) stale = stale || !IsMenu(l.menu) || l.highlight >= GetMenuItemCount(l.menu);
    if (stale) {
        const HWND hwnd = g.hwnd;
        g = State{};
        ++g_revision;
        if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
    }
}

void show() {
    ++g_revision;
    ui_layer::redraw(g.hwnd);
}

// The next item of the menu that can be chosen (not a separator, not
// greyed), from `from` in direction `step`, wrapping; kNone when there is none.
int next_item(HMENU menu, int from, int step) {
    const int count = GetMenuItemCount(menu);
    for (int n = 1; n <= count; ++n) {
        const int i = ((from + step * n) % count + count) % count;
        if (item_info(menu, i).enabled()) return i;
    }
    return kNone;
}

// Shows the popup of strip item `top` (highlighting its first item when
// `keyboard`), or only highlights the strip item when it has none.
void drop(int top, bool keyboard) {
    g.top = top;
    g.levels.clear();
    const ItemInfo item = item_info(g.bar, top);
    if (item.popup && item.enabled())
        g.levels.push_back({item.popup, keyboard ? next_item(item.popup, kNone, 1) : kNone});
}

void open(HWND hwnd, int top, bool dropped) {
    g = State{hwnd, GetMenu(hwnd), top, {}};
    if (dropped) drop(top, false);
    SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    check_state();
    show();
}

void close(UINT chosen) {
    const HWND hwnd = g.hwnd;
    g = State{};
    ++g_revision;
    ui_layer::redraw(hwnd);
    SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
    if (chosen) PostMessage(hwnd, WM_COMMAND, chosen, 0);
}

// Return, a mnemonic or a click on an item of the innermost open menu (or
// of the strip when none is open).
void activate(HMENU menu, int index, bool keyboard) {
    const ItemInfo item = item_info(menu, index);
    if (!item.enabled()) return;
    if (item.popup) {
        if (menu == g.bar) {
            drop(index, keyboard);
        } else {
            g.levels.back().highlight = index;
            g.levels.push_back({item.popup, keyboard ? next_item(item.popup, kNone, 1) : kNone});
        }
        show();
        return;
    }
    close(item.id);
}

HMENU innermost() { return g.levels.empty() ? g.bar : g.levels.back().menu; }

int innermost_highlight() { return g.levels.empty() ? g.top : g.levels.back().highlight; }

int mnemonic_item(HMENU menu, uint8_t key) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (ui_canvas::mnemonic(item_info(menu, i).label) == key) return i;
    return kNone;
}

void move_top(int step) {
    const bool dropped = !g.levels.empty();
    g.top = next_item(g.bar, g.top, step);
    if (dropped) drop(g.top, true);
    show();
}

void key(uint8_t vk) {
    switch (vk) {
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F10:
        if (vk == VK_ESCAPE && g.levels.size() > 1) {
            g.levels.pop_back();
            show();
        } else {
            close(0);
        }
        return;
    case VK_LEFT:
        if (g.levels.size() > 1) {
            g.levels.pop_back();
            show();
        } else {
            move_top(-1);
        }
        return;
    case VK_RIGHT: {
        const int lit = innermost_highlight();
        if (!g.levels.empty() && lit != kNone && item_info(innermost(), lit).popup)
            activate(innermost(), lit, true);
        else
            move_top(1);
        return;
    }
    case VK_UP:
    case VK_DOWN:
        if (g.levels.empty()) {
            activate(g.bar, g.top, true);
        } else {
            Level& l = g.levels.back();
            const int from = l.highlight == kNone && vk == VK_UP ? 0 : l.highlight;
            l.highlight = next_item(l.menu, from, vk == VK_UP ? -1 : 1);
            show();
        }
        return;
    case VK_RETURN:
        if (innermost_highlight() != kNone) activate(innermost(), innermost_highlight(), true);
        return;
    default:
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
            if (const int i = mnemonic_item(innermost(), vk); i != kNone) activate(innermost(), i, true);
        return;
    }
}

// The open menu under the pointer, and its item there.
struct Hit {
    int level = kNone;
    int item = kNone;
};

Hit hit(int x, int y, int width, int height) {
    const std::vector<Box> boxes = layout(width, height);
    for (int i = static_cast<int>(boxes.size()) - 1; i >= 0; --i)
        if (boxes[i].contains(x, y)) return {i, item_at(g.levels[i].menu, boxes[i], x, y)};
    return {};
}

void mouse(const host::Event& e, int x, int y, int width, int height) {
    const int strip_item_hit = strip_item_at(g.bar, x, y);
    const Hit h = hit(x, y, width, height);
    switch (e.type) {
    case host::EventType::MouseMotion:
        if (strip_item_hit != kNone && strip_item_hit != g.top && !g.levels.empty()) {
            drop(strip_item_hit, false);
            show();
        } else if (h.level != kNone && h.item != kNone) {
            g.levels.resize(static_cast<size_t>(h.level) + 1);
            g.levels.back().highlight = h.item;
            const ItemInfo item = item_info(g.levels.back().menu, h.item);
            if (item.popup && item.enabled()) g.levels.push_back({item.popup, kNone});
            show();
        }
        return;
    case host::EventType::MouseDown:
        if (e.mouse.button != host::ButtonLeft) return;
        if (strip_item_hit != kNone) {
            if (strip_item_hit == g.top && !g.levels.empty()) {
                close(0);
            } else {
                drop(strip_item_hit, false);
                show();
            }
        } else if (h.level == kNone) {
            close(0);
        }
        return;
    case host::EventType::MouseUp:
        if (e.mouse.button != host::ButtonLeft || h.level == kNone || h.item == kNone) return;
        g.levels.resize(static_cast<size_t>(h.level) + 1);
        g.levels.back().highlight = h.item;
        activate(g.levels.back().menu, h.item, false);
        return;
    default: return;
    }
}

bool is_mouse(const host::Event& e) {
    return e.type == host::EventType::MouseMotion || e.type == host::EventType::MouseDown ||
           e.type == host::EventType::MouseUp || e.type == host::EventType::MouseWheel;
}

// Input while the window's menu is closed: what opens it.
bool take_closed(HWND hwnd, const host::Event& e, int x, int y, Placement placement) {
    const HMENU bar = GetMenu(hwnd);
    if (e.type == host::EventType::KeyDown) {
        const bool alt = e.key.vk == VK_MENU || e.key.vk == VK_LMENU || e.key.vk == VK_RMENU;
        if (alt && !e.key.repeat) g_alt_armed = hwnd;
        if (!alt) g_alt_armed = nullptr;
        if (e.key.vk != VK_F10 || !bar || GetMenuItemCount(bar) < 1) return false;
        open(hwnd, 0, false);
        return true;
    }
    if (e.type == host::EventType::KeyUp) {
        const bool alt = e.key.vk == VK_MENU || e.key.vk == VK_LMENU || e.key.vk == VK_RMENU;
        if (!alt || g_alt_armed != hwnd || !bar || GetMenuItemCount(bar) < 1) return false;
        g_alt_armed = nullptr;
        open(hwnd, 0, false);
        return true;
    }
    if (!is_mouse(e)) return false;
    if (e.type == host::EventType::MouseDown) g_alt_armed = nullptr;
    const bool on_strip = y >= 0 && y < kMenuBarHeight && (placement.strip || placement.fullscreen);
    if (!on_strip) return false;
    const bool left_down = e.type == host::EventType::MouseDown && e.mouse.button == host::ButtonLeft;
    if (left_down && bar && GetMenuItemCount(bar) > 0) {
        const int top = strip_item_at(bar, x, y);
        if (top != kNone) open(hwnd, top, true);
        else if (placement.fullscreen) open(hwnd, 0, false);
    }
    // The strip is not the client area: nothing on it reaches the program.
    return placement.strip || e.type != host::EventType::MouseMotion;
}

}  // namespace

void draw(HWND hwnd, Canvas& canvas, Placement placement) {
    check_state();
    const bool open_here = g.hwnd == hwnd;
    if (placement.strip || open_here) draw_strip(canvas, hwnd, open_here ? g.bar : GetMenu(hwnd));
    if (!open_here) return;
    const std::vector<Box> boxes = layout(canvas.width, canvas.height);
    for (size_t i = 0; i < boxes.size(); ++i) draw_menu(canvas, g.levels[i], boxes[i]);
}

bool take_event(HWND hwnd, const host::Event& e, int x, int y, int width, int height, Placement placement) {
    check_state();
    if (g.hwnd != hwnd) return take_closed(hwnd, e, x, y, placement);
    switch (e.type) {
    case host::EventType::KeyDown: key(e.key.vk); return true;
    case host::EventType::KeyUp:
    case host::EventType::Text: return true;
    case host::EventType::FocusLost:
    case host::EventType::Minimized: close(0); return false;
    default:
        if (!is_mouse(e)) return false;
        mouse(e, x, y, width, height);
        return true;
    }
}

bool is_open(HWND hwnd) {
    check_state();
    return hwnd && g.hwnd == hwnd;
}

uint32_t revision() { return g_revision; }

void reset_for_tests() {
    g = State{};
    ++g_revision;
    g_alt_armed = nullptr;
}

}  // namespace menu_bar

BOOL plat_menu_choose(UINT id) {
    const HWND hwnd = MenuOwnerOfCommand(id);
    if (!hwnd) return FALSE;
    const UINT state = GetMenuState(GetMenu(hwnd), id, MF_BYCOMMAND);
    if (state & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR)) return FALSE;
    SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
    PostMessage(hwnd, WM_COMMAND, id, 0);
    return TRUE;
}
