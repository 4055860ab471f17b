/*
 * Fills the about dialog when it is created and closes it on OK or Cancel. About_Box_Proc hands
 * WM_INITDIALOG to init_dialog, which reads its lines from the texts file, some from [Application]
 * and the rest from the current language's section. The window caption and the memory line are
 * formats, so they pass through Format_One before they are shown.
 */
#include "shell/about_box.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "messages.h"
#include "shell/app_shell.h"

namespace {

constexpr s32 kLineSize = 81;  // 80 characters and a NUL

// Controls of the dialog.
enum : int {
    ID_TITLE = 101,
    ID_VERSION = 102,
    ID_LICENSE = 103,
    ID_COPYRIGHT1 = 104,
    ID_COPYRIGHT2 = 105,
    ID_RESERVED = 106,
    ID_MEMORY = 107,
};

// The length of the conversion at `p` (just past the '%'): flags, width,
// precision and length letters, then the conversion letter; 0 when none.
size_t conversion_length(const char* p) {
    // The p[n] test comes first because strchr also finds the terminating NUL, and the scan would
    // run past the end. For "-5ld" the loop stops at 'd' with n = 3, and the result is 4.
    size_t n = 0;
    while (p[n] && std::strchr("-+ #0123456789.hlLqjzt", p[n])) ++n;
    return p[n] && std::isalpha(static_cast<unsigned char>(p[n])) ? n + 1 : 0;
}

void set_line(HWND dialog, int id, const char* section, const char* key) {
    char text[kLineSize];
    zq_io_strfile_get(section, key, text, kLineSize, SHELL_TEXTS_FILE);
    SetDlgItemText(dialog, id, text);
}

void init_dialog(HWND dialog) {
    char section[32];
    std::snprintf(section, sizeof section, "AboutBox_%s", Current_Language_Code());

    char title[kLineSize];
    zq_io_strfile_get("Application", "Title", title, kLineSize, SHELL_TEXTS_FILE);
    SetDlgItemText(dialog, ID_TITLE, title);
    // A format of 80 characters gives up at least two for its conversion, so with an 80-character
    // title the result needs at most 159 of the 162 bytes.
    char format[kLineSize], text[2 * kLineSize];
    zq_io_strfile_get(section, "Title", format, kLineSize, SHELL_TEXTS_FILE);
    Format_One(format, title, text, sizeof text);
    SetWindowText(dialog, text);

    set_line(dialog, ID_VERSION, "Application", "Version");
    char memory[16];
    std::snprintf(memory, sizeof memory, "%d", static_cast<int>(zq_mem_total()));
    zq_io_strfile_get(section, "Memory", format, kLineSize, SHELL_TEXTS_FILE);
    Format_One(format, memory, text, sizeof text);
    SetDlgItemText(dialog, ID_MEMORY, text);

    set_line(dialog, ID_COPYRIGHT1, section, "Copyright1");
    set_line(dialog, ID_COPYRIGHT2, section, "Copyright2");
    set_line(dialog, ID_RESERVED, section, "Reserved");
    set_line(dialog, ID_LICENSE, section, "License");
}

}  // namespace

void Format_One(const char* format, const char* value, char* out, s32 size) {
    if (size <= 0) return;
    std::string result;
    bool substituted = false;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            result += *p;
        } else if (p[1] == '%') {
            result += '%';
            ++p;
        } else if (const size_t n = conversion_length(p + 1); n && !substituted) {
            result += value;
            substituted = true;
            // Moves to the conversion's last character, which the loop's ++p then leaves: "%d KB"
            // with "640" gives "640 KB".
            p += n;
        } else {
            // A second conversion keeps its '%' here, and its letters follow as plain text.
            result += '%';
        }
    }
    std::snprintf(out, static_cast<size_t>(size), "%s", result.c_str());
}

INT_PTR About_Box_Proc(HWND dialog, UINT msg, WPARAM wparam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        // The layer centres the panel over the main window itself.
        init_dialog(dialog);
        return 1;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, 1);
            return 1;
        }
        return 0;
    default: return 0;
    }
}
