// The shooter's sound effects, synthesised from the layer recipes of
// content/shooter/sounds.txt into sound/snd%03d.wav.
#pragma once

#include <string>

bool write_shooter_sounds(const std::string& content_folder, const std::string& sound_folder, std::string& error);
