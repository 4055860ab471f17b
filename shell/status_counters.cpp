/*
 * Draws the status bar's words, numbers and life symbols through the HUD sprite and text calls.
 * Both public routines first fetch the word sprite's definition, which ends the program if it is
 * undefined, and then take their layout from that definition's parameters.
 */
#include "shell/status_counters.h"

#include <cstdio>

#include "tile3d/error_box.h"
#include "tile3d/hud_sprites.h"
#include "tile3d/world.h"

namespace {

constexpr s32 kBrightness = 15;

// Parameters p4..p10 of a status-bar sprite, by their role.
enum : s32 { P_WORD_X, P_WORD_Y, P_NUMBER_X, P_NUMBER_Y, P_CHAR_HEIGHT, P_CHAR_WIDTH, P_ADVANCE };

// The definition of `sprite`, which the bar cannot do without.
const SpriteDef& required_sprite(s16 sprite, const char* role) {
    // A missing sprite table counts as an undefined sprite, so it is never indexed through null.
    if (!sprites || !sprites[sprite].defined)
        fatal_error("you must define sprite number %d (%s)", sprite, role);
    return sprites[sprite];
}

void draw_flat(s16 sprite, double x, double y, double height, double width) {
    draw_hud_sprite(sprite, x, y, 0, kBrightness, 0, height, width, 0, 0);
}

// Holds a number's decimal digits.
struct Digits {
    // The longest 32-bit value, -2147483648, has 11 characters; with the NUL that fills the 12
    // bytes, so length always matches the text.
    char text[12];
    s32 length;
    explicit Digits(s32 value) : length(std::snprintf(text, sizeof text, "%d", value)) {}
};

// A number at `x` in the characters the sprite's p7..p10 lay out.
void draw_number(const Digits& number, s32 x, const s16* p) {
    draw_sprite_text(number.text, x, p[P_NUMBER_Y], 0, kBrightness, 0, p[P_CHAR_HEIGHT], p[P_CHAR_WIDTH], 0, 0,
                     p[P_ADVANCE]);
}

}  // namespace

void Draw_Status_Counter(s16 sprite, const char* role, s32 value) {
    const SpriteDef& def = required_sprite(sprite, role);
    const s16* p = def.parameters;
    draw_flat(sprite, p[P_WORD_X], p[P_WORD_Y], def.height, def.width);
    const Digits number(value);
    // Half the text's width comes off the centre: with p6 = 100, an advance of 10 and the value
    // 250, the text starts at 100 - 10 * 3 / 2 = 85.
    draw_number(number, p[P_NUMBER_X] - p[P_ADVANCE] * number.length / 2, p);
}

void Draw_Status_Lives(s32 lives, const char* symbol_role) {
    const SpriteDef& word = required_sprite(SPRITE_LIVES_WORD, "lives word");
    const s16* p = word.parameters;
    draw_flat(SPRITE_LIVES_WORD, p[P_WORD_X], p[P_WORD_Y], word.height, word.width);
    if (symbol_role) required_sprite(SPRITE_LIFE_SYMBOL, symbol_role);
    const double size = p[P_CHAR_HEIGHT];
    if (lives > STATUS_BAR_LIFE_SYMBOLS) {
        draw_flat(SPRITE_LIFE_SYMBOL, p[P_NUMBER_X], p[P_NUMBER_Y], size, size);
        draw_number(Digits(lives), p[P_NUMBER_X] + p[P_ADVANCE], p);
        return;
    }
    // A count of zero or less draws no symbol and leaves just the word.
    for (s32 i = 0; i < lives; ++i)
        draw_flat(SPRITE_LIFE_SYMBOL, p[P_NUMBER_X] + i * p[P_ADVANCE], p[P_NUMBER_Y], size, size);
}
