// The shooter's music tracks (sound/snd100-104.wav and snd106.wav), played
// looping by the game: a small step sequencer renders the note lists of
// content/shooter/music/trackNNN.txt with their instruments and the drum
// kit of music/drums.txt. Each track's ringing tail is folded back onto its
// start, so the loop joins without a seam.
#pragma once

#include <string>

bool write_shooter_music(const std::string& content_folder, const std::string& sound_folder, std::string& error);
