/*
 * Holds the editor font's glyph block and draws its characters into the 8-bit frame. The character
 * map is a constant, so loading and freeing concern the glyphs alone, and without them drawing
 * does nothing. draw_editor_text hands its bytes one by one to draw_editor_char, which drops a
 * character that would cross the screen's edge.
 */
#include "tile3d/editor_font.h"

#include <array>
#include <cstring>

#include "engine/io.h"
#include "tile3d/error_box.h"
#include "tile3d/named_alloc.h"
#include "tile3d/viewport.h"

namespace {

// The glyph of every character code.
constexpr std::array<u8, 256> kCharacterMap = [] {
    // Starts at zero, so a code without a glyph of its own shows glyph 0, the same as 'a'.
    std::array<u8, 256> map{};
    u8 glyph = 0;
    for (char c = 'a'; c <= 'z'; ++c) map[static_cast<u8>(c)] = glyph++;
    for (char c = 'A'; c <= 'Z'; ++c) map[static_cast<u8>(c)] = glyph++;
    for (char c = '0'; c <= '9'; ++c) map[static_cast<u8>(c)] = glyph++;
    // Code page 437: inverted question and exclamation marks, n and N with
    // tilde, a e i o u with acute accent.
    constexpr u8 kMore[] = {'.', ',', ';', ':', 168, '?', 173, '!', '(', ')', 164,
                            165, 160, 130, 161, 162, 163, '-', '$', '%', '/'};
    // Letters and digits have taken 0 to 61, so '.' gets 62 and '/', the last, 82.
    for (u8 c : kMore) map[c] = glyph++;
    return map;
}();

// The glyphs, EDITOR_FONT_SIZE bytes while loaded; set by load_editor_font.
u8* EditorFont = nullptr;

[[noreturn]] void fail(ZQ_FILE* file, const char* message, const char* path) {
    free_editor_font();
    if (file) zq_io_file_close(file);
    fatal_error("%s%s", message, path);
}

}  // namespace

void load_editor_font(const char* path) {
    free_editor_font();
    ZQ_FILE* file = zq_io_file_open(path, "rb");
    if (!file) fail(nullptr, "Cant open the file : ", path);
    EditorFont = static_cast<u8*>(zq_mem_alooc(EDITOR_FONT_SIZE, "mem font 2 in load editor font"));
    if (!EditorFont) fail(file, "Memoria insuficiente para alocar fonts ...", "");
    // Asks for the 1568 glyph bytes alone; a longer file passes and its rest is not read.
    const bool whole = zq_io_file_read(file, EditorFont, 1, EDITOR_FONT_GLYPH_BYTES) == EDITOR_FONT_GLYPH_BYTES;
    if (!whole) fail(file, "The font file is damaged : ", path);
    std::memset(EditorFont + EDITOR_FONT_GLYPH_BYTES, 0, EDITOR_FONT_SIZE - EDITOR_FONT_GLYPH_BYTES);
    zq_io_file_close(file);
}

void free_editor_font() {
    if (EditorFont) zq_mem_alooc_free(EditorFont);
    EditorFont = nullptr;
}

s32 editor_glyph_of(u8 character) { return kCharacterMap[character]; }

void draw_editor_char(u8 character, s32 x, s32 y, u8 colour, s32 target) {
    if (target != EDITOR_TARGET_FRAME || character == ' ' || !EditorFont || !frame_buffer) return;
    if (x < 0 || x > viewport.max_x - 5 || y < 0 || y > viewport.max_y - 7) return;
    // Seven bytes a glyph: 'c' is glyph 2 and starts at byte 14.
    const u8* glyph = EditorFont + kCharacterMap[character] * EDITOR_GLYPH_ROWS;
    const s32 pitch = viewport.max_x + 1;
    for (s32 row = 0; row < EDITOR_GLYPH_ROWS; ++row)
        for (s32 column = 0; column < 5; ++column)
            if (glyph[row] & (0x10 >> column)) frame_buffer[(y + row) * pitch + x + column] = colour;
}

// Blanks and characters off the screen still advance x. The cast to u8 keeps codes above 127 from
// becoming negative map indexes.
void draw_editor_text(const char* text, s32 x, s32 y, u8 colour, s32 target) {
    for (; *text; ++text, x += EDITOR_CHAR_STEP) draw_editor_char(static_cast<u8>(*text), x, y, colour, target);
}
