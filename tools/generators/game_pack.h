// A 3D game's packed resource file: every data file the game reads through
// its file layer, in one file beside the loose tree it was made from.
//
// Members are the files in the output folder's subfolders (DATA\, LEVEL\,
// SND\), named by their path with backslashes ("DATA\TEXTS.TXT"); the game
// finds them first and falls back to the loose files. Never members: the
// files at the top (the menus and help text, which the layer reads itself,
// and the packed file), the files the game writes (its saves and any INI).
#pragma once

#include <string>
#include <string_view>

#include "generator_main.h"

// True for a member's name (relative, backslashes) the game writes itself.
bool is_written_by_game(std::string_view name);

// Builds the packed file `resource_file` (the name the game's string 101
// gives) from what the output folder holds now, so it is written last.
// Failures are reported on stderr, naming `program`.
bool write_game_pack(const char* program, const GeneratorFolders& folders, const std::string& resource_file);
