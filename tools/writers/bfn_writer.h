// Bitmap fonts (".bfn"): a 528-byte header (u8 glyph count, u8 first
// character, u8 height, u8 advance of a character without a glyph, u8 gap
// after every character, 3 zero bytes, u32 size of the glyph data, 516 zero
// bytes), then every glyph in character order: u8 width, then width x height
// palette indices, rows top to bottom, 0 transparent.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "byte_writer.h"

struct FontGlyph {
    int width = 0;                    // 0..255
    std::span<const uint8_t> pixels;  // width * height of the font
};

struct BitmapFont {
    int first_char = 32;
    int height = 0;          // 1..255
    int fallback_width = 0;  // 0..255
    int gap = 0;             // 0..255
    std::span<const FontGlyph> glyphs;
};

// Appends the whole file to `out`. False (nothing appended) for more than 128
// glyphs, glyphs past character 127 (the reader takes characters as signed
// bytes, so those could never be drawn), a field that does not fit its byte,
// or a glyph whose pixels do not match its size.
bool build_bfn(const BitmapFont& font, ByteWriter& out);
bool save_bfn(const std::string& path, const BitmapFont& font);
