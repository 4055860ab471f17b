// The layer's text font, for what it draws itself: menus, the splash
// window's text line, the about and help panels. A Latin-1 character-cell
// font of kWidth x kHeight pixels, accents included: the fixed 7x13 font of
// the X11 core fonts (Debian's xfonts-base), converted at build time.
//
// Texts are Latin-1. A two-byte UTF-8 sequence of a Latin-1 character
// (U+0080..U+00FF) is taken as that character, so a text from a UTF-8
// source ("Français") shows as written; any other byte is its own
// character. Control characters and the C1 range draw as blanks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ui_font {

constexpr int kWidth = 7;    // every character's advance
constexpr int kHeight = 13;  // rows of a cell
constexpr int kAscent = 11;  // rows above the baseline

// The character's kHeight rows; bit 7 of each is the leftmost pixel.
const uint8_t* glyph(uint8_t ch);

// The character at `pos`, moving `pos` past it.
uint8_t next_char(std::string_view text, size_t& pos);

// Characters in the text, as next_char counts them.
int length(std::string_view text);

// Pixels the text takes.
inline int text_width(std::string_view text) { return length(text) * kWidth; }

}  // namespace ui_font
