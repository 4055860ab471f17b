#include "help_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "file_names.h"
#include "menus.h"
#include "messages.h"
#include "text_wrap.h"
#include "ui_font.h"
#include "ui_layer.h"

using ui_canvas::Canvas;

namespace {

constexpr size_t kMaxFileBytes = 1 << 20;
constexpr int kMargin = 8;           // between the client area's edge and the panel
constexpr int kBorder = 3;
constexpr int kCaptionHeight = ui_font::kHeight + 5;
constexpr int kScrollWidth = 12;
constexpr int kTextInset = 4;
constexpr int kWheelLines = 3;
constexpr int kTabColumns = 4;

struct Rect {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The open panel, if any: its window, title and text lines as read, the
// text wrapped for the last width drawn, and the first line shown. Set by
// WinHelp and the panel's input.
struct Panel {
    HWND hwnd = nullptr;
    std::string title;
    std::vector<std::string> paragraphs;
    int wrap_columns = 0;              // the width `lines` was wrapped to
    std::vector<std::string> lines;
    std::vector<int> line_paragraph;   // the paragraph each line comes from
    int top = 0;
    int visible = 1;                   // lines the last drawing showed
};
Panel g;

// Bytes no text file holds: controls other than tab and the line ends, DEL
// and Latin-1's C1 controls.
bool is_stray_byte(uint8_t b) { return (b < 0x20 && b != '\t' && b != '\r' && b != '\n') || (b >= 0x7F && b < 0xA0); }

// The lines of the help file at `path` into `out`: "" when read, else why
// it cannot be shown. A file with more than one stray byte in this many is
// not text, whatever it is called.
constexpr size_t kBytesPerStrayByte = 20;
std::string read_lines(const std::string& path, std::vector<std::string>& out) {
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, bytes, kMaxFileBytes)) return read_failure_reason(kMaxFileBytes);
    if (static_cast<size_t>(std::count_if(bytes.begin(), bytes.end(), is_stray_byte)) * kBytesPerStrayByte >
        bytes.size())
        return "it is not text";
    std::string line;
    for (const uint8_t b : bytes) {
        if (b == '\n') {
            out.push_back(std::move(line));
            line.clear();
        } else if (b == '\t') {
            line.append(kTabColumns - line.size() % kTabColumns, ' ');
        } else if (b != '\r') {
            line.push_back(b >= 0x20 ? static_cast<char>(b) : ' ');
        }
    }
    if (!line.empty()) out.push_back(std::move(line));
    return "";
}

// True when some line after the title has more than blanks.
bool has_text(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin() + std::min<size_t>(lines.size(), 1), lines.end(),
                       [](const std::string& line) { return line.find_first_not_of(' ') != std::string::npos; });
}

// In place of a help file that cannot be shown, a panel that says so and
// why, as a help window would: the player learns what F1 did, and closes
// it as any help. One line on stderr says the same.
std::vector<std::string> failure_lines(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "%s cannot be shown (%s): the help panel says so.\n", path.c_str(), reason.c_str());
    return {"Help", "The help cannot be shown.", "", path + ": " + reason + ".", "", "Esc closes this panel."};
}

// A help file may hold its text once per language, each copy after a line
// "#language 0xNNNN" (the language's number as menu resources give it).
// Keeps the copy in `language`, else the first one; a file without such
// lines is one text for every language.
void keep_language(std::vector<std::string>& lines, WORD language) {
    static const std::string kMarker = "#language ";
    auto marker = [](const std::string& line) { return line.compare(0, kMarker.size(), kMarker) == 0; };
    auto section = std::find_if(lines.begin(), lines.end(), marker);
    if (section == lines.end()) return;
    for (auto at = section; at != lines.end(); at = std::find_if(at + 1, lines.end(), marker)) {
        if (std::strtoul(at->c_str() + kMarker.size(), nullptr, 16) == language) {
            section = at;
            break;
        }
    }
    const auto end = std::find_if(section + 1, lines.end(), marker);
    lines = std::vector<std::string>(section + 1, end);
}

