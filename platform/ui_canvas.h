// Drawing for what the layer shows itself (menus, panels, the splash
// window's text): rectangles, the raised and sunken edges of controls, and
// text in the layer's font, onto a 0x00RRGGBB picture. Everything is cut to
// the picture.
#pragma once

#include <cstdint>
#include <string_view>

namespace ui_canvas {

// The colours of the layer's controls.
constexpr uint32_t kFace = 0xC0C0C0;        // menus, panels, buttons
constexpr uint32_t kLight = 0xFFFFFF;       // lit edges, embossed grey text
constexpr uint32_t kShadow = 0x808080;      // shaded edges, grey text
constexpr uint32_t kDarkShadow = 0x000000;  // outer shaded edges
constexpr uint32_t kText = 0x000000;
constexpr uint32_t kSelection = 0x000080;   // the highlighted item
constexpr uint32_t kSelectionText = 0xFFFFFF;
constexpr uint32_t kCaption = 0x000080;     // a panel's title bar
constexpr uint32_t kCaptionText = 0xFFFFFF;
constexpr uint32_t kWindow = 0xFFFFFF;      // a text area's ground

struct Canvas {
    uint32_t* pixels;
    int width, height;
    int stride;  // pixels from one row to the next

    void fill(int x, int y, int w, int h, uint32_t colour);
    // A control's two-pixel edge inside the rectangle: lit above and left,
    // shaded below and right (raised) or the other way round (sunken).
    void edge(int x, int y, int w, int h, bool raised);
    // Draws the text with its cell's top at y; returns the x after it.
    int text(int x, int y, std::string_view text, uint32_t colour);
    // Draws a menu or button label: '&' underlines the next character ("&&"
    // draws one '&'). Returns the x after it.
    int label(int x, int y, std::string_view text, uint32_t colour);
    // One glyph of the layer's font.
    void glyph(int x, int y, uint8_t ch, uint32_t colour);
};

// The label's width in pixels, its '&' marks left out.
int label_width(std::string_view text);
// The label's mnemonic as an upper-case Latin-1 character, 0 when none.
uint8_t mnemonic(std::string_view text);

}  // namespace ui_canvas
