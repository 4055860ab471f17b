// The space game's intro animation, DATA\INTRO.FLC, and its title picture.
// The animation: the ship rises over its four bases, the swarm comes down
// toward it swaying, a shot bursts one swarmer, then the title picture comes
// down over the battle and stays. The title picture is also the panorama of
// a still scene, LEVEL\TITLE.DEF and .MAP, which the attract mode shows as
// "$nnn LEVEL\TITLE.PCX". 320 x 200 in the space palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas8.h"
#include "generator_main.h"
#include "intro_animation.h"
#include "shooter_glyphs.h"

constexpr const char* kSpaceTitlePicture = "DATA\\TITLE.PCX";

// The title's lettering keeps to the picture's top rows: the menu's lines
// start below them, at 320 x 200 and at 640 x 480 alike.
constexpr int kSpaceTitleBandRows = 22;

// The title picture, kIntroWidth x kIntroHeight, lettered with `title`.
Canvas8 space_title_picture(const GlyphSet& glyphs, const std::string& title);
// Its lettering alone, where the picture has it; nothing drawn elsewhere.
Canvas8 space_title_lettering(const GlyphSet& glyphs, const std::string& title);
// The picture's sky alone, without the lettering and the craft: the
// high-score table fills the screen, so over the title it first covers
// the picture with it.
Canvas8 space_title_sky();

// The animation's frames, each kIntroWidth x kIntroHeight palette indices.
std::vector<std::vector<uint8_t>> space_intro_frames(const GlyphSet& glyphs, const std::string& title);

// Write kIntroAnimation, and the title picture with its still scene, into
// the output folder; the still scene names pictures write_spacegame_scene
// writes. Failures are reported on stderr, naming `program`.
bool write_spacegame_intro(const char* program, const GeneratorFolders& folders, const GlyphSet& glyphs,
                           const std::string& title);
bool write_spacegame_title_scene(const char* program, const GeneratorFolders& folders, const GlyphSet& glyphs,
                                 const std::string& title);
