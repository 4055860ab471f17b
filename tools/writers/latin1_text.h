// Texts the games show through the layer's own font (menus, help, the about
// box, the splash line) are Latin-1; their sources in content/ are UTF-8.
#pragma once

#include <string>
#include <string_view>

// `utf8` as Latin-1 into `latin1`. False when it holds a character outside
// Latin-1 (or a broken sequence); `latin1` then holds the part before it.
bool utf8_to_latin1(std::string_view utf8, std::string& latin1);
