// What the 3D games' intro animations, DATA\INTRO.FLC, have in common: the
// size and pace, frames drawn on canvases in a game's palette, the title
// picture coming down over the last scene like a curtain, and the file.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "canvas8.h"
#include "generator_main.h"
#include "rgb_color.h"

constexpr int kIntroWidth = 320;
constexpr int kIntroHeight = 200;
constexpr int kIntroFrameMilliseconds = 70;
constexpr const char* kIntroAnimation = "DATA\\INTRO.FLC";

// The canvas's palette indices moved into the game's entries.
std::vector<uint8_t> intro_pixels(const Canvas8& canvas);

// Frame k (0 .. frames - 1) of `title` dropping over `under` from the top,
// slowing as it lands; the last frame is the title alone.
Canvas8 curtain_frame(const Canvas8& under, const Canvas8& title, int k, int frames);

// Writes kIntroAnimation (FLC, kIntroWidth x kIntroHeight, a frame every
// kIntroFrameMilliseconds) into the output folder. Failures are reported on
// stderr, naming `program`.
bool write_intro_animation(const char* program, const GeneratorFolders& folders,
                           const std::vector<std::vector<uint8_t>>& pictures,
                           const std::array<RgbColor, 256>& palette);
