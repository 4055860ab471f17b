/*
 * Looks up messages and lays sprite text out by its length. Characters advance by their width less
 * 2, so fitting and centring both reckon with width - 2.
 */
#include "shell/overlay_text.h"

#include <cstring>

#include "shell/game_data.h"
#include "shell/shell_media.h"
#include "tile3d/hud_sprites.h"

const char* message_text(s32 number) {
    if (number < 0 || number >= GAME_MESSAGE_SLOTS || !game_messages[number]) return "";
    return game_messages[number];
}

// Twenty characters of width 10 need 160 units; in a room of 125 they get 125 / 20 + 2 = 8 and
// take 120. The length test also keeps an empty line from dividing by zero.
s32 fitted_char_width(s32 width, s32 length, s32 room) {
    if (length > 0 && length * (width - 2) > room) return room / length + 2;
    return width;
}

void draw_centred_text(const char* text, s32 centre, s32 y, s32 height, s32 width, s32 light) {
    const s32 length = static_cast<s32>(std::strlen(text));
    const s32 w = fitted_char_width(width, length, CENTRED_TEXT_ROOM);
    const s32 x = centre - length * (w - 2) / 2;
    draw_sprite_text(text, x, y, light, 15, 0, height, w, 0, 0, w - 2);
}

void Show_Loading_Message(s32 message, bool font_loaded) {
    const char* text = message >= 0 && message < GAME_MESSAGE_SLOTS ? game_messages[message] : nullptr;
    if (font_loaded && text) {
        const double length = static_cast<double>(std::strlen(text));
        draw_sprite_text(text, 155.0 - 6.0 * length, 108.0, 0, 15, 0, 10.0, 8.0, 0, 0, 6.0);
    }
    Show_Frame();
}
