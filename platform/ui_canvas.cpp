/*
 * Draws on a caller's pixel buffer through two clipping routines, one for rectangles and one for
 * glyphs; edges, text and labels pass them unclipped coordinates. Label drawing, label width and
 * mnemonic lookup share one walk over the '&' marks, so the width measured matches what is drawn.
 * No state is kept between calls.
 */
#include "ui_canvas.h"

#include <algorithm>

#include "ui_font.h"

namespace ui_canvas {
namespace {

// Upper case of a Latin-1 letter.
uint8_t upper(uint8_t ch) {
    if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 32);
    // 0xE0..0xFE lie 32 above their capitals, except the division sign 0xF7; the capital of 0xFF
    // is outside Latin-1.
    if (ch >= 0xE0 && ch != 0xF7 && ch != 0xFF) return static_cast<uint8_t>(ch - 32);
    return ch;
}

// Walks a label: calls `draw(character, underlined)` for each character
// shown.
template <class Draw>
void walk_label(std::string_view text, Draw draw) {
    bool mark = false;
    for (size_t pos = 0; pos < text.size();) {
        const uint8_t ch = ui_font::next_char(text, pos);
        if (ch == '&' && !mark) {
            mark = true;
            continue;
        }
        // The second '&' of a pair arrives here with mark set and is drawn plain: "A&&B&C" shows
        // A&BC with only C underlined. A lone '&' at the end draws nothing.
        draw(ch, mark && ch != '&');
        mark = false;
    }
}

}  // namespace

void Canvas::fill(int x, int y, int w, int h, uint32_t colour) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    // std::fill needs an ordered range, and a rectangle wholly off one side gives x0 > x1;
    // reversed rows merely skip the loop.
    if (x0 >= x1) return;
    for (int row = y0; row < y1; ++row) std::fill(pixels + row * stride + x0, pixels + row * stride + x1, colour);
}

void Canvas::edge(int x, int y, int w, int h, bool raised) {
    const uint32_t outer_lit = raised ? kFace : kShadow, outer_dark = raised ? kDarkShadow : kLight;
    const uint32_t inner_lit = raised ? kLight : kDarkShadow, inner_dark = raised ? kShadow : kFace;
    fill(x, y, w, 1, outer_lit);
    fill(x, y, 1, h, outer_lit);
    // Drawn after the lit sides, so the shared top-right and bottom-left corners take the dark
    // colour.
    fill(x, y + h - 1, w, 1, outer_dark);
    fill(x + w - 1, y, 1, h, outer_dark);
    fill(x + 1, y + 1, w - 2, 1, inner_lit);
    fill(x + 1, y + 1, 1, h - 2, inner_lit);
    fill(x + 1, y + h - 2, w - 2, 1, inner_dark);
    fill(x + w - 2, y + 1, 1, h - 2, inner_dark);
}

void Canvas::glyph(int x, int y, uint8_t ch, uint32_t colour) {
    const uint8_t* rows = ui_font::glyph(ch);
    for (int r = 0; r < ui_font::kHeight; ++r) {
        if (y + r < 0 || y + r >= height || rows[r] == 0) continue;
        for (int c = 0; c < ui_font::kWidth; ++c)
            if ((rows[r] & (0x80 >> c)) && x + c >= 0 && x + c < width) pixels[(y + r) * stride + x + c] = colour;
    }
}

int Canvas::text(int x, int y, std::string_view text, uint32_t colour) {
    for (size_t pos = 0; pos < text.size(); x += ui_font::kWidth) glyph(x, y, ui_font::next_char(text, pos), colour);
    return x;
}

int Canvas::label(int x, int y, std::string_view text, uint32_t colour) {
    walk_label(text, [&](uint8_t ch, bool underlined) {
        glyph(x, y, ch, colour);
        if (underlined) fill(x, y + ui_font::kAscent + 1, ui_font::kWidth, 1, colour);
        x += ui_font::kWidth;
    });
    return x;
}

int label_width(std::string_view text) {
    int n = 0;
    walk_label(text, [&](uint8_t, bool) { ++n; });
    return n * ui_font::kWidth;
}

uint8_t mnemonic(std::string_view text) {
    uint8_t found = 0;
    walk_label(text, [&](uint8_t ch, bool underlined) {
        // The first underlined character wins; later marks are ignored.
        if (underlined && !found) found = upper(ch);
    });
    return found;
}

}  // namespace ui_canvas
