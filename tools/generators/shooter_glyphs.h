// The hand-drawn glyphs of the shooter's text (content/shooter/glyphs_*.txt)
// and their rendering into a canvas: at one pixel per dot for the small
// fonts, or smoothly enlarged, shaded, outlined and given depth for banners,
// menus and pictures.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "canvas8.h"

struct GlyphSet {
    int height = 0;
    // Rows of X (ink) and . per character code; empty where there is no glyph.
    std::array<std::vector<std::string>, 128> rows;
};

bool load_glyphs(const std::string& path, GlyphSet& glyphs, std::string& error);

// The glyph drawn for `c`: its own, else its capital's; null when neither exists.
const std::vector<std::string>* glyph_for(const GlyphSet& glyphs, char c);

struct TextLook {
    int scale = 1;  // 1, 2, 3, 4, 6 or 8; enlarged with smoothed diagonals
    int gap = 1;    // blank dots between glyphs, before scaling
    int hue = 0;
    float top_shade = 24;     // face shade at the top row, blending to...
    float bottom_shade = 16;  // ...the bottom row of the glyphs
    bool bevel = false;       // top edges of strokes a little lighter, bottom edges darker
    int outline = -1;         // palette index of a one-pixel outline; -1 none
    int depth = 0;            // pixels of solid extrusion toward the lower right
    uint8_t depth_colour = 0;
};

// The text on a canvas just large enough for it (outline and depth included).
// Characters without a glyph are skipped.
Canvas8 render_text(const GlyphSet& glyphs, std::string_view text, const TextLook& look);
// Width in pixels render_text would give.
int text_width(const GlyphSet& glyphs, std::string_view text, const TextLook& look);
