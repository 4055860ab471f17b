/*
 * Turns the source of the waves into the game's file, saving it only once the lines pass their
 * check. The writer copies the source lines into plain text and hands them to the counter, which
 * walks them with two pieces of state: the key expected next and the formation of the wave being
 * read. Each value goes through one switch that returns a complaint, or an empty string when it is
 * good. The first complaint ends the walk, and its index leads the writer back to the source line
 * to name.
 */
#include "spacegame_levels.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "shell_texts.h"

namespace {

constexpr std::string_view kKeys = "!@#$%^&*(";
constexpr size_t kRingPlaces[4] = {16, 12, 8, 4};
constexpr size_t kGridPlaces = 10;
constexpr size_t kMostBombKinds = 199;  // the game's buffer holds 200 bytes

// A whole decimal number from `low` to `high`, nothing else.
bool number_in(const std::string& text, long low, long high) {
    // The length test keeps strtol to six digits, which fit a long. Leading zeros pass, so "007"
    // counts as 7; a sign or a decimal point does not.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6) return false;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

bool is_enemy_line(const std::string& text, size_t places) {
    return text.size() == places &&
           std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= 'A' && c <= 'Z'); });
}

// What is wrong with the value of key `k` (0..8) in a wave of `type`; empty
// when nothing is.
std::string check_value(size_t k, const std::string& value, int type) {
    switch (k) {
        case 0: return value == "1" || value == "2" ? "" : "the formation is 1 or 2";
        case 1: return number_in(value, 1, 999) ? "" : "the speed is 1 to 999 tenths";
        case 2: return number_in(value, 1, 9999) ? "" : "the bomb interval is 1 to 9999";
        case 3: return number_in(value, 1, 100) ? "" : "the bomb chance is 1 to 100";
        case 4:
            return !value.empty() && value.size() <= kMostBombKinds &&
                           value.find_first_not_of("012345") == std::string::npos
                       ? ""
                       : "bomb kinds are 1 to 199 digits 0 to 5";
        default: {
            // Keys 5 to 8 are the enemy lines. In formation 2 they shrink line by line: key 7
            // takes kRingPlaces[2], 8 places.
            const size_t places = type == 1 ? kGridPlaces : kRingPlaces[k - 5];
            return is_enemy_line(value, places)
                       ? ""
                       : "an enemy line holds " + std::to_string(places) + " letters A to Z or blanks";
        }
    }
}

}  // namespace

int count_space_levels(const std::vector<std::string>& lines, size_t& bad_line, std::string& what) {
    int levels = 0, type = 1;
    size_t seen = 0;  // key lines of the wave being read
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t k = line.empty() ? std::string_view::npos : kKeys.find(line[0]);
        // Lines that open with no key, empty ones included, are skipped here but still reach the
        // written file.
        if (k == std::string_view::npos) continue;
        const std::string value = line.substr(1);
        // Order is tested before the value, so an enemy line is measured against the type its own
        // wave set.
        what = k != seen ? std::string("expected the key '") + kKeys[seen] + "'" : check_value(k, value, type);
        if (what.empty() && line.size() > 999) what = "longer than the game's line buffer";
        if (!what.empty()) {
            bad_line = i;
            return -1;
        }
        if (k == 0) type = value[0] - '0';
        // After key 8 this wraps to 0 and the wave counts; anything else left at the end is an
        // unclosed wave.
        seen = k == kKeys.size() - 1 ? 0 : seen + 1;
        if (seen == 0) ++levels;
    }
    bad_line = lines.size();
    if (seen != 0) {
        what = "the last wave is not closed by its '(' line";
        return -1;
    }
    if (levels < kSpaceFewestLevels || levels > kSpaceMostLevels) {
        what = "a campaign holds 20 to 48 waves, not " + std::to_string(levels);
        return -1;
    }
    return levels;
}

bool write_spacegame_levels(const char* program, const GeneratorFolders& folders) {
    const std::string path = folders.content + "/levels.txt";
    std::vector<SourceLine> source;
    std::string error;
    std::vector<std::string> lines;
    bool written = read_source(path, source, error);
    for (const SourceLine& line : source) lines.push_back(line.text);
    size_t bad_line = 0;
    std::string what;
    if (written && count_space_levels(lines, bad_line, what) < 0) {
        // `lines` matches `source` entry for entry, so the index finds the source's own line
        // number; an index at the end means the whole file is at fault.
        error = bad_line < source.size() ? at_line(path, source[bad_line].number, what) : path + ": " + what;
        written = false;
    }
    written = written && save_lines(output_path(folders, kSpaceLevelsFile), lines, error);
    if (!written) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return written;
}
