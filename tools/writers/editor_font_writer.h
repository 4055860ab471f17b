// The 3D games' editor font ("data\font.dat"): 224 glyphs of 5 x 7 pixels,
// 7 bytes each, top row first; bits 4..0 of a row are its pixels from left
// to right. The glyphs take 1568 bytes; zeros fill the file to the 1792
// bytes the games' font block holds.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "byte_writer.h"

constexpr int kEditorFontGlyphs = 224;
constexpr int kEditorGlyphRows = 7;
constexpr size_t kEditorFontFileBytes = 1792;

using EditorGlyph = std::array<uint8_t, kEditorGlyphRows>;

// Appends the file to `out`. False (nothing appended) unless there are
// exactly 224 glyphs, each row within its five bits.
bool build_editor_font(std::span<const EditorGlyph> glyphs, ByteWriter& out);
bool save_editor_font(const std::string& path, std::span<const EditorGlyph> glyphs);

// Our drawings of the characters the games map, in glyph order: a..z, A..Z,
// 0..9, then . , ; : inverted ? ? inverted ! ! ( ) n and N with tilde,
// a e i o u with acute accent, - $ % /. The other glyphs are blank.
std::vector<EditorGlyph> editor_font_glyphs();
