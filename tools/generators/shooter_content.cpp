/*
 * Turns plain text files into numbered lines, words and key/value pairs for other code to
 * interpret. read_content_lines does the file reading and keeps each line's number, so that a
 * caller can hand it to content_error and point at the offending line. A caller then either splits
 * a line with split_words and looks up name=value words through number_field and text_field, or
 * leaves the whole job to read_settings. No state is kept between calls.
 */
#include "shooter_content.h"

#include <cstdlib>
#include <fstream>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// The value of name=value among the words, or null.
const std::string* find_field(std::span<const std::string> words, std::string_view name) {
    // The '=' must follow the name directly, so vib does not match vibrate=6. Of duplicate fields
    // the first wins.
    for (const std::string& word : words)
        if (word.size() > name.size() && word.compare(0, name.size(), name) == 0 && word[name.size()] == '=')
            return &word;
    return nullptr;
}

}  // namespace

std::string content_error(const std::string& path, int line, std::string_view what) {
    return path + ":" + std::to_string(line) + ": " + std::string(what);
}

bool read_content_lines(const std::string& path, std::vector<ContentLine>& lines, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    lines.clear();
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        while (!text.empty() && is_blank(text.back())) text.pop_back();
        const std::string_view content = trimmed(text);
        if (content.empty() || content.front() == '#') continue;
        // The stored text keeps its leading blanks; only the test above ignores them. An indented
        // glyph row is therefore refused by load_glyphs.
        lines.push_back({number, text});
    }
    return true;
}

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && is_blank(text[pos])) ++pos;
        const size_t start = pos;
        while (pos < text.size() && !is_blank(text[pos])) ++pos;
        if (pos > start) words.emplace_back(text.substr(start, pos - start));
    }
    return words;
}

bool read_settings(const std::string& path, std::map<std::string, std::string>& settings, std::string& error) {
    std::vector<ContentLine> lines;
    if (!read_content_lines(path, lines, error)) return false;
    for (const ContentLine& line : lines) {
        const size_t equals = line.text.find('=');
        const std::string key(trimmed(std::string_view(line.text).substr(0, equals)));
        // Without an '=' the key above is the whole line, since substr takes npos as a length.
        // This test has to come before equals + 1 is used.
        if (equals == std::string::npos || key.empty()) {
            error = content_error(path, line.number, "expected key = text");
            return false;
        }
        settings[key] = std::string(trimmed(std::string_view(line.text).substr(equals + 1)));
    }
    return true;
}

bool number_field(std::span<const std::string> words, std::string_view name, float& value) {
    const std::string* word = find_field(words, name);
    if (!word) return true;
    const char* start = word->c_str() + name.size() + 1;
    char* end = nullptr;
    const float parsed = std::strtof(start, &end);
    // vol= fails the first test and vol=0.3x the second; either way value stays as it was.
    if (end == start || *end != '\0') return false;
    value = parsed;
    return true;
}

std::string text_field(std::span<const std::string> words, std::string_view name, std::string_view fallback) {
    const std::string* word = find_field(words, name);
    return word ? word->substr(name.size() + 1) : std::string(fallback);
}
