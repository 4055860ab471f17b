// What both 3D games' demo lists (content/<game>/demos.txt) share: a line's
// words, whole numbers within a range, and the still-picture and animation
// entries with the playlist lines they become.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The words of a line, split at white space.
std::vector<std::string> words_of(const std::string& text);
// `word` read as a whole decimal number within first..last.
bool whole_number(const std::string& word, long first, long last, long& value);

// A still picture ("still TICKS(1-999) PATH") or an animation
// ("animation PATH") of the attract mode.
struct PictureEntry {
    char kind = 0;      // '$' a still picture, '@' an animation, as in the playlist
    long ticks = 0;     // a still picture's
    std::string path;
};
// Whether a line of `words` is a still picture or an animation.
bool is_picture_entry(const std::vector<std::string>& words);
// Reads such a line, its path judged by `path_fits`; false with what is wrong.
bool parse_picture_entry(const std::vector<std::string>& words, bool (*path_fits)(std::string_view),
                         PictureEntry& entry, std::string& what);
// Its playlist line: "$TTT PATH" or "@PATH".
std::string picture_line(const PictureEntry& entry);
