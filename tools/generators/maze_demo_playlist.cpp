/*
 * Turns the maze game's demo list into its playlist, recording the demos on the way. The list is
 * read and checked in full before anything is recorded. Each entry then either becomes a playlist
 * line, is left out with a notice because what it needs is not there, or ends the run with an
 * error. The levels and pictures named must therefore already be in the output folder. `error`
 * carries a failure from the helpers up to write_maze_demos, which prints it.
 */
#include "maze_demo_playlist.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "byte_writer.h"
#include "maze_demo_recorder.h"
#include "mazegame/attract_mode.h"
#include "mazegame/world_list.h"
#include "playlist_source.h"
#include "shell_texts.h"

namespace {

constexpr size_t kLongestStem = 32;
constexpr size_t kLongestPath = 999;  // the game's playlist lines hold 999 characters

// A recorded game (kind '#', as in the playlist), a still picture or an animation.
struct PlaylistEntry : PictureEntry {
    MazeDemoPlan plan;  // '#'
};

// The stem becomes part of a file name, so separators and dots are refused. The lambda takes
// unsigned char because isupper and isdigit are undefined for negative values.
bool is_level_stem(const std::string& stem) {
    return !stem.empty() && stem.size() <= kLongestStem && std::all_of(stem.begin(), stem.end(), [](unsigned char c) {
        return std::isupper(c) || std::isdigit(c) || c == '_';
    });
}

bool is_entry_path(std::string_view path) { return path.size() <= kLongestPath && is_safe_game_path(path); }

bool parse_demo(const std::vector<std::string>& words, PlaylistEntry& entry, std::string& what) {
    long numbers[5];
    // Bounds for world, level, lap, seed and steps, in the order of the words. The seed's upper
    // bound is the largest value that fits the plan's uint32_t.
    static constexpr long kFirst[5] = {1, 1, 1, 0, 1};
    static constexpr long kLast[5] = {WORLDS, WORLD_MAX_LEVELS, kMazeDemoMostLap, 0xFFFFFFFFL, DEMO_MAX_STEPS};
    bool good = words.size() == 7 && is_level_stem(words[1]);
    // `good` is tested first, so words[i + 2] is not touched unless there are exactly seven words.
    for (size_t i = 0; good && i < 5; ++i) good = whole_number(words[i + 2], kFirst[i], kLast[i], numbers[i]);
    if (!good) {
        what = "expected: demo STEM WORLD(1-" + std::to_string(WORLDS) + ") LEVEL(1-" +
               std::to_string(WORLD_MAX_LEVELS) + ") LAP(1-" + std::to_string(kMazeDemoMostLap) +
               ") SEED STEPS(1-" + std::to_string(DEMO_MAX_STEPS) + ")";
        return false;
    }
    entry.kind = '#';
    entry.plan = {words[1], static_cast<int>(numbers[0]), static_cast<int>(numbers[1]), static_cast<int>(numbers[2]),
                  static_cast<uint32_t>(numbers[3]), static_cast<int>(numbers[4])};
    return true;
}

bool parse_entry(const std::string& text, PlaylistEntry& entry, std::string& what) {
    const std::vector<std::string> words = words_of(text);
    // A line without words gets an empty kind and falls through to the message below.
    const std::string kind = words.empty() ? "" : words[0];
    if (kind == "demo") return parse_demo(words, entry, what);
    if (is_picture_entry(words)) return parse_picture_entry(words, is_entry_path, entry, what);
    what = "an entry starts with demo, still or animation";
    return false;
}

bool read_playlist(const std::string& path, std::vector<PlaylistEntry>& entries, std::string& error) {
    std::vector<SourceLine> lines;
    if (!read_source(path, lines, error)) return false;
    std::set<std::string> stems;
    for (const SourceLine& line : lines) {
        PlaylistEntry entry;
        std::string what;
        // The stem is recorded only for a demo that parsed. A parse failure and a repeated stem
        // both leave their reason in `what`, so the one test below covers both; a parser that
        // fails must therefore set it.
        if (parse_entry(line.text, entry, what) && entry.kind == '#' && !stems.insert(entry.plan.stem).second)
            what = "a second demo on " + entry.plan.stem + ": its file would replace the first";
        if (!what.empty()) {
            error = at_line(path, line.number, what);
            return false;
        }
        entries.push_back(entry);
    }
    return true;
}

// The level a playlist entry shows: its path up to the first '.'.
bool level_written(const GeneratorFolders& folders, const std::string& path) {
    // For LEVEL\A.DEM this looks for LEVEL\A.DEF and LEVEL\A.MAP. A path without a dot is used
    // whole.
    const std::string level = path.substr(0, path.find('.'));
    return std::filesystem::exists(output_path(folders, level + ".DEF")) &&
           std::filesystem::exists(output_path(folders, level + ".MAP"));
}

void leave_out(const char* program, const std::string& entry, const std::string& why) {
    std::printf("%s: %s left out of the playlist: %s\n", program, entry.c_str(), why.c_str());
}

// The playlist line of a recorded game, "" when it is left out.
std::string demo_line(const char* program, const GeneratorFolders& folders, MazeDemoRecorder& recorder,
                      const MazeDemoPlan& plan, std::string& error) {
    // An empty result has two meanings, told apart by `error`: still empty when the entry is
    // merely left out, set when recording or saving failed. The caller must look at `error` first.
    const std::string name = "LEVEL\\" + plan.stem + ".DEM";
    const std::string file_path = output_path(folders, name);
    std::filesystem::remove(file_path);  // none from an earlier run may outlive its entry
    if (!level_written(folders, name)) {
        leave_out(program, "demo " + plan.stem, "its level has not been written");
        return "";
    }
    // The recording is chosen by world and level number but its file is named by the stem. If the
    // two disagree, the demo would be stored under another level's name, so it is left out.
    const std::string listed = recorder.level_stem(plan.world, plan.level);
    if (listed != plan.stem) {
        leave_out(program, "demo " + plan.stem,
                  "the world lists hold " + (listed.empty() ? std::string("no level") : listed) + " at world " +
                      std::to_string(plan.world) + " level " + std::to_string(plan.level));
        return "";
    }
    std::vector<uint8_t> bytes;
    ByteWriter file;
    // The stem is put in front of the recorder's message, so the final report names the demo.
    if (!recorder.record(plan, bytes, error)) {
        error = "demo " + plan.stem + ": " + error;
        return "";
    }
    file.bytes(bytes.data(), bytes.size());
    if (!file.save(file_path)) {
        error = "cannot write " + file_path;
        return "";
    }
    return "#" + name;
}

}  // namespace

