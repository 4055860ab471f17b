// The sprite font and the HUD's words, in the shooter's lettering, and the
// HUD's life icon.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "shooter_art_shapes.h"
#include "spacegame_art.h"
#include "spacegame_palette.h"

namespace {

// The font's glyphs keep their top eight rows: the letters and digits sit
// on the seventh, and the comma's tail reaches the eighth.
constexpr int kFontRows = 8;
// The game draws text w wide advancing w - 2, so a glyph's ink keeps to its
// left part: the next glyph, drawn over its right edge, covers nothing of it.
constexpr int kGlyphWidth = 14;
constexpr int kGlyphHeight = 18;
// A letter's width in dots. Every character advances alike, so a narrower
// letter (I) stands in the middle of a letter's place instead of leaving
// its gap after it; the signs keep to the left, a full stop or a comma
// close after its word.
constexpr int kLetterDots = 5;
// The volume bars are runs of dashes: the font's dash is two dots thick,
// so that a run reads as a track.
const std::vector<std::string> kTrackDash = {"....", "....", "....", "XXXX", "XXXX", "....", "....", "...."};

TextLook font_look(int hue) {
    TextLook look;
    look.scale = 2;
    look.hue = hue;
    look.top_shade = 31;
    look.bottom_shade = 18;
    look.bevel = true;
    return look;
}

// The ink a dot right and down of the cell's corner, moved right by
// `indent` pixels, ringed with a dark rim: the letters keep their edges
// over the gold and the bright blue of the scene, and so do the dimmed,
// translucent menu lines, whose rim is blended with the same scene.
Canvas8 in_glyph_cell(const Canvas8& ink, int indent) {
    Canvas8 c(kGlyphWidth, kGlyphHeight);
    c.stamp(ink, 1 + indent, 1);
    c.outline(hue_shade(kSpaceNavy, 2));
    return c;
}

// An empty box for the characters the font does not draw.
Canvas8 fallback_glyph() {
    Canvas8 c(kGlyphWidth, kGlyphHeight);
    c.fill_rect(0, 0, 9, 13, Paint::flat(kSpaceLight, 28));
    c.fill_rect(2, 2, 7, 11, Paint::flat(kSpaceNavy, 2));
    return c;
}

}  // namespace

Canvas8 font_glyph_picture(const GlyphSet& glyphs, char character) {
    const std::vector<std::string>* rows = character == '-' ? &kTrackDash : glyph_for(glyphs, character);
    if (!rows || rows->empty()) return fallback_glyph();
    GlyphSet one;
    one.height = kFontRows;
    one.rows['X'].assign(rows->begin(), rows->begin() + std::min<size_t>(rows->size(), kFontRows));
    // Doubled square, not with the lettering's smoothed diagonals: drawn a
    // few pixels wide, a D with cut corners reads as an O.
    TextLook look = font_look(kSpaceLight);
    look.scale = 1;
    const Canvas8 letter = render_text(one, "X", look);
    const bool centred = std::isalnum(static_cast<unsigned char>(character)) != 0;
    const int dots = static_cast<int>(rows->front().size());
    return in_glyph_cell(letter.scaled(2 * letter.width(), 2 * letter.height()),
                         centred ? std::max(0, kLetterDots - dots) : 0);
}

Canvas8 hud_word_picture(const GlyphSet& glyphs, const std::string& word) {
    TextLook look = font_look(kSpaceCyan);
    look.scale = 1;
    look.bevel = false;
    look.outline = hue_shade(kSpaceNavy, 2);
    return render_text(glyphs, word, look);
}

Canvas8 life_icon_picture() {
    Canvas8 c(16, 16);
    draw_player_ship(c, ShipBuild::Fighter, {8, 8}, 14, 0);
    return c;
}
