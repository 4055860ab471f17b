// Reading the shooter's content files: plain text where lines starting with
// '#' are comments and blank lines are skipped.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ContentLine {
    int number = 0;    // 1-based, for messages
    std::string text;  // without trailing blanks
};

// The meaningful lines of a file. False with a message when it cannot be read.
bool read_content_lines(const std::string& path, std::vector<ContentLine>& lines, std::string& error);

// "path:line: what" for error messages.
std::string content_error(const std::string& path, int line, std::string_view what);

// The words of a line, split at blanks.
std::vector<std::string> split_words(std::string_view text);

// "key = text" lines into a map (text trimmed, may hold blanks).
bool read_settings(const std::string& path, std::map<std::string, std::string>& settings, std::string& error);

// Number fields written as name=value among a line's words. A missing field
// keeps `value`; false for a field that is not a number.
bool number_field(std::span<const std::string> words, std::string_view name, float& value);
// The text of a name=value field, or `fallback`.
std::string text_field(std::span<const std::string> words, std::string_view name, std::string_view fallback);
