// The files of the 3D games' shell that come from their content folders:
// the menu resource file (kMenuResourceFile, from menus.txt) and the help
// text (from help.txt, under the name the game's settings give as HLPFile).
#pragma once

#include <string>

#include "generator_main.h"

// Writes both into the output folder; reports failures on stderr, naming
// `program`.
bool write_shell_files(const char* program, const GeneratorFolders& folders, const std::string& help_file_name);