Rect panel_rect(const RECT& client) {
    const int w = client.right - client.left, h = client.bottom - client.top;
    const int margin = std::min(kMargin, std::min(w, h) / 16);
    return Rect{client.left + margin, client.top + margin, w - 2 * margin, h - 2 * margin};
}

Rect text_rect(const Rect& p) {
    const int top = p.y + kBorder + kCaptionHeight;
    return Rect{p.x + kBorder, top, p.w - 2 * kBorder - kScrollWidth, p.y + p.h - kBorder - top};
}

Rect scroll_rect(const Rect& p) {
    const Rect t = text_rect(p);
    return Rect{t.x + t.w, t.y, kScrollWidth, t.h};
}

Rect close_box(const Rect& p) {
    const int size = kCaptionHeight - 4;
    return Rect{p.x + p.w - kBorder - size - 2, p.y + kBorder + 1, size, size - 1};
}

// Wraps the text to a new width, keeping the first shown paragraph first.
void rewrap(int columns) {
    columns = std::max(columns, 1);
    if (columns == g.wrap_columns) return;
    const int paragraph = g.top < static_cast<int>(g.line_paragraph.size()) ? g.line_paragraph[g.top] : 0;
    g.lines.clear();
    g.line_paragraph.clear();
    g.top = 0;
    for (size_t i = 0; i < g.paragraphs.size(); ++i) {
        if (static_cast<int>(i) == paragraph) g.top = static_cast<int>(g.lines.size());
        text_wrap::wrap(g.paragraphs[i], columns, g.lines);
        g.line_paragraph.resize(g.lines.size(), static_cast<int>(i));
    }
    g.wrap_columns = columns;
}

void draw_frame(Canvas& c, const Rect& p) {
    c.fill(p.x, p.y, p.w, p.h, ui_canvas::kFace);
    c.edge(p.x, p.y, p.w, p.h, true);
    c.fill(p.x + kBorder, p.y + kBorder, p.w - 2 * kBorder, kCaptionHeight - 1, ui_canvas::kCaption);
    const Rect x_box = close_box(p);
    std::string title = g.title;
    while (!title.empty() && ui_font::text_width(title) > x_box.x - p.x - kBorder - 8) title.pop_back();
    c.text(p.x + kBorder + 4, p.y + kBorder + 2, title, ui_canvas::kCaptionText);
    c.fill(x_box.x, x_box.y, x_box.w, x_box.h, ui_canvas::kFace);
    c.edge(x_box.x, x_box.y, x_box.w, x_box.h, true);
    c.glyph(x_box.x + (x_box.w - ui_font::kWidth) / 2, x_box.y + (x_box.h - ui_font::kHeight) / 2, 'x',
            ui_canvas::kText);
}

// The text wrapped to the area's width, from the first line shown.
void draw_text(Canvas& c, const Rect& t) {
    c.fill(t.x, t.y, t.w, t.h, ui_canvas::kWindow);
    rewrap((t.w - 2 * kTextInset) / ui_font::kWidth);
    g.visible = std::max(1, (t.h - 2 * kTextInset) / ui_font::kHeight);
    g.top = std::max(0, std::min(g.top, static_cast<int>(g.lines.size()) - g.visible));
    Canvas area = c;  // nothing drawn past the area's right edge
    area.width = std::min(t.x + t.w, c.width);
    for (int i = 0; i < g.visible && g.top + i < static_cast<int>(g.lines.size()); ++i) {
        const int y = t.y + kTextInset + i * ui_font::kHeight;
        if (y + ui_font::kHeight > t.y + t.h) break;
        area.text(t.x + kTextInset, y, g.lines[static_cast<size_t>(g.top + i)], ui_canvas::kText);
    }
}

void draw_scroll_bar(Canvas& c, const Rect& bar) {
    c.fill(bar.x, bar.y, bar.w, bar.h, ui_canvas::kFace);
    const int total = std::max(static_cast<int>(g.lines.size()), g.visible);
    const int thumb_y = bar.y + bar.h * g.top / total, thumb_h = std::max(6, bar.h * g.visible / total);
    c.fill(bar.x, std::min(thumb_y, bar.y + bar.h - thumb_h), bar.w, thumb_h, ui_canvas::kShadow);
}

