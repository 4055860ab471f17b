#include "mazegame_texts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "latin1_text.h"
#include "text_file_writer.h"

namespace {

struct SourceLine {
    int number;  // 1-based, for messages
    std::string text;
};

// The lines of a content file that are not notes (';' first) or blank.
bool read_source(const std::string& path, std::vector<SourceLine>& lines, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == ';' || text.find_first_not_of(" \t") == std::string::npos) continue;
        lines.push_back({number, text});
    }
    return true;
}

std::string at_line(const std::string& path, int number, const std::string& what) {
    return path + ":" + std::to_string(number) + ": " + what;
}

// A game path such as "DATA\MSG_ENG.TXT" as a path under the output folder.
std::string output_path(const GeneratorFolders& folders, std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return folders.output + "/" + name;
}

// Names the game opens from what its data says: folders and a file name of
// letters, digits, '_', '.' and '-', never "..".
bool is_safe_game_path(std::string_view name) {
    if (name.empty() || name.front() == '\\' || name.back() == '\\' || name.find("..") != std::string_view::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '.' || c == '-' || c == '\\';
    });
}

bool save_lines(const std::string& path, const std::vector<std::string>& lines, std::string& error) {
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), made);
    if (made || !save_text_file(path, lines)) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

// ------------------------------------------------------------ TEXTS.TXT

struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;  // in file order

    const std::string* find(std::string_view key) const {
        for (const auto& [name, value] : keys)
            if (name == key) return &value;
        return nullptr;
    }
};

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The engine finds sections and keys by the start of the line, first match
// winning, so one name that begins another would hide it.
bool find_shadowed(const std::vector<std::string>& names, std::string& error) {
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = 0; j < names.size(); ++j)
            if (i != j && starts_with(names[j], names[i]) && (names[i] != names[j] || i < j)) {
                error = "\"" + names[i] + "\" hides \"" + names[j] + "\"";
                return true;
            }
    return false;
}