bool write_maze_demos(const char* program, const GeneratorFolders& given) {
    // The recorder works from inside the output folder.
    const GeneratorFolders folders = {std::filesystem::absolute(given.content).string(),
                                      std::filesystem::absolute(given.output).string()};
    std::vector<PlaylistEntry> entries;
    std::vector<std::string> lines;
    std::string error;
    bool written = read_playlist(folders.content + "/" + kMazeDemoList, entries, error);
    if (written) {
        MazeDemoRecorder recorder(folders.output);
        size_t demos = 0;
        for (const PlaylistEntry& entry : entries) {
            if (entry.kind == '#') {
                const std::string line = demo_line(program, folders, recorder, entry.plan, error);
                // This must come before the test for an empty line, or a failure would pass as an
                // entry left out.
                if (!error.empty()) break;
                if (line.empty()) continue;
                lines.push_back(line);
                // Counts recorded games alone, since picture lines do not satisfy the check after
                // the loop.
                ++demos;
            } else if (entry.kind == '$' ? !level_written(folders, entry.path)
                                         : !std::filesystem::exists(output_path(folders, entry.path))) {
                leave_out(program, entry.path, "its files have not been written");
            } else {
                lines.push_back(picture_line(entry));
            }
        }
        // A playlist of pictures alone is refused, even when each demo was left out for an
        // ordinary reason.
        if (error.empty() && demos == 0) error = std::string(kMazeDemoList) + ": no recorded game could be made";
        written = error.empty();
    }
    // The playlist is saved last and only without an error, so a failed run does not write it,
    // though demo files recorded before the failure stay.
    written = written && save_lines(output_path(folders, kMazePlaylistFile), lines, error);
    if (!written) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return written;
}
