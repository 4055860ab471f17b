// The space game's pictures, drawn in its palette (spacegame_palette.h) with
// the shooter's drawing pieces: the ship and its banking frames, the
// mothership, the swarmers of every letter, shots, bombs and pickups, the
// debris of explosions, the HUD's icons, planets, the panorama, the splash
// and the sprite font. Every picture is drawn in code, the same on every
// run; undrawn pixels are the sprites' holes.
#pragma once

#include <string>

#include "canvas8.h"
#include "shooter_glyphs.h"

// ---- craft (spacegame_craft.cpp)
// The ship seen from behind, nose away; `roll` -1 banked fully toward
// smaller x (left on screen) .. 1 fully right.
Canvas8 ship_picture(float roll);
// Mothership variant 0..4.
Canvas8 mothership_picture(int variant);
// The swarmer of an enemy letter 'A'..'Z', seen from the front.
Canvas8 swarmer_picture(char letter);
// Swarmer 'A' hit and burning as it falls.
Canvas8 falling_swarmer_picture();

// ---- ordnance (spacegame_ordnance.cpp)
Canvas8 shot_picture(int weapon);         // weapon 0..4
Canvas8 bomb_picture(int kind);           // kind 0..5
Canvas8 fragment_picture(int part);       // 0 drifting left, 1 straight, 2 right
Canvas8 pickup_picture(int weapon);       // weapon 1..4
Canvas8 weapon_icon_picture(int weapon);  // weapon 0..4, for the HUD
Canvas8 debris_picture(int kind);         // kind 0..19
Canvas8 pointer_picture();                // the menu's pointer, pointing left

// ---- sky (spacegame_sky.cpp)
constexpr int kSpacePanoramaWidth = 480;
constexpr int kSpacePanoramaHeight = 300;
constexpr int kSpaceSplashWidth = 400;
constexpr int kSpaceSplashHeight = 240;
constexpr int kSpaceSplashTextBand = 28;  // rows at the bottom for the splash text
Canvas8 space_panorama();
// Planet k of group g (g 0..3, k 0..9): each level shows one group.
Canvas8 planet_picture(int group, int k);
Canvas8 splash_picture(const GlyphSet& glyphs, const std::string& title);
// The title one word a line in the gold heading letters: the attract
// mode's logo.
Canvas8 logo_picture(const GlyphSet& glyphs, const std::string& title);

// ---- lettering (spacegame_lettering.cpp)
// A character of the sprite font; a character without a glyph gets an
// empty box (the fallback glyph).
Canvas8 font_glyph_picture(const GlyphSet& glyphs, char character);
// A word of the HUD in small lettering.
Canvas8 hud_word_picture(const GlyphSet& glyphs, const std::string& word);
Canvas8 life_icon_picture();

// ---- the scene's surfaces (spacegame_surfaces.cpp)
constexpr int kSpaceFloorSize = 32;
constexpr int kSpaceWallWidth = 32;
constexpr int kSpaceWallHeight = 256;  // the 3D engine reads wall rows modulo 256
// Half `half` (0 left, 1 right) of a shield's top at damage stage 0..2, or
// of its rubble (stage 3).
Canvas8 shield_top_picture(int stage, int half);
// A shield's side at damage stage 0..2.
Canvas8 shield_wall_picture(int stage);
// The grating between two shields.
Canvas8 gap_floor_picture(int half);
