/*
 * Shows modal message boxes and prepares their text. zq_message_box has zq_box_printable write an
 * escaped, length-limited copy into a local buffer, then leaves full screen, waits in MessageBoxA
 * and goes back to full screen only if it had left it.
 */
#include "engine/message_box.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/display.h"
#include "win_message_box.h"

s32 zq_message_box(const char* text, const char* title, u32 style) {
    char shown[ZQ_BOX_TEXT_SIZE];
    zq_box_printable(shown, sizeof shown, text ? text : "");
    const s32 left_fullscreen = zq_display_leave_fullscreen();
    const s32 result = MessageBoxA(zq_display_state.box_owner, shown, title, style | MB_SYSTEMMODAL);
    if (left_fullscreen) zq_display_return_fullscreen();
    return result;
}

void zq_box_printable(char* out, size_t size, const char* text) {
    static constexpr char kCut[] = "...";
    if (size == 0) return;
    std::string shown;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const bool plain = (*p >= 0x20 && *p < 0x7F) || *p == '\n' || *p == '\r' || *p == '\t';
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", *p);
        shown += plain ? std::string(1, static_cast<char>(*p)) : std::string(escaped);
    }
    if (shown.size() > size - 1) {
        // At size 320 a long text keeps 316 characters, followed by the three dots and the NUL; at
        // size 3 nothing is kept and two dots fit.
        const size_t kept = size - 1 > sizeof kCut - 1 ? size - 1 - (sizeof kCut - 1) : 0;
        shown = shown.substr(0, kept) + std::string(kCut).substr(0, size - 1 - kept);
    }
    std::memcpy(out, shown.c_str(), shown.size() + 1);
}