bool parse_texts(const std::string& path, const std::vector<SourceLine>& lines, std::vector<Section>& sections,
                 std::string& error) {
    for (const SourceLine& line : lines) {
        if (line.text.front() == '[') {
            if (line.text.back() != ']' || line.text.size() < 3) {
                error = at_line(path, line.number, "a section line is [Name]");
                return false;
            }
            sections.push_back({line.text.substr(1, line.text.size() - 2), {}});
            continue;
        }
        const size_t equals = line.text.find('=');
        if (sections.empty() || equals == std::string::npos || equals == 0) {
            error = at_line(path, line.number, "expected Key=value inside a section");
            return false;
        }
        sections.back().keys.emplace_back(line.text.substr(0, equals), line.text.substr(equals + 1));
    }
    std::vector<std::string> section_names;
    for (const Section& section : sections) {
        section_names.push_back(section.name);
        std::vector<std::string> key_names;
        for (const auto& key : section.keys) key_names.push_back(key.first);
        if (find_shadowed(key_names, error)) {
            error = path + ": [" + section.name + "]: " + error;
            return false;
        }
    }
    if (find_shadowed(section_names, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// A key the game reads and the longest value its buffer holds.
struct KeyRule {
    const char* key;
    size_t longest;
};

constexpr KeyRule kApplicationKeys[] = {{"StartSplash", 29}, {"INIFile", 19}, {"MultiLanguage", 255},
                                        {"Language", 255},   {"Title", 29},   {"Class", 29},
                                        {"HLPFile", 19},     {"PALFile", 19}, {"Version", 79},
                                        {"WorldSelection", 255}};
constexpr KeyRule kAboutBoxKeys[] = {{"Title", 79},      {"Memory", 79},   {"Copyright1", 79},
                                     {"Copyright2", 79}, {"Reserved", 79}, {"License", 79}};
constexpr KeyRule kSplashKeys[] = {{"Bitmap", 254}, {"Text", 254},   {"PosX", 254},  {"PosY", 254},
                                   {"ColorR", 254}, {"ColorG", 254}, {"ColorB", 254}};

const Section* find_section(const std::vector<Section>& sections, std::string_view name) {
    for (const Section& section : sections)
        if (section.name == name) return &section;
    return nullptr;
}

bool check_keys(const std::vector<Section>& sections, const std::string& name, std::span<const KeyRule> rules,
                std::string& error) {
    const Section* section = find_section(sections, name);
    if (!section) {
        error = "no section [" + name + "]";
        return false;
    }
    for (const KeyRule& rule : rules) {
        const std::string* value = section->find(rule.key);
        if (!value || value->size() > rule.longest) {
            error = "[" + name + "] " + rule.key +
                    (value ? " is longer than " + std::to_string(rule.longest) : " is missing");
            return false;
        }
    }
    return true;
}

// A format the game fills with one value: exactly one '%', as `conversion`.
bool has_one_conversion(const std::string& format, std::string_view conversion) {
    return std::count(format.begin(), format.end(), '%') == 1 && format.find(conversion) != std::string::npos;
}

bool check_texts(const std::vector<Section>& sections, const GeneratorFolders& folders, MazeTextsSummary& summary,
                 std::string& error) {
    if (!check_keys(sections, "Application", kApplicationKeys, error)) return false;
    const Section& application = *find_section(sections, "Application");
    summary.title = *application.find("Title");
    for (const char* key : {"PALFile", "HLPFile"})
        if (!std::filesystem::exists(output_path(folders, *application.find(key)))) {
            error = std::string("[Application] ") + key + " names a file the generator did not write";
            return false;
        }
    const std::string splash = *application.find("StartSplash");
    for (const char* code : kMazeLanguageCodes) {
        const std::string about = std::string("AboutBox_") + code, splash_section = splash + "_" + code;
        if (!check_keys(sections, about, kAboutBoxKeys, error) ||
            !check_keys(sections, splash_section, kSplashKeys, error))
            return false;
        const Section& box = *find_section(sections, about);
        if (!has_one_conversion(*box.find("Title"), "%s") || !has_one_conversion(*box.find("Memory"), "%d")) {
            error = "[" + about + "] Title takes one %s and Memory one %d";
            return false;
        }
        const std::string& bitmap = *find_section(sections, splash_section)->find("Bitmap");
        if (!summary.splash_bitmap.empty() && bitmap != summary.splash_bitmap) {
            error = "every splash section shows the same Bitmap";
            return false;
        }
        summary.splash_bitmap = bitmap;
    }
    if (!is_safe_game_path(summary.splash_bitmap)) {
        error = "the splash Bitmap is not a plain data path";
        return false;
    }
    return true;
}

bool write_texts(const GeneratorFolders& folders, std::vector<Section>& sections, MazeTextsSummary& summary,
                 std::string& error) {
    const std::string path = folders.content + "/texts.txt";
    std::vector<SourceLine> lines;
    if (!read_source(path, lines, error)) return false;
    std::vector<std::string> latin1(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        if (!utf8_to_latin1(lines[i].text, latin1[i])) {
            error = at_line(path, lines[i].number, "not Latin-1");
            return false;
        }
    if (!parse_texts(path, lines, sections, error)) return false;
    if (!check_texts(sections, folders, summary, error)) {
        error = path + ": " + error;
        return false;
    }
    return save_lines(output_path(folders, kMazeTextsFile), latin1, error);
}

// ------------------------------------------------------------ messages

bool is_volume_bar(const std::string& text) {
    const size_t first = text.find('-');
    return first != std::string::npos && first > 0 && text.substr(first) == "----------";
}

bool write_messages(const GeneratorFolders& folders, const Section& messages, const char* code,
                    std::string& error) {
    const std::string path = folders.content + "/messages_" + code + ".txt";
    const std::string* target = messages.find(std::string("Messages_") + code);
    if (!target || target->size() > 259 || !is_safe_game_path(*target)) {
        error = std::string("[Messages] Messages_") + code + " is missing or not a plain data path";
        return false;
    }
    std::vector<SourceLine> lines;
    if (!read_source(path, lines, error)) return false;
    std::vector<std::string> out;
    for (const SourceLine& line : lines) {
        const size_t blank = line.text.find(' ');
        const std::string number = line.text.substr(0, blank);
        const std::string text = blank == std::string::npos ? "" : line.text.substr(blank + 1);
        std::string what;
        if (number != std::to_string(out.size())) what = "expected message " + std::to_string(out.size());
        else if (text.empty() || !is_sprite_font_text(text)) what = "not in the sprite font's characters";
        else if ((out.size() == 39 || out.size() == 41) != is_volume_bar(text)) what = "only 39 and 41 end in ten '-'";
        if (!what.empty()) {
            error = at_line(path, line.number, what);
            return false;
        }
        out.push_back("#" + text);
    }
    if (out.size() < kMazeMessagesUsed || out.size() > kMazeMessagesMax) {
        error = path + ": the game draws messages 0 to 49 and reads at most 69";
        return false;
    }
    return save_lines(output_path(folders, *target), out, error);
}

// ------------------------------------------------------------ worlds

struct WorldSource {
    std::string name;
    std::vector<std::string> levels;  // lines of the world file, '#' included
};

bool is_level_stem(const std::string& stem) {
    return !stem.empty() && stem.size() <= 32 && std::all_of(stem.begin(), stem.end(), [](unsigned char c) {
        return std::isupper(c) || std::isdigit(c) || c == '_';
    });
}

// "STEM SONG SPEED..." as the world file's "#STEM SONG s1,s2,..."; empty on
// a fault, with `what`.
std::string level_line(const GeneratorFolders& folders, const std::string& text, std::string& what) {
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
        if (*end != '\0' || speed < 1 || speed > 999) {
            what = "a speed is a whole number from 1 to 999";
            return "";
        }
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
            if (worlds.back().levels.size() > kMazeLevelsPerWorld) what = "a world holds at most 24 levels";
        }
        if (!what.empty()) {
            error = at_line(path, line.number, what);
            return false;
        }
    }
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

bool is_sprite_font_text(std::string_view text) {
    static constexpr std::string_view kSigns = " -!#$%&'()@*\\:,=.+?\";/";
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kSigns.find(c) != std::string_view::npos;
    });
}

bool write_mazegame_texts(const char* program, const GeneratorFolders& folders, MazeTextsSummary& summary) {
    std::vector<Section> sections;
    std::string error;
    bool written = write_texts(folders, sections, summary, error);
    const Section* messages = written ? find_section(sections, "Messages") : nullptr;
    if (written && !messages) {
        error = "texts.txt: no section [Messages]";
        written = false;
    }
    for (size_t i = 0; written && i < kMazeLanguageCodes.size(); ++i)
        written = write_messages(folders, *messages, kMazeLanguageCodes[i], error);
    written = written && write_worlds(folders, error);
    if (!written) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return written;
}
