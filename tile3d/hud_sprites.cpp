#include "tile3d/hud_sprites.h"

#include <algorithm>

#include "tile3d/colour_tables.h"
#include "tile3d/renderer.h"
#include "tile3d/sprite_filler.h"
#include "tile3d/viewport.h"
#include "tile3d/world.h"
#include "tile3d/world_objects.h"

s16 SpriteFontMap[SPRITE_FONT_CODES];

namespace {

// The font's sprites after A..Z and 0..9, in order from sprite 239 on.
constexpr char kPunctuation[] = "!#$%&'()@*\\:,=.+?\";/";
constexpr s16 kFirstLetter = 200, kFirstDigit = 226, kBlank = 236, kDash = 237, kCode255 = 238,
              kFirstPunctuation = 239;

// The HUD is drawn by a camera 100 units in front of the screen's plane,
// which projects one unit to Fx / 100 pixels; its clip window takes in
// every screen up to 1500 columns, and a wider frame whole.
constexpr double kHudCameraZ = 100.0;
constexpr double kHudClipColumns = 1500.0;
constexpr double kHudClipHeight = 100.0;
// The share of the step an apostrophe advances: the fonts draw it at the
// left of its place, and a whole step would part the word (L' ESSAIM).
constexpr double kApostropheShare = 0.4;
constexpr s32 kMaxShade = 15;

}  // namespace

void init_sprite_font() {
    std::fill(SpriteFontMap, SpriteFontMap + SPRITE_FONT_CODES, SPRITE_FONT_UNKNOWN);
    for (s32 i = 0; i < 26; ++i) SpriteFontMap['A' + i] = static_cast<s16>(kFirstLetter + i);
    for (s32 i = 0; i < 10; ++i) SpriteFontMap['0' + i] = static_cast<s16>(kFirstDigit + i);
    SpriteFontMap[static_cast<u8>(' ')] = kBlank;
    SpriteFontMap[static_cast<u8>('-')] = kDash;
    SpriteFontMap[255] = kCode255;
    for (s32 i = 0; kPunctuation[i]; ++i)
        SpriteFontMap[static_cast<u8>(kPunctuation[i])] = static_cast<s16>(kFirstPunctuation + i);
}

void draw_hud_sprite(s32 sprite, double x, double y, s32 light, s32 brightness, u8 flag, double height,
                     double width, u8 mirror, u8 flip) {
    WorldObject& o = objects[HUD_OBJECT];
    o.sprite = static_cast<s16>(sprite);
    apply_sprite_definition(HUD_OBJECT);
    light = std::clamp(light, 0, kMaxShade);
    brightness = std::clamp(brightness, 0, kMaxShade);
    o.flag = flag;
    o.mirror = mirror;
    o.flip = flip;
    o.height = static_cast<s16>(saturating_trunc(height));
    o.width = static_cast<s16>(saturating_trunc(width));
    o.light = static_cast<u8>(light);
    o.brightness = static_cast<u8>(brightness);
    // The filler centres the sprite on x and stands it on y: shift by half
    // the width and the height so that (x, y) is the top-left corner.
    o.x = x - viewport.centre_x * 100.0 / viewport.focal_x + o.width / 2.0;
    o.y = viewport.horizon * 100.0 / viewport.focal_y - y - o.height;
    o.z = 0;
    const u8* shade = shading.shade_objects ? shade_row(light, brightness) : nullptr;
    const double clip_right = std::max<double>(kHudClipColumns, viewport.max_x);
    draw_object_sprite(HUD_OBJECT, 0, 0, kHudCameraZ, -kHudClipColumns, clip_right, kHudClipHeight, -kHudClipHeight,
                       shade);
}

void draw_sprite_char(u8 character, double x, double y, s32 light, s32 brightness, u8 flag, double height,
                      double width, u8 mirror, u8 flip) {
    if (character == ' ') return;
    draw_hud_sprite(SpriteFontMap[character], x, y, light, brightness, flag, height, width, mirror, flip);
}

void draw_sprite_text(const char* text, double x, double y, s32 light, s32 brightness, u8 flag, double height,
                      double width, u8 mirror, u8 flip, double step) {
    for (const char* c = text; *c; ++c) {
        draw_sprite_char(static_cast<u8>(*c), x, y, light, brightness, flag, height, width, mirror, flip);
        x += *c == '\'' ? step * kApostropheShare : step;
    }
}
