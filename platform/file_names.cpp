/*
 * Turns a program's file name into a path that exists on a case-sensitive file system, and opens
 * it. The resolver walks the name one component at a time, looking each up in the folder resolved
 * so far and appending the spelling found there. Reading and writing share this walk and differ
 * only in whether the last component may be missing. The test for plain relative names looks at
 * the text alone, and opening a file does not run it, so the caller has to.
 */
#include "file_names.h"

#include <dirent.h>

#include <cstring>

#include "regular_file.h"

namespace {

char fold_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string with_slashes(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// Looks `component` up in `folder` ("" is the working directory) with one
// listing: an exact match wins at once; otherwise the byte-wise smallest of
// the entries equal to it without regard to case.
bool find_entry(const std::string& folder, std::string_view component, std::string& found) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool exact = false;
    bool folded = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view entry_name(entry->d_name);
        if (entry_name == component) {
            exact = true;
            break;
        }
        // string_view compares as unsigned bytes, which is the sorted order we want.
        if (equal_ignoring_ascii_case(entry_name, component) && (!folded || entry_name < std::string_view(found))) {
            // Copied because the view points into the directory entry, which the next readdir may
            // overwrite.
            found = entry_name;
            folded = true;
        }
    }
    closedir(dir);
    // A case-folded match met earlier may still be in `found`; the exact name replaces it.
    if (exact) found = component;
    return exact || folded;
}

std::string resolve(const std::string& name, bool last_may_be_new) {
    if (name.empty()) return {};
    const std::string slashed = with_slashes(name);
    std::string path;
    size_t pos = 0;
    if (slashed[0] == '/') {
        path = "/";
        pos = 1;
    }
    std::string entry;
    while (pos < slashed.size()) {
        size_t end = slashed.find('/', pos);
        if (end == std::string::npos) end = slashed.size();
        const std::string_view component = std::string_view(slashed).substr(pos, end - pos);
        const bool is_last = end == slashed.size();
        pos = end + 1;
        if (component.empty()) continue;  // "a//b" and a trailing separator
        if (component == "." || component == "..") {
            entry = component;
        } else if (!find_entry(path, component, entry)) {
            // Drops the part resolved so far: a missing folder gives back the whole name with only
            // its separators changed.
            if (!(is_last && last_may_be_new)) return slashed;
            entry = component;
        }
        // A separator after an empty path would make a relative name absolute; the root already
        // ends in one.
        if (!path.empty() && path.back() != '/') path += '/';
        path += entry;
    }
    return path;
}

}  // namespace

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold_ascii(a[i]) != fold_ascii(b[i])) return false;
    return true;
}

std::string resolve_read_path(const std::string& name) { return resolve(name, false); }

std::string resolve_write_path(const std::string& name) { return resolve(name, true); }

FILE* open_game_file(const std::string& name, const char* mode) {
    if (!mode || name.empty()) return nullptr;
    // "rb" resolves for reading, "r+b" for writing.
    const bool writes = std::strpbrk(mode, "wa+") != nullptr;
    const std::string path = writes ? resolve_write_path(name) : resolve_read_path(name);
    return fopen_regular_file(path.c_str(), mode);
}

bool is_plain_relative_name(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    const char first = fold_ascii(name[0]);
    if (name.size() >= 2 && first >= 'a' && first <= 'z' && name[1] == ':') return false;
    size_t pos = 0;
    while (pos <= name.size()) {
        size_t end = name.find_first_of("/\\", pos);
        if (end == std::string::npos) end = name.size();
        // Compares whole components, split at either separator: "a\..\b" is refused, while "a..b"
        // passes.
        if (std::string_view(name).substr(pos, end - pos) == "..") return false;
        pos = end + 1;
    }
    return true;
}
