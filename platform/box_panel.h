// What a message box shows in its own window: the icon's mark at the left,
// the text beside it, and an "OK" button below, on the face colour of the
// layer's controls, in the layer's font.
//
// The text is split at its line ends ("\n" or "\r\n", a tab shows as a
// space) and each line wrapped at spaces to kMaxColumns characters; a word
// longer than that is broken. At most kMaxLines lines show: the last of
// them ends in "..." when the text goes on. The panel is as wide as its
// widest line needs, never narrower than kMinWidth, nor than the window
// title needs beside the frame's buttons (kTitleRoom).
//
// The host lays a box out once, draws it whenever its window needs it, and
// hit-tests the button itself; nothing here keeps state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "ui_canvas.h"

namespace box_panel {

constexpr int kMaxColumns = 60;  // characters of the widest line
constexpr int kMaxLines = 20;    // lines shown, at most
constexpr int kMinWidth = 200;   // pixels
constexpr int kTitleRoom = 120;  // pixels beside the title in a frame: its icon and buttons
constexpr int kIconSize = 32;    // the icon's square, in pixels
constexpr int kButtonWidth = 75, kButtonHeight = 23;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct Layout {
    int width = 0, height = 0;  // the panel, in pixels
    host::BoxIcon icon = host::BoxIcon::None;
    Rect icon_place;            // empty without an icon
    int text_x = 0, text_y = 0; // the first line's cell, top left
    std::vector<std::string> lines;
    Rect button;
};

Layout lay_out(std::string_view text, host::BoxIcon icon, std::string_view title = {});

// Draws the whole panel at the canvas's top left; `button_down` shows the
// button pressed in.
void draw(const Layout& layout, ui_canvas::Canvas& canvas, bool button_down);

}  // namespace box_panel
