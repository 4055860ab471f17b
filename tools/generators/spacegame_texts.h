// The space game's texts, from its content folder: DATA\TEXTS.TXT and the
// messages files as shell_texts.h writes them, with the space game's own
// buffer sizes (its INI, help and palette names fit 15 bytes) and messages
// (0 to 48 drawn, 24 and 26 the volume bars), and the credits that scroll
// over its attract mode: credits_<code>.txt -> the file [Messages]
// Credits_<code> names, one "#TEXT" line each.
#pragma once

#include "generator_main.h"
#include "shell_texts.h"

inline constexpr size_t kSpaceMessagesUsed = 49;  // numbers 0..48 are drawn
inline constexpr size_t kSpaceMessagesMax = 69;
inline constexpr size_t kSpaceCreditLines = 149;  // the most the game keeps
// Characters of a credits line: twelve, drawn 8 units apart about the
// middle, end left of the attract mode's DEMO at the right edge.
inline constexpr size_t kSpaceCreditWidth = 12;

// Writes all of the files above; failures are reported on stderr, naming
// `program`.
bool write_spacegame_texts(const char* program, const GeneratorFolders& folders, ShellTextsSummary& summary);
