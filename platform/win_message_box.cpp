/*
 * Shows a text in the host's message box, with the icon the style's icon field selects, and
 * answers IDOK whatever buttons the style asks for.
 */
#include "win_message_box.h"

#include "host.h"

namespace {

host::BoxIcon icon_of_style(UINT style) {
    // MB_ICONERROR and MB_ICONWARNING equal labels below, so adding them as cases would not
    // compile.
    switch (style & 0xF0) {
    case MB_ICONHAND:
        return host::BoxIcon::Error;
    case MB_ICONEXCLAMATION:
        return host::BoxIcon::Warning;
    case MB_ICONINFORMATION:
        return host::BoxIcon::Information;
    default:
        return host::BoxIcon::None;
    }
}

}  // namespace

int MessageBoxA(HWND, const char* text, const char* caption, UINT style) {
    host::get().message_box(caption ? caption : "Error", text ? text : "", icon_of_style(style));
    return IDOK;
}
