/*
 * Turns a content folder's texts.txt and per-language message files into the files a game reads,
 * refusing input that breaks the game's limits. write_texts_and_messages runs the whole path:
 * source lines are read with their numbers, converted to Latin-1, parsed into sections, checked
 * and saved, and then the [Messages] section says where each language's messages go. A failure
 * comes back as false or null with the reason in `error`. A file's content is checked before that
 * file is saved, but files saved earlier stay when a later one fails.
 */
#include "shell_texts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "latin1_text.h"
#include "text_file_writer.h"

namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The engine finds sections and keys by the start of the line, first match
// winning, so one name that begins another would hide it.
bool find_shadowed(const std::vector<std::string>& names, std::string& error) {
    // Returns true for a clash, the opposite sense to the checks below. Pairs are tried both ways
    // round, so "Text" and "Text2" clash whichever comes first. For duplicates, `i < j` names the
    // earlier copy as the one that hides.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = 0; j < names.size(); ++j)
            if (i != j && starts_with(names[j], names[i]) && (names[i] != names[j] || i < j)) {
                error = "\"" + names[i] + "\" hides \"" + names[j] + "\"";
                return true;
            }
    return false;
}

bool parse_texts(const std::string& path, const std::vector<SourceLine>& lines, std::vector<TextsSection>& sections,
                 std::string& error) {
    for (const SourceLine& line : lines) {
        // read_source drops empty lines, so front() and back() have a character to look at. The
        // size test refuses "[]", whose empty name would begin every other name.
        if (line.text.front() == '[') {
            if (line.text.back() != ']' || line.text.size() < 3) {
                error = at_line(path, line.number, "a section line is [Name]");
                return false;
            }
            sections.push_back({line.text.substr(1, line.text.size() - 2), {}});
            continue;
        }
        // Only the first '=' splits the line: "Text=A=B" gives the key "Text" and the value "A=B".
        // An empty value is accepted, an empty key is not, and blanks around the '=' are kept.
        const size_t equals = line.text.find('=');
        if (sections.empty() || equals == std::string::npos || equals == 0) {
            error = at_line(path, line.number, "expected Key=value inside a section");
            return false;
        }
        sections.back().keys.emplace_back(line.text.substr(0, equals), line.text.substr(equals + 1));
    }
    // Keys are compared within their own section only, so two sections may both have a Title.
    std::vector<std::string> section_names;
    for (const TextsSection& section : sections) {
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

constexpr KeyRule kAboutBoxKeys[] = {{"Title", 79},      {"Memory", 79},   {"Copyright1", 79},
                                     {"Copyright2", 79}, {"Reserved", 79}, {"License", 79}};
constexpr KeyRule kSplashKeys[] = {{"Bitmap", 254}, {"Text", 254},   {"PosX", 254},  {"PosY", 254},
                                   {"ColorR", 254}, {"ColorG", 254}, {"ColorB", 254}};

bool check_keys(const std::vector<TextsSection>& sections, const std::string& name, std::span<const KeyRule> rules,
                std::string& error) {
    const TextsSection* section = find_section(sections, name);
    if (!section) {
        error = "no section [" + name + "]";
        return false;
    }
    for (const KeyRule& rule : rules) {
        const std::string* value = section->find(rule.key);
        // A value exactly as long as the limit passes. The size is taken before the conversion to
        // Latin-1, so a character of two UTF-8 bytes counts twice though one byte is written.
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
    // The conversion must appear as given: "%5d" fails for "%d", and "100%% %d" fails because it
    // has three '%'.
    return std::count(format.begin(), format.end(), '%') == 1 && format.find(conversion) != std::string::npos;
}

bool check_texts(const std::vector<TextsSection>& sections, const GeneratorFolders& folders,
                 std::span<const KeyRule> application_keys, ShellTextsSummary& summary, std::string& error) {
    // This has to come first, because the lookups below dereference what they find:
    // `application_keys` must list Title, PALFile, HLPFile and StartSplash.
    if (!check_keys(sections, "Application", application_keys, error)) return false;
    const TextsSection& application = *find_section(sections, "Application");
    summary.title = *application.find("Title");
    // The test is whether the files exist in the output folder, so both have to be written before
    // the texts.
    for (const char* key : {"PALFile", "HLPFile"})
        if (!std::filesystem::exists(output_path(folders, *application.find(key)))) {
            error = std::string("[Application] ") + key + " names a file the generator did not write";
            return false;
        }
    const std::string splash = *application.find("StartSplash");
    for (const char* code : kGameLanguageCodes) {
        // StartSplash is a stem: with the value "Splash", the language "eng" needs the sections
        // [AboutBox_eng] and [Splash_eng].
        const std::string about = std::string("AboutBox_") + code, splash_section = splash + "_" + code;
        if (!check_keys(sections, about, kAboutBoxKeys, error) ||
            !check_keys(sections, splash_section, kSplashKeys, error))
            return false;
        const TextsSection& box = *find_section(sections, about);
        if (!has_one_conversion(*box.find("Title"), "%s") || !has_one_conversion(*box.find("Memory"), "%d")) {
            error = "[" + about + "] Title takes one %s and Memory one %d";
            return false;
        }
        const std::string& bitmap = *find_section(sections, splash_section)->find("Bitmap");
        // The first language sets the bitmap and the others must match it. This relies on the
        // caller passing a summary whose bitmap is still empty.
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

bool is_volume_bar(const std::string& text) {
    // Everything from the first '-' on must be exactly ten of them: "MUSIC ----------" passes,
    // while "A-B ----------" fails because its tail starts at "-B". A bar with nothing before it
    // fails too.
    const size_t first = text.find('-');
    return first != std::string::npos && first > 0 && text.substr(first) == "----------";
}

}  // namespace

bool read_source(const std::string& path, std::vector<SourceLine>& lines, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    std::string text;
    // Skipped lines are counted as well, so an error names the line as an editor shows it.
    for (int number = 1; std::getline(in, text); ++number) {
        // Binary mode leaves the CR of a CR LF ending in place; kept, it would stop a section line
        // from ending in ']' and become part of values.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == ';' || text.find_first_not_of(" \t") == std::string::npos) continue;
        lines.push_back({number, text});
    }
    return true;
}

std::string at_line(const std::string& path, int number, const std::string& what) {
    return path + ":" + std::to_string(number) + ": " + what;
}

std::string output_path(const GeneratorFolders& folders, std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return folders.output + "/" + name;
}

bool is_safe_game_path(std::string_view name) {
    if (name.empty() || name.front() == '\\' || name.back() == '\\' || name.find("..") != std::string_view::npos)
        return false;
    // The parameter is unsigned char because isalnum is undefined for negative values. '/', ':'
    // and blanks are refused, leaving '\\' as the only separator.
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '.' || c == '-' || c == '\\';
    });
}

bool save_lines(const std::string& path, const std::vector<std::string>& lines, std::string& error) {
    std::error_code made;
    // The error code is tested rather than the result, which is also false when the folder already
    // exists.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), made);
    if (made || !save_text_file(path, lines)) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

bool is_sprite_font_text(std::string_view text) {
    static constexpr std::string_view kSigns = " -!#$%&'()@*\\:,=.+?\";/";
    // Lower case and accented letters are refused. Empty text passes, so write_messages_file tests
    // for it separately.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kSigns.find(c) != std::string_view::npos;
    });
}

const std::string* TextsSection::find(std::string_view key) const {
    // The result points into `keys` and holds only until that vector changes; null means the key
    // is absent.
    for (const auto& [name, value] : keys)
        if (name == key) return &value;
    return nullptr;
}

const TextsSection* find_section(const std::vector<TextsSection>& sections, std::string_view name) {
    for (const TextsSection& section : sections)
        if (section.name == name) return &section;
    return nullptr;
}

bool write_shell_texts(const GeneratorFolders& folders, std::span<const KeyRule> application_keys,
                       std::vector<TextsSection>& sections, ShellTextsSummary& summary, std::string& error) {
    const std::string path = folders.content + "/texts.txt";
    std::vector<SourceLine> lines;
    if (!read_source(path, lines, error)) return false;
    // The converted lines are kept apart: `latin1` is what gets saved, while the sections are
    // parsed from the unconverted text.
    std::vector<std::string> latin1(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        if (!utf8_to_latin1(lines[i].text, latin1[i])) {
            error = at_line(path, lines[i].number, "not Latin-1");
            return false;
        }
    if (!parse_texts(path, lines, sections, error)) return false;
    if (!check_texts(sections, folders, application_keys, summary, error)) {
        error = path + ": " + error;
        return false;
    }
    // The source lines are saved in their order, without the notes and blank lines that
    // read_source left out.
    return save_lines(output_path(folders, kGameTextsFile), latin1, error);
}

bool write_messages_file(const GeneratorFolders& folders, const TextsSection& messages, const char* code,
                         const MessagesRules& rules, std::string& error) {
    const std::string path = folders.content + "/messages_" + code + ".txt";
    const std::string* target = messages.find(std::string("Messages_") + code);
    if (!target || target->size() > 259 || !is_safe_game_path(*target)) {
        error = std::string("[Messages] Messages_") + code + " is missing or not a plain data path";
        return false;
    }
    std::vector<SourceLine> lines;
    if (!read_source(path, lines, error)) return false;
    const auto [bar_a, bar_b] = rules.volume_bars;
    std::vector<std::string> out;
    for (const SourceLine& line : lines) {
        // Without a blank the whole line becomes the number and the text stays empty, which is
        // refused below. Only the first blank is dropped; further ones belong to the text.
        const size_t blank = line.text.find(' ');
        const std::string number = line.text.substr(0, blank);
        const std::string text = blank == std::string::npos ? "" : line.text.substr(blank + 1);
        std::string what;
        // out.size() is the number due next, so messages run 0, 1, 2 with no gap or repeat; "01"
        // is refused where "1" is due. The bar test works both ways: a bar at another number
        // fails, and so does a bar number without one.
        if (number != std::to_string(out.size())) what = "expected message " + std::to_string(out.size());
        else if (text.empty() || !is_sprite_font_text(text)) what = "not in the sprite font's characters";
        else if ((out.size() == bar_a || out.size() == bar_b) != is_volume_bar(text))
            what = "only " + std::to_string(bar_a) + " and " + std::to_string(bar_b) + " end in ten '-'";
        if (!what.empty()) {
            error = at_line(path, line.number, what);
            return false;
        }
        out.push_back("#" + text);
    }
    // With used = 40 and most = 50, a file of 40 to 50 messages passes, and the error text would
    // say 0 to 39.
    if (out.size() < rules.used || out.size() > rules.most) {
        error = path + ": the game draws messages 0 to " + std::to_string(rules.used - 1) + " and reads at most " +
                std::to_string(rules.most);
        return false;
    }
    return save_lines(output_path(folders, *target), out, error);
}

const TextsSection* write_texts_and_messages(const GeneratorFolders& folders, std::span<const KeyRule> application_keys,
                                             const MessagesRules& rules, std::vector<TextsSection>& sections,
                                             ShellTextsSummary& summary, std::string& error) {
    if (!write_shell_texts(folders, application_keys, sections, summary, error)) return nullptr;
    const TextsSection* messages = find_section(sections, "Messages");
    if (!messages) {
        error = "texts.txt: no section [Messages]";
        return nullptr;
    }
    for (const char* code : kGameLanguageCodes)
        if (!write_messages_file(folders, *messages, code, rules, error)) return nullptr;
    // This points into `sections`, so the caller must keep that vector alive and unchanged while
    // using it.
    return messages;
}
