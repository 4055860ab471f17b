/*
 * Loads proportional bitmap fonts and draws their glyphs pixel by pixel into an 8-bit surface. The
 * drawing functions share one glyph loop and differ only in the small function that picks the
 * value written for each pixel. Width measuring and drawing use the same advance, so a measured
 * string ends where the drawn one does. The target is chosen beforehand with one of the two init
 * functions, and a display takes precedence over a plain surface.
 */
#include "fonts.h"

#include <cstddef>
#include <cstdio>
#include <new>

#include "display_context.h"
#include "file_names.h"

namespace {

constexpr size_t kFontHeaderSize = 528;
constexpr uint8_t kHueMask = 0xE0;
constexpr uint8_t kShadeMask = 31;

DisplayContext* fontDisplay = nullptr;
SurfaceView fontSurface = {nullptr, 0, 0};

// Asked for anew with each string, because a display's back buffer can change between frames.
SurfaceView TargetView() { return fontDisplay ? SurfaceOf(fontDisplay) : fontSurface; }

// The glyph of c (its width byte first), or null.
const uint8_t* GlyphOf(char c, const FontFace& font) {
    // With firstChar 32, 'A' (65) has index 33. Bytes from 128 up become negative here and fall
    // below any firstChar.
    const int32_t code = static_cast<signed char>(c);
    if (code < font.firstChar || code >= font.firstChar + font.glyphCount) return nullptr;
    return font.glyph[code - font.firstChar];
}

int32_t Advance(const uint8_t* glyph, const FontFace& font) {
    return font.gap + (glyph ? glyph[0] : font.fallbackWidth);
}

// `pixel` maps (glyph pixel, screen pixel) to the value written; glyph
// pixels of 0 are not drawn.
template <class Pixel>
void DrawGlyph(const uint8_t* glyph, int32_t height, int32_t x, int32_t y, const SurfaceView& view, Pixel pixel) {
    if (!view.pixels) return;
    const int32_t width = glyph[0];
    const uint8_t* src = glyph + 1;
    for (int32_t r = 0; r < height; ++r) {
        const int32_t screenY = y + r;
        // A clipped row must still move src on by a full width, or the rows after it would be read
        // from the wrong place.
        if (screenY <= 0 || screenY >= view.height) {
            src += width;
            continue;
        }
        uint8_t* row = view.pixels + static_cast<std::ptrdiff_t>(screenY) * view.pitch;
        for (int32_t k = 0; k < width; ++k, ++src) {
            const int32_t screenX = x + k;
            // The right limit is the pitch, which keeps a glyph from running on into the next row.
            // src moves on in the loop header, so skipped pixels stay in step too.
            if (*src != 0 && screenX > 0 && screenX < view.pitch) row[screenX] = pixel(*src, row[screenX]);
        }
    }
}

template <class Pixel>
void DrawText(int32_t x, int32_t y, const char* text, const FontFace& font, Pixel pixel) {
    const SurfaceView view = TargetView();
    for (; *text; ++text) {
        const uint8_t* glyph = GlyphOf(*text, font);
        if (glyph) DrawGlyph(glyph, font.height, x, y, view, pixel);
        x += Advance(glyph, font);
    }
}

// Leaves the glyph's own colour; the screen pixel is ignored.
uint8_t AsIs(uint8_t p, uint8_t) { return p; }

struct BrightenedBy {
    int32_t delta;
    uint8_t operator()(uint8_t p, uint8_t) const {
        // The top three bits of a pixel are its hue, the low five its shade. For pixel 70 (hue
        // part 64), delta 10 gives 80; delta 30 would give 100, in the next hue, so 95 is written;
        // delta -10 would give 60, so 64 is written.
        const int32_t value = p + delta;
        if (value >= 0 && value <= 255 && (value & kHueMask) == (p & kHueMask)) return static_cast<uint8_t>(value);
        return static_cast<uint8_t>((p & kHueMask) + (delta <= 0 ? 0 : 31));
    }
};

// Puts the little-endian value together byte by byte, independent of alignment and of the host's
// byte order.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Returns a negative number when the position cannot be found or restored; on success the file
// stands where it was.
long RemainingBytes(FILE* file) {
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    if (std::fseek(file, at, SEEK_SET) != 0) return -1;
    return end - at;
}

// Header and glyph pointers from the file; the font is filled as it goes
// and emptied by the caller on failure.
int32_t ReadFont(FILE* file, FontFace& font) {
    uint8_t header[kFontHeaderSize];
    if (std::fread(header, 1, kFontHeaderSize, file) != kFontHeaderSize) return FONT_SHORT_READ;
    // The count byte can go up to 255 but the glyph table has 128 entries, so larger counts are
    // refused before anything is stored.
    if (header[0] > kFontMaxGlyphs) return FONT_SHORT_READ;
    const uint32_t dataSize = ReadU32(header + 8);
    // Data the file does not hold is a short read, found before allocating.
    const long remaining = RemainingBytes(file);
    if (remaining < 0 || dataSize > static_cast<unsigned long>(remaining)) return FONT_SHORT_READ;

    font.glyphCount = header[0];
    font.firstChar = header[1];
    font.height = header[2];
    font.fallbackWidth = header[3];
    font.gap = header[4];
    font.dataSize = dataSize;
    if (dataSize > 0) {
        font.data = new (std::nothrow) uint8_t[dataSize];
        if (!font.data) return FONT_NO_MEMORY;
        if (std::fread(font.data, 1, dataSize, file) != dataSize) return FONT_SHORT_READ;
    }
    uint32_t at = 0;
    for (int32_t i = 0; i < font.glyphCount; ++i) {
        // Glyphs have no stored offsets: each start is found by adding up the sizes before it, so
        // every width byte must lie within the data before it is read.
        if (at >= dataSize) return FONT_SHORT_READ;
        // A glyph 8 wide and 12 high takes 1 + 96 = 97 bytes. The largest possible size, 1 + 255 *
        // 255, is far from overflowing.
        const uint32_t size = 1 + static_cast<uint32_t>(font.data[at]) * font.height;
        // Written as a subtraction because at is below dataSize here, whereas at + size could wrap
        // for a huge dataSize.
        if (size > dataSize - at) return FONT_SHORT_READ;
        font.glyph[i] = font.data + at;
        at += size;
    }
    return FONT_OK;
}

}  // namespace

