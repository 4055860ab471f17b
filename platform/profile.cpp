/*
 * Sets one key in an INI-style text file. The whole file is read and split into lines, place_entry
 * changes or adds the entry in memory, and the joined result replaces the file through an atomic
 * write. Other lines keep their text and order, but their endings are normalised.
 */
#include "profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "atomic_file.h"
#include "file_names.h"

namespace {

// A line break in an argument would split the entry and could add extra keys or sections.
bool has_line_break(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

// The result is a view into the caller's text, so it must not outlive it.
std::string_view trim_blanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Lines end at LF, with an optional CR before it; the last line may lack an
// ending. Anything else in a line (a lone CR, NULs) stays part of it.
std::vector<std::string> split_lines(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> lines;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        // The CR goes only when an LF follows: "a\r\nb\r" yields "a" and "b\r". An empty line has
        // no CR to look at.
        if (end > pos && end < text.size() && text[end - 1] == '\r') --end;
        lines.emplace_back(text.substr(pos, end - pos));
        pos = next;
    }
    return lines;
}

// True when `line` opens a section; `name` is then the text inside the brackets.
bool section_header(std::string_view line, std::string_view& name) {
    const std::string_view trimmed = trim_blanks(line);
    if (trimmed.empty() || trimmed[0] != '[') return false;
    const size_t close = trimmed.find(']');
    if (close == std::string_view::npos) return false;
    // Text after the bracket is ignored, so "[ Video ] x" names the section "Video".
    name = trim_blanks(trimmed.substr(1, close - 1));
    return true;
}

bool line_sets_key(std::string_view line, std::string_view key) {
    // The first '=' splits the line, so values may contain more of them; a line without one never
    // matches.
    const size_t equals = line.find('=');
    return equals != std::string_view::npos && equal_ignoring_ascii_case(trim_blanks(line.substr(0, equals)), key);
}

bool is_blank(std::string_view line) { return trim_blanks(line).empty(); }

// Puts `entry` (a "key=value" line) into `lines`: over the key's line, at the
// end of its section, or in a new section at the end.
void place_entry(std::vector<std::string>& lines, const char* section, std::string_view key, std::string entry) {
    const std::string_view wanted_section = trim_blanks(section);
    size_t header = lines.size();
    size_t section_end = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (!section_header(lines[i], name)) continue;
        // Tested before the name is compared, so the first matching section ends at the next
        // header, even one with the same name.
        if (header != lines.size()) {
            section_end = i;
            break;
        }
        if (equal_ignoring_ascii_case(name, wanted_section)) header = i;
    }
    if (header == lines.size()) {
        if (!lines.empty() && !is_blank(lines.back())) lines.emplace_back();
        lines.push_back(std::string("[") + section + "]");
        lines.push_back(std::move(entry));
        return;
    }
    size_t insert_at = header + 1;
    for (size_t i = header + 1; i < section_end; ++i) {
        if (line_sets_key(lines[i], key)) {
            lines[i] = std::move(entry);
            return;
        }
        // Tracks the last line with text, so blank lines before the next section stay below the
        // new entry. For "[A]", "x=1", "", "[B]" the entry goes in at index 2.
        if (!is_blank(lines[i])) insert_at = i + 1;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(entry));
}

}  // namespace

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file_name) {
    if (!section || !key || !value || !file_name || !*file_name) return FALSE;
    if (has_line_break(section) || has_line_break(key) || has_line_break(value)) return FALSE;
    const std::string_view wanted_key = trim_blanks(key);
    if (wanted_key.empty()) return FALSE;

    const std::string path = resolve_write_path(file_name);
    std::vector<uint8_t> old_bytes;
    struct stat state;
    // Only a missing file counts as empty. Any other failure stops here, since writing on would
    // replace existing settings with this single entry.
    if (::stat(path.c_str(), &state) == 0) {
        if (!read_whole_file(path, old_bytes, PROFILE_MAX_BYTES)) return FALSE;
    } else if (errno != ENOENT) {
        return FALSE;
    }

    std::vector<std::string> lines = split_lines(old_bytes);
    // The search uses the trimmed key, while the line written keeps the caller's own spacing and
    // spelling.
    place_entry(lines, section, wanted_key, std::string(key) + "=" + value);

    std::string text;
    for (const std::string& line : lines) {
        text += line;
        // Every line gets CR LF, including a last line that had no ending.
        text += "\r\n";
    }
    return write_file_atomically(path, text.data(), text.size()) ? TRUE : FALSE;
}
