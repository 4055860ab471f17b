// The maze game's splash picture, shown while the game starts: its title
// over a night maze with the beetle fleeing three ghosts, drawn with the
// maze's own sprites in its palette. The bottom band stays dark for the
// line of text the splash sections give.
#pragma once

#include <string>

#include "generator_main.h"
#include "mazegame_art.h"

constexpr int kSplashWidth = 400;
constexpr int kSplashHeight = 240;
constexpr int kSplashTextBand = 28;  // rows at the bottom left for the text line

MazePicture maze_splash_picture(const std::string& title);

// Saves the picture as the 8-bit PCX `bitmap` names (a game path such as
// "DATA\SPLASH.PCX") with the maze palette. Failures are reported on
// stderr, naming `program`.
bool write_mazegame_splash(const char* program, const GeneratorFolders& folders, const std::string& title,
                           const std::string& bitmap);
