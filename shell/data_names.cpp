/*
 * Checks names character by character against a fixed set, with paths split at either separator
 * and each piece held to the same rule.
 */
#include "shell/data_names.h"

#include <cstring>

namespace {

bool allowed(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

// The component of `length` characters at `name`.
bool safe_component(const char* name, size_t length) {
    if (length == 0) return false;
    bool only_dots = true;
    for (size_t i = 0; i < length; ++i) {
        if (!allowed(name[i])) return false;
        if (name[i] != '.') only_dots = false;
    }
    // Longer runs of dots are refused too, while "a..b" passes.
    return !only_dots;
}

}  // namespace

bool is_safe_data_name(const char* name) { return name && safe_component(name, std::strlen(name)); }

bool is_safe_data_path(const char* path) {
    if (!path) return false;
    for (;;) {
        const size_t length = std::strcspn(path, "\\/");
        // A leading, doubled or trailing separator leaves an empty component, which fails.
        if (!safe_component(path, length)) return false;
        if (path[length] == '\0') return true;
        path += length + 1;
    }
}
