// The editor font: 224 glyphs of 5 x 7 pixels from "data\font.dat", drawn in
// one colour into the frame by the renderer's editor overlay. Both games load
// it at start-up and free it at shut-down.
//
// The file holds 7 bytes per glyph, top row first; bits 4..0 of a row are its
// five pixels from left to right. The glyphs take 1568 bytes of the 1792 the
// font is given (and the file is written with); the rest stays zero.
#pragma once

#include "engine/types.h"

constexpr s32 EDITOR_FONT_GLYPHS = 224;
constexpr s32 EDITOR_GLYPH_ROWS = 7;
constexpr s32 EDITOR_FONT_SIZE = 1792;  // the font's block
constexpr s32 EDITOR_FONT_GLYPH_BYTES = EDITOR_FONT_GLYPHS * EDITOR_GLYPH_ROWS;  // read from the file
constexpr s32 EDITOR_CHAR_STEP = 6;  // pixels from one character to the next
constexpr s32 EDITOR_TARGET_FRAME = 1;

// Loads the glyphs and builds the character map. Failures end the program:
// "Cant open the file : " + path, "Memoria insuficiente para alocar fonts
// ...", and "The font file is damaged : " + path for a file shorter than
// the glyphs.
void load_editor_font(const char* path);
void free_editor_font();

// The glyph `character` shows (a..z 0..25, A..Z 26..51, 0..9 52..61, then
// punctuation and the Spanish letters; 0 for everything else).
s32 editor_glyph_of(u8 character);

// Draws the glyph of `character` with its top-left at (x, y) in `colour`
// into frame_buffer when `target` is EDITOR_TARGET_FRAME, only when it fits
// wholly on the screen (0 <= x <= max x - 5, 0 <= y <= max y - 7) and only
// its set pixels. A blank, no font or no frame draws nothing.
void draw_editor_char(u8 character, s32 x, s32 y, u8 colour, s32 target);
// Draws the characters EDITOR_CHAR_STEP pixels apart.
void draw_editor_text(const char* text, s32 x, s32 y, u8 colour, s32 target);
