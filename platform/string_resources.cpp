/*
 * Looks strings up by a linear scan of one shared table pointer, so until a table is set no id is
 * found.
 */
#include "string_resources.h"

#include <algorithm>
#include <cstring>

namespace {

const StringResource* g_strings = nullptr;  // the program's table; set by SetStringResources

}  // namespace

void SetStringResources(const StringResource* table) { g_strings = table; }

int LoadString(HINSTANCE, UINT id, char* buffer, int max) {
    if (!buffer || max <= 0) return 0;
    buffer[0] = '\0';
    for (const StringResource* s = g_strings; s && s->text; ++s) {
        if (s->id != id) continue;
        // With max 1 this is 0: the buffer stays empty and the result equals that for a missing
        // id.
        const size_t length = std::min(std::strlen(s->text), static_cast<size_t>(max - 1));
        std::memcpy(buffer, s->text, length);
        buffer[length] = '\0';
        return static_cast<int>(length);
    }
    return 0;
}
