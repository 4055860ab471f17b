// The texts the 3D games write over their view: the current language's
// messages as the screens show them, and sprite text centred on a column
// with its characters narrowed until the line fits the screen.
#pragma once

#include "engine/types.h"

// Screen units a centred line may take before its characters are narrowed.
constexpr s32 CENTRED_TEXT_ROOM = 125;

// Message `number` of the current language; "" when there is none.
const char* message_text(s32 number);

// The character width for `length` characters: `width`, or trunc(room /
// length) + 2 when length x (width - 2) exceeds `room`.
s32 fitted_char_width(s32 width, s32 length, s32 room);

// `text` in sprite text centred on x = `centre` (brightness 15, opaque):
// characters `height` high and w = fitted_char_width(width, n,
// CENTRED_TEXT_ROOM) wide, advance w - 2, starting at centre - trunc(n x
// (w - 2) / 2) for its n characters.
void draw_centred_text(const char* text, s32 centre, s32 y, s32 height, s32 width, s32 light);

// Message `message` (none when the file lacks it) written over the frame as
// the text that says a level is loading, then the frame shown. The font is
// the loaded level's sprites: nothing is written before one has loaded
// (`font_loaded`). Six units a character end the text at 155, near the
// right edge of the 161 units across, whatever its length.
void Show_Loading_Message(s32 message, bool font_loaded);
