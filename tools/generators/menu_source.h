// The 3D games' menus as a person writes them (content/<game>/menus.txt),
// read into the menus of a menu resource file.
//
// One statement a line; leading blanks are only for the eye, and lines
// starting with # are comments:
//     menu NAME LANGUAGE        starts a menu bar (LANGUAGE as 0x0409)
//     popup TEXT                starts a popup, up to its `end`
//     end
//     item ID TEXT              a command; ID is decimal
//     item ID [grayed] TEXT     ... greyed ([checked] puts a check mark)
//     separator
// TEXT is UTF-8 and must be Latin-1; "\t" in it is a tab (before an
// accelerator), "\\" a backslash, '&' marks a mnemonic as in every menu.
#pragma once

#include <string>
#include <vector>

#include "menu_resources.h"

// False with "line N: why" in `error` for a malformed source.
bool parse_menu_source(const std::string& text, std::vector<menu_resources::Menu>& menus, std::string& error);

// Reads the source file and writes the menu resource file; reports any
// failure on stderr, naming `program`.
bool write_menus_from_source(const char* program, const std::string& source_path, const std::string& output_path);
