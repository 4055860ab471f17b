/*
 * Turns text into one-byte character codes and codes into glyph rows. Measuring uses the same
 * decoder as drawing, so both count characters alike.
 */
#include "ui_font.h"

namespace ui_font {
namespace {

constexpr int kFirst = 32;

// Characters 32..255, made at build time from the X11 font.
constexpr uint8_t kGlyphs[256 - kFirst][kHeight] = {
#include "ui_font_glyphs.inc"
};

constexpr uint8_t kBlank[kHeight] = {};

}  // namespace

const uint8_t* glyph(uint8_t ch) { return ch < kFirst ? kBlank : kGlyphs[ch - kFirst]; }

uint8_t next_char(std::string_view text, size_t& pos) {
    // The caller must keep pos below text.size().
    const uint8_t first = static_cast<uint8_t>(text[pos++]);
    if ((first == 0xC2 || first == 0xC3) && pos < text.size()) {
        const uint8_t second = static_cast<uint8_t>(text[pos]);
        if ((second & 0xC0) == 0x80) {
            ++pos;
            // 0xC3 0xA9 gives 0xC0 | 0x29 = 0xE9; a lead byte without its continuation is returned
            // as it stands.
            return static_cast<uint8_t>(((first & 0x03) << 6) | (second & 0x3F));
        }
    }
    return first;
}

int length(std::string_view text) {
    int n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) next_char(text, pos);
    return n;
}

}  // namespace ui_font