void FontSystemInit(DisplayContext* display) { fontDisplay = display; }

void FontSystemInitSurface(const SurfaceView& view) {
    fontDisplay = nullptr;
    fontSurface = view;
}

int32_t FontLoad(const char* path, FontFace& font) {
    // The old font goes first, so it is lost even when the new file cannot be opened. The font
    // passed in must be initialised, since its data pointer is deleted.
    FontFree(font);
    FILE* file = open_game_file(path, "rb");
    if (!file) return FONT_CANNOT_OPEN;
    const int32_t result = ReadFont(file, font);
    std::fclose(file);
    if (result != FONT_OK) FontFree(font);
    return result;
}

void FontFree(FontFace& font) {
    delete[] font.data;
    // Resetting the pointer makes a second call harmless. A copy of a FontFace shares the same
    // data, so only one of them may be freed.
    font = FontFace{};
}

uint8_t FontGlyphWidth(char c, const FontFace& font) {
    const uint8_t* glyph = GlyphOf(c, font);
    return glyph ? glyph[0] : font.fallbackWidth;
}

int32_t FontStringWidth(const char* text, const FontFace& font) {
    int32_t width = 0;
    for (; *text; ++text) width += Advance(GlyphOf(*text, font), font);
    return width;
}

void FontDrawString(int32_t x, int32_t y, const char* text, const FontFace& font) { DrawText(x, y, text, font, AsIs); }

void FontDrawRecoloured(int32_t x, int32_t y, const char* text, const FontFace& font, uint8_t hue) {
    // For hue 3 the base is 96: pixel 70 (64 + 6) becomes 102, 130 (128 + 2) becomes 98, and 200
    // stays 200.
    const uint8_t base = static_cast<uint8_t>(hue * 32);
    DrawText(x, y, text, font, [base](uint8_t p, uint8_t) {
        const uint8_t pixelHue = p & kHueMask;
        return pixelHue == 64 || pixelHue == 128 ? static_cast<uint8_t>(base + (p & kShadeMask)) : p;
    });
}

void FontDrawBrightened(int32_t x, int32_t y, const char* text, const FontFace& font, int8_t delta) {
    DrawText(x, y, text, font, BrightenedBy{delta});
}

void FontDrawShadowed(int32_t x, int32_t y, const char* text, const FontFace& font, uint8_t colour, int32_t offset) {
    const SurfaceView view = TargetView();
    for (; *text; ++text) {
        const uint8_t* glyph = GlyphOf(*text, font);
        if (glyph) {
            // Shape and glyph are drawn character by character, so a later character's shape can
            // cover part of an earlier glyph when the offset is negative enough.
            DrawGlyph(glyph, font.height, x + offset, y + offset, view, [colour](uint8_t, uint8_t) { return colour; });
            DrawGlyph(glyph, font.height, x, y, view, AsIs);
        }
        x += Advance(glyph, font);
    }
}

void FontTyping(int32_t x, int32_t y, int32_t shown, bool cursorOn, const char* text, const FontFace& font,
                int32_t brightness) {
    const SurfaceView view = TargetView();
    for (int32_t i = 0; i <= shown && text[i]; ++i) {
        // The newest character is the brightest and each older one gets 2 less. With shown 10 and
        // brightness 12, character 10 gets 12, character 7 gets 6, and characters 0 to 4 get 0 and
        // look normal.
        const int32_t delta = (i - shown) * 2 + brightness;
        const uint8_t* glyph = GlyphOf(text[i], font);
        if (glyph) DrawGlyph(glyph, font.height, x, y, view, BrightenedBy{delta > 0 ? delta : 0});
        x += Advance(glyph, font);
    }
    if (cursorOn) {
        const uint8_t* cursor = GlyphOf('_', font);
        if (cursor) DrawGlyph(cursor, font.height, x, y, view, AsIs);
    }
}