void scroll_to(int top) {
    const int last = std::max(0, static_cast<int>(g.lines.size()) - g.visible);
    top = std::max(0, std::min(top, last));
    if (top == g.top) return;
    g.top = top;
    ui_layer::redraw(g.hwnd);
}

void close(bool by_player) {
    const HWND hwnd = g.hwnd;
    g = Panel{};
    ui_layer::redraw(hwnd);
    if (by_player && IsWindow(hwnd)) SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
}

void key(uint8_t vk) {
    switch (vk) {
    case VK_ESCAPE:
    case VK_RETURN: close(true); return;
    case VK_UP: scroll_to(g.top - 1); return;
    case VK_DOWN: scroll_to(g.top + 1); return;
    case VK_PRIOR: scroll_to(g.top - g.visible); return;
    case VK_NEXT:
    case VK_SPACE: scroll_to(g.top + g.visible); return;
    case VK_HOME: scroll_to(0); return;
    case VK_END: scroll_to(static_cast<int>(g.lines.size())); return;
    default: return;
    }
}

void click(int x, int y, const RECT& client) {
    const Rect p = panel_rect(client);
    if (close_box(p).contains(x, y)) {
        close(true);
        return;
    }
    const Rect bar = scroll_rect(p);
    if (!bar.contains(x, y) || g.lines.empty()) return;
    const int thumb = bar.y + bar.h * g.top / static_cast<int>(g.lines.size());
    scroll_to(y < thumb ? g.top - g.visible : g.top + g.visible);
}

}  // namespace

BOOL WinHelp(HWND hwnd, const char* file, UINT command, ULONG_PTR) {
    if (command == HELP_QUIT) {
        if (g.hwnd) close(false);
        return TRUE;
    }
    if (command != HELP_CONTEXT && command != HELP_CONTENTS && command != HELP_FINDER) return FALSE;
    if (!IsWindow(hwnd) || !file || !is_plain_relative_name(file)) return FALSE;
    const std::string path = resolve_read_path(file);
    std::vector<std::string> lines;
    std::string problem = read_lines(path, lines);
    if (problem.empty()) {
        keep_language(lines, menu_language(GetMenu(hwnd)));
        if (!has_text(lines)) problem = "it holds no text";
    }
    if (!problem.empty()) lines = failure_lines(path, problem);
    const bool was_open = g.hwnd == hwnd;
    if (g.hwnd && !was_open) close(false);
    g = Panel{};
    g.hwnd = hwnd;
    if (!lines.empty()) {
        g.title = lines.front();
        g.paragraphs.assign(lines.begin() + 1, lines.end());
    }
    if (!was_open) SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    ui_layer::redraw(hwnd);
    return TRUE;
}

namespace help_panel {

bool is_open(HWND hwnd) { return hwnd && g.hwnd == hwnd; }

void draw(HWND hwnd, Canvas& c, const RECT& client) {
    if (!is_open(hwnd)) return;
    const Rect p = panel_rect(client);
    if (p.w < 4 * kBorder + kScrollWidth || p.h < 2 * kBorder + kCaptionHeight + ui_font::kHeight) return;
    draw_frame(c, p);
    draw_text(c, text_rect(p));
    draw_scroll_bar(c, scroll_rect(p));
}

bool take_event(HWND hwnd, const host::Event& e, int x, int y, const RECT& client) {
    if (!is_open(hwnd)) return false;
    switch (e.type) {
    case host::EventType::KeyDown: key(e.key.vk); return true;
    case host::EventType::MouseWheel: scroll_to(g.top - e.mouse.wheel * kWheelLines); return true;
    case host::EventType::MouseDown:
        if (e.mouse.button == host::ButtonLeft) click(x, y, client);
        return true;
    case host::EventType::KeyUp:
    case host::EventType::Text:
    case host::EventType::MouseUp:
    case host::EventType::MouseMotion: return true;
    default: return false;
    }
}

int first_line() { return g.top; }

int line_count() { return static_cast<int>(g.lines.size()); }

void reset_for_tests() { g = Panel{}; }

}  // namespace help_panel
