// The texts both 3D games read through the shared shell, from their content
// folders:
// - texts.txt -> DATA\TEXTS.TXT: the [Application] settings, the [Messages]
//   file names, and the about box and splash sections of each language;
// - messages_<code>.txt -> the messages file [Messages] Messages_<code>
//   names, for each language code of kGameLanguageCodes.
// Everything is checked against what the games read before it is written:
// keys present and within their buffers, messages in the sprite font's
// characters, files named that the generator has written.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generator_main.h"

inline constexpr const char* kGameTextsFile = "DATA\\TEXTS.TXT";
inline constexpr std::array<const char*, 3> kGameLanguageCodes = {"eng", "fre", "spa"};

// A line of a content file that is not a note (';' first) or blank.
struct SourceLine {
    int number;  // 1-based, for messages
    std::string text;
};

bool read_source(const std::string& path, std::vector<SourceLine>& lines, std::string& error);
// "path:number: what".
std::string at_line(const std::string& path, int number, const std::string& what);
// A game path such as "DATA\MSG_ENG.TXT" as a path under the output folder.
std::string output_path(const GeneratorFolders& folders, std::string name);
// Names the game opens from what its data says: folders and a file name of
// letters, digits, '_', '.' and '-', never "..".
bool is_safe_game_path(std::string_view name);
// CR LF lines, the folder made first.
bool save_lines(const std::string& path, const std::vector<std::string>& lines, std::string& error);

// True when every character can be drawn by the games' sprite font:
// A-Z, 0-9, blank and - ! # $ % & ' ( ) @ * \ : , = . + ? " ; /
bool is_sprite_font_text(std::string_view text);

struct TextsSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;  // in file order

    const std::string* find(std::string_view key) const;
};

const TextsSection* find_section(const std::vector<TextsSection>& sections, std::string_view name);

// A key the game reads and the longest value its buffer holds.
struct KeyRule {
    const char* key;
    size_t longest;
};

// What other parts of the data take from the texts.
struct ShellTextsSummary {
    std::string title;          // [Application] Title
    std::string splash_bitmap;  // the Bitmap every splash section names
};

// Reads texts.txt, checks [Application] against `application_keys` (its
// PALFile and HLPFile must have been written) and the about box and splash
// sections of every language, and writes DATA\TEXTS.TXT as Latin-1.
bool write_shell_texts(const GeneratorFolders& folders, std::span<const KeyRule> application_keys,
                       std::vector<TextsSection>& sections, ShellTextsSummary& summary, std::string& error);

// What a game's messages file must hold: how many messages it draws, how
// many it reads at most, and which two are volume bars (a word, a blank and
// exactly ten '-').
struct MessagesRules {
    size_t used;
    size_t most;
    std::array<size_t, 2> volume_bars;
};

// Writes messages_<code>.txt as the file [Messages] Messages_<code> names:
// one "#TEXT" line a message.
bool write_messages_file(const GeneratorFolders& folders, const TextsSection& messages, const char* code,
                         const MessagesRules& rules, std::string& error);

// write_shell_texts, then the messages file of every language; the
// [Messages] section for the game's other per-language files, or null with
// `error` set.
const TextsSection* write_texts_and_messages(const GeneratorFolders& folders, std::span<const KeyRule> application_keys,
                                             const MessagesRules& rules, std::vector<TextsSection>& sections,
                                             ShellTextsSummary& summary, std::string& error);
