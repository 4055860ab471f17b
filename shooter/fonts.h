// Proportional bitmap fonts (".bfn"): a 528-byte header, then the glyphs in
// character order, each a width byte and width x height pixel bytes, rows
// top to bottom, pixel 0 transparent. Text is drawn straight into the
// display's back buffer; screen column 0 and row 0 are never written.
#pragma once

#include <cstdint>

#include "sprites.h"

class DisplayContext;

constexpr int32_t kFontMaxGlyphs = 128;

struct FontFace {
    uint8_t glyphCount = 0;
    uint8_t firstChar = 0;
    uint8_t height = 0;
    uint8_t fallbackWidth = 0;  // advance of a character without a glyph
    uint8_t gap = 0;            // pixels after every character
    uint32_t dataSize = 0;
    uint8_t* data = nullptr;    // owned
    const uint8_t* glyph[kFontMaxGlyphs] = {};  // each at its width byte
};

// FontLoad results.
enum : int32_t {
    FONT_OK = 0,
    FONT_CANNOT_OPEN = 1,
    FONT_NO_MEMORY = 2,
    FONT_SHORT_READ = 3,  // also: more than 128 glyphs, or glyphs beyond the data
};

// Text goes to this display's current back buffer.
void FontSystemInit(DisplayContext* display);
// Text goes to a plain buffer instead (tests, pictures made off screen).
void FontSystemInitSurface(const SurfaceView& view);

// A font that fails to load is left empty: it draws nothing and advances by 0.
int32_t FontLoad(const char* path, FontFace& font);
void FontFree(FontFace& font);

// Characters are taken as signed bytes: codes 128-255 never have a glyph.
uint8_t FontGlyphWidth(char c, const FontFace& font);
// Every character advances x by its width (or the fallback) plus the gap,
// the gap after the last one included.
int32_t FontStringWidth(const char* text, const FontFace& font);

void FontDrawString(int32_t x, int32_t y, const char* text, const FontFace& font);
// Pixels of hues 2 and 4 take the same shade of `hue` (hue * 32 taken as a
// byte); the others stay as they are.
void FontDrawRecoloured(int32_t x, int32_t y, const char* text, const FontFace& font, uint8_t hue);
// Every pixel + delta; one that would leave its hue becomes the hue's darkest
// shade (delta <= 0) or its brightest.
void FontDrawBrightened(int32_t x, int32_t y, const char* text, const FontFace& font, int8_t delta);
// Per character: its shape in `colour` at (x + offset, y + offset), then the
// glyph itself at (x, y).
void FontDrawShadowed(int32_t x, int32_t y, const char* text, const FontFace& font, uint8_t colour, int32_t offset);
// Characters 0..shown (stopping at the end of the text), character i
// brightened by max((i - shown) * 2 + brightness, 0), then with the cursor
// on the glyph of '_' at the next position, unchanged.
void FontTyping(int32_t x, int32_t y, int32_t shown, bool cursorOn, const char* text, const FontFace& font,
                int32_t brightness);
