#include "box_panel.h"

#include <algorithm>
#include <cmath>

#include "text_wrap.h"
#include "ui_font.h"

namespace box_panel {
namespace {

constexpr int kMargin = 12;     // around the contents, and between the icon and the text
constexpr int kButtonGap = 14;  // between the contents and the button
constexpr char kMore[] = "...";
constexpr int kMoreColumns = sizeof kMore - 1;
// Bytes of text looked at: more than kMaxLines lines of kMaxColumns
// characters take (two bytes a character, a line end and a space besides).
constexpr size_t kMaxTextBytes = (kMaxLines + 1) * (2 * kMaxColumns + 3);

constexpr uint32_t kClear = 0xFF000000;  // no pixel of the icon here
constexpr uint32_t kRed = 0xFF0000, kDarkRed = 0x800000, kYellow = 0xFFFF00, kBlue = 0x0000FF,
                   kDarkBlue = 0x000080, kWhite = 0xFFFFFF, kBlack = 0x000000;

// The first `columns` characters of `line`, as ui_font counts them.
std::string first_columns(const std::string& line, int columns) {
    size_t pos = 0;
    for (int n = 0; n < columns && pos < line.size(); ++n) ui_font::next_char(line, pos);
    return line.substr(0, pos);
}

// The text's lines, wrapped, at most kMaxLines; true in `more` when some
// of the text does not show.
std::vector<std::string> text_lines(std::string_view text, bool& more) {
    more = text.size() > kMaxTextBytes;
    text = text.substr(0, kMaxTextBytes);
    std::vector<std::string> lines;
    // A line end at the very end starts no line of its own.
    size_t start = 0;
    do {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string paragraph(text.substr(start, end - start));
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::replace(paragraph.begin(), paragraph.end(), '\t', ' ');
        text_wrap::wrap(paragraph, kMaxColumns, lines);
        start = end + 1;
    } while (start < text.size() && lines.size() <= kMaxLines);
    if (lines.size() > kMaxLines) {
        lines.resize(kMaxLines);
        more = true;
    }
    if (more) lines.back() = first_columns(lines.back(), kMaxColumns - kMoreColumns) + kMore;
    return lines;
}

// Whether the pixel (x, y) of the icon's square lies within `radius` of
// its centre.
bool in_disc(int x, int y, double radius) {
    const double dx = x + 0.5 - kIconSize / 2.0, dy = y + 0.5 - kIconSize / 2.0;
    return dx * dx + dy * dy <= radius * radius;
}

// Whether the pixel lies within the warning's triangle, pointing up and
// filling the square, shrunk by `inset` pixels.
bool in_triangle(int x, int y, double inset) {
    const double top = 1 + 2 * inset, bottom = kIconSize - 2 - inset;
    const double row = y + 0.5;
    if (row < top || row > bottom) return false;
    const double half = (row - 1) * (kIconSize / 2.0 - 0.5) / (kIconSize - 3) - inset * 1.2;
    return std::fabs(x + 0.5 - kIconSize / 2.0) <= half;
}

bool in_box(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

// A red disc with a white cross.
uint32_t error_pixel(int x, int y) {
    if (!in_disc(x, y, 15.5)) return kClear;
    if (!in_disc(x, y, 14)) return kDarkRed;
    const int across = std::abs(x - y), down = std::abs(x + y - (kIconSize - 1));
    return (across <= 2 || down <= 2) && in_disc(x, y, 9) ? kWhite : kRed;
}

// A yellow triangle with a black exclamation mark.
uint32_t warning_pixel(int x, int y) {
    if (!in_triangle(x, y, 0)) return kClear;
    if (!in_triangle(x, y, 1.5)) return kBlack;
    return in_box(x, y, 14, 10, 17, 21) || in_box(x, y, 14, 24, 17, 26) ? kBlack : kYellow;
}

// A blue disc with a white "i".
uint32_t information_pixel(int x, int y) {
    if (!in_disc(x, y, 15.5)) return kClear;
    if (!in_disc(x, y, 14)) return kDarkBlue;
    const bool mark = in_box(x, y, 14, 6, 17, 9) || in_box(x, y, 14, 12, 17, 24) || in_box(x, y, 12, 12, 13, 13) ||
                      in_box(x, y, 12, 23, 19, 24);
    return mark ? kWhite : kBlue;
}

void draw_icon(const Layout& layout, ui_canvas::Canvas& c) {
    uint32_t (*pixel)(int, int) = nullptr;
    switch (layout.icon) {
    case host::BoxIcon::None: return;
    case host::BoxIcon::Error: pixel = error_pixel; break;
    case host::BoxIcon::Warning: pixel = warning_pixel; break;
    case host::BoxIcon::Information: pixel = information_pixel; break;
    }
    const Rect& r = layout.icon_place;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            if (const uint32_t colour = pixel(x, y); colour != kClear) c.fill(r.x + x, r.y + y, 1, 1, colour);
}

// The default button: a dark outline around a raised (or pressed) face.
void draw_button(const Rect& b, ui_canvas::Canvas& c, bool down) {
    c.fill(b.x, b.y, b.w, b.h, ui_canvas::kDarkShadow);
    c.fill(b.x + 1, b.y + 1, b.w - 2, b.h - 2, ui_canvas::kFace);
    c.edge(b.x + 1, b.y + 1, b.w - 2, b.h - 2, !down);
    const int shift = down ? 1 : 0;
    const char* label = "OK";
    c.text(b.x + (b.w - ui_font::text_width(label)) / 2 + shift, b.y + (b.h - ui_font::kHeight) / 2 + shift, label,
           ui_canvas::kText);
}

}  // namespace

Layout lay_out(std::string_view text, host::BoxIcon icon, std::string_view title) {
    Layout l;
    l.icon = icon;
    bool more = false;
    l.lines = text_lines(text, more);
    int text_width = 0;
    for (const std::string& line : l.lines) text_width = std::max(text_width, ui_font::text_width(line));
    const int text_height = static_cast<int>(l.lines.size()) * ui_font::kHeight;
    const bool has_icon = icon != host::BoxIcon::None;
    if (has_icon) l.icon_place = Rect{kMargin, kMargin, kIconSize, kIconSize};
    const int contents_height = std::max(text_height, has_icon ? kIconSize : 0);
    l.text_x = kMargin + (has_icon ? kIconSize + kMargin : 0);
    // A short text stands beside the middle of the icon.
    l.text_y = kMargin + (contents_height - text_height) / 2;
    l.width = std::max({l.text_x + text_width + kMargin, kButtonWidth + 2 * kMargin, kMinWidth,
                        ui_font::text_width(title) + kTitleRoom});
    l.button = Rect{(l.width - kButtonWidth) / 2, kMargin + contents_height + kButtonGap, kButtonWidth, kButtonHeight};
    l.height = l.button.y + l.button.h + kMargin;
    return l;
}

void draw(const Layout& layout, ui_canvas::Canvas& c, bool button_down) {
    c.fill(0, 0, layout.width, layout.height, ui_canvas::kFace);
    draw_icon(layout, c);
    int y = layout.text_y;
    for (const std::string& line : layout.lines) {
        c.text(layout.text_x, y, line, ui_canvas::kText);
        y += ui_font::kHeight;
    }
    draw_button(layout.button, c, button_down);
}

}  // namespace box_panel
