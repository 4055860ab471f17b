/*
 * Splits and checks the words of demo list lines and turns picture entries into playlist lines;
 * is_picture_entry has to accept a line before parse_picture_entry reads it.
 */
#include "playlist_source.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

constexpr long kMostTicks = 999;  // three digits

}  // namespace

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// strtol stops at the first character it cannot use, so "12x" fails the end test. An empty word
// would pass that test as 0 and is refused by itself.
bool whole_number(const std::string& word, long first, long last, long& value) {
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return !word.empty() && *end == '\0' && value >= first && value <= last;
}

bool is_picture_entry(const std::vector<std::string>& words) {
    return !words.empty() && (words[0] == "still" || words[0] == "animation");
}

bool parse_picture_entry(const std::vector<std::string>& words, bool (*path_fits)(std::string_view),
                         PictureEntry& entry, std::string& what) {
    if (words[0] == "still") {
        if (words.size() == 3 && whole_number(words[1], 1, kMostTicks, entry.ticks) && path_fits(words[2])) {
            entry.kind = '$';
            entry.path = words[2];
            return true;
        }
        what = "expected: still TICKS(1-999) PATH";
        return false;
    }
    // Whatever is not "still" is taken as an animation here.
    if (words.size() == 2 && path_fits(words[1])) {
        entry.kind = '@';
        entry.path = words[1];
        return true;
    }
    what = "expected: animation PATH";
    return false;
}

std::string picture_line(const PictureEntry& entry) {
    char ticks[8] = "";
    // Ticks are padded to three digits, 7 becoming "007 "; kMostTicks keeps them within the
    // buffer.
    if (entry.kind == '$') std::snprintf(ticks, sizeof ticks, "%03ld ", entry.ticks);
    return entry.kind + std::string(ticks) + entry.path;
}
