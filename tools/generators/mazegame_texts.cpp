/*
 * Writes the game's texts and messages through the shared writer, then turns worlds.txt into one
 * DATA/WORLDn.DAT per world. Each source line either opens a world or adds a level to the world
 * opened last, and level lines are checked against the level and song files already in the output
 * folder. Those files must therefore exist before this code runs. The first fault ends the work,
 * and its text travels up through `error` to be printed once on stderr.
 */
#include "mazegame_texts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Longest values of [Application] the maze game's buffers hold.
constexpr KeyRule kApplicationKeys[] = {{"StartSplash", 29}, {"INIFile", 19}, {"MultiLanguage", 255},
                                        {"Language", 255},   {"Title", 29},   {"Class", 29},
                                        {"HLPFile", 19},     {"PALFile", 19}, {"Version", 79},
                                        {"WorldSelection", 255}};
constexpr MessagesRules kMessagesRules = {kMazeMessagesUsed, kMazeMessagesMax, {39, 41}};

// ------------------------------------------------------------ worlds

struct WorldSource {
    std::string name;
    std::vector<std::string> levels;  // lines of the world file, '#' included
};

// Taking `unsigned char` matters: std::isupper and std::isdigit are undefined for the negative
// values a plain char can hold.
bool is_level_stem(const std::string& stem) {
    return !stem.empty() && stem.size() <= 32 && std::all_of(stem.begin(), stem.end(), [](unsigned char c) {
        return std::isupper(c) || std::isdigit(c) || c == '_';
    });
}

// "STEM SONG SPEED..." as the world file's "#STEM SONG s1,s2,..."; empty on
// a fault, with `what`.
std::string level_line(const GeneratorFolders& folders, const std::string& text, std::string& what) {
    // Runs of blanks and tabs count as one gap. After the last word find_first_of gives npos,
    // which the min turns into the text's size, ending the loop.
    std::vector<std::string> words;
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = text.find_first_not_of(" \t", pos);
        if (start == std::string::npos) break;
        pos = std::min(text.find_first_of(" \t", start), text.size());
        words.push_back(text.substr(start, pos - start));
    }
    if (words.size() < 3 || words.size() > 7) {
        what = "expected: STEM SONG and one to five speeds";
        return "";
    }
    const std::string& stem = words[0];
    // A level counts as written only when both its .DEF and its .MAP exist.
    if (!is_level_stem(stem) || !std::filesystem::exists(folders.output + "/LEVEL/" + stem + ".DEF") ||
        !std::filesystem::exists(folders.output + "/LEVEL/" + stem + ".MAP")) {
        what = "no level " + stem + " was written";
        return "";
    }
    const std::string& song = words[1];
    if (song.find('\\') != std::string::npos || !is_safe_game_path(song) || song.size() > 99 ||
        !std::filesystem::exists(folders.output + "/SND/" + song)) {
        what = "no song " + song + " was written";
        return "";
    }
    std::string line = "#" + stem + " " + song + " ";
    for (size_t i = 2; i < words.size(); ++i) {
        char* end = nullptr;
        const long speed = std::strtol(words[i].c_str(), &end, 10);
        // A word is never empty, so one without leading digits leaves `end` on its first character
        // and fails here too, as does "12x".
        if (*end != '\0' || speed < 1 || speed > 999) {
            what = "a speed is a whole number from 1 to 999";
            return "";
        }
        // The speed goes in as spelled, with commas only between speeds: "CAVE SONG.MID 10 12"
        // becomes "#CAVE SONG.MID 10,12".
        line += (i > 2 ? "," : "") + words[i];
    }
    return line;
}

bool write_worlds(const GeneratorFolders& folders, std::string& error) {
    const std::string path = folders.content + "/worlds.txt";
    std::vector<SourceLine> lines;
    if (!read_source(path, lines, error)) return false;
    std::vector<WorldSource> worlds;
    for (const SourceLine& line : lines) {
        std::string what;
        if (line.text.rfind("world ", 0) == 0) {
            const std::string name = line.text.substr(6);
            if (name.empty() || name.size() > 99 || !is_sprite_font_text(name))
                what = "a world's name is 1 to 99 sprite font characters";
            else
                worlds.push_back({name, {}});
        } else if (worlds.empty()) {
            what = "a level before the first world";
        } else {
            const std::string level = level_line(folders, line.text, what);
            if (!level.empty()) worlds.back().levels.push_back(level);
            // The count is checked after the push, so the level that goes over the limit is the
            // one whose line number is reported.
            if (worlds.back().levels.size() > kMazeLevelsPerWorld) what = "a world holds at most 24 levels";
        }
        if (!what.empty()) {
            error = at_line(path, line.number, what);
            return false;
        }
    }
    // Checked before the first save, so a wrong number of worlds or an empty world leaves the
    // world files untouched.
    if (worlds.size() != kMazeWorlds ||
        std::any_of(worlds.begin(), worlds.end(), [](const WorldSource& w) { return w.levels.empty(); })) {
        error = path + ": the game needs three worlds of at least one level";
        return false;
    }
    for (int w = 0; w < kMazeWorlds; ++w) {
        std::vector<std::string> out = {"@" + worlds[w].name};
        out.insert(out.end(), worlds[w].levels.begin(), worlds[w].levels.end());
        if (!save_lines(folders.output + "/DATA/WORLD" + std::to_string(w + 1) + ".DAT", out, error)) return false;
    }
    return true;
}

}  // namespace

bool write_mazegame_texts(const char* program, const GeneratorFolders& folders, MazeTextsSummary& summary) {
    std::vector<TextsSection> sections;
    std::string error;
    // The && skips the worlds when the texts fail, so `error` keeps the first failure's message.
    const bool written = write_texts_and_messages(folders, kApplicationKeys, kMessagesRules, sections, summary, error) &&
                         write_worlds(folders, error);
    if (!written) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return written;
}
