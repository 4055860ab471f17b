// The maze game's texts, from its content folder:
// - texts.txt -> DATA\TEXTS.TXT: the [Application] settings, the [Messages]
//   file names, and the about box and splash sections of each language;
// - messages_<code>.txt -> the messages file [Messages] Messages_<code>
//   names, for each language code of kMazeLanguageCodes;
// - worlds.txt -> DATA\WORLD1.DAT, WORLD2.DAT and WORLD3.DAT.
// Everything is checked against what the game reads before it is written:
// keys present and within their buffers, messages in the sprite font's
// characters, levels and songs that exist in the output folder (so those
// are written first).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "generator_main.h"

inline constexpr const char* kMazeTextsFile = "DATA\\TEXTS.TXT";
inline constexpr std::array<const char*, 3> kMazeLanguageCodes = {"eng", "fre", "spa"};
inline constexpr int kMazeWorlds = 3;
inline constexpr int kMazeMessagesUsed = 50;  // numbers 0..49 are drawn
inline constexpr int kMazeMessagesMax = 69;
inline constexpr int kMazeLevelsPerWorld = 24;

// What other parts of the data take from the texts.
struct MazeTextsSummary {
    std::string title;          // [Application] Title
    std::string splash_bitmap;  // the Bitmap every splash section names
};

// True when every character can be drawn by the game's sprite font:
// A-Z, 0-9, blank and - ! # $ % & ' ( ) @ * \ : , = . + ? " ; /
bool is_sprite_font_text(std::string_view text);

// Writes all of the files above; failures are reported on stderr, naming
// `program`.
bool write_mazegame_texts(const char* program, const GeneratorFolders& folders, MazeTextsSummary& summary);
