// HUD sprites and sprite text: the level's sprites drawn flat on the screen
// (status bars, menus, banners) through the sprite filler, and text as one
// sprite per character from the font map (sprites 200..258).
#pragma once

#include "engine/types.h"

constexpr s32 SPRITE_FONT_CODES = 256;
constexpr s16 SPRITE_FONT_UNKNOWN = 170;  // every character without a sprite of its own
extern s16 SpriteFontMap[SPRITE_FONT_CODES];

// Builds SpriteFontMap; init_3d_engine calls it at every level start.
void init_sprite_font();

// Draws a sprite with its top-left corner at (x, y) in units of Fx / 100
// pixels across and Fy / 100 pixels down, height and width in the same units.
void draw_hud_sprite(s32 sprite, double x, double y, s32 light, s32 brightness, u8 flag, double height,
                     double width, u8 mirror, u8 flip);
// The character's sprite, drawn the same way; a blank draws nothing.
void draw_sprite_char(u8 character, double x, double y, s32 light, s32 brightness, u8 flag, double height,
                      double width, u8 mirror, u8 flip);
// Each character in turn at x, x + step, ...; blanks advance x too, an
// apostrophe only 0.4 step, as narrow as its glyph.
void draw_sprite_text(const char* text, double x, double y, s32 light, s32 brightness, u8 flag, double height,
                      double width, u8 mirror, u8 flip, double step);
