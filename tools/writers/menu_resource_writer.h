// Writes menu resource files: the menu bars of a program in each language,
// in the layout menu_resources.h describes, which the platform layer loads.
#pragma once

#include <string>
#include <vector>

#include "byte_writer.h"
#include "menu_resources.h"

// Appends the file. False (with the reason in `error`, and `out` left as
// it was) for menus the reader would refuse: a bad name, a text over 255
// characters or holding NUL, a state or id on a separator or popup, too
// many menus or items, popups nested too deep, a name and language given
// twice.
bool build_menu_resource(const std::vector<menu_resources::Menu>& menus, ByteWriter& out, std::string& error);
bool save_menu_resource(const std::string& path, const std::vector<menu_resources::Menu>& menus, std::string& error);
