// Any bytes as the menu resource file: what loads is built into menus in
// each of its languages, and every item's text is measured and drawn as the
// menu bar draws it.
#include <cstdint>
#include <string>
#include <vector>

#include "menu_resources.h"
#include "menus.h"
#include "ui_canvas.h"

namespace {

std::vector<uint32_t> g_pixels(64 * 16);

void walk(HMENU menu, int depth) {
    ui_canvas::Canvas canvas{g_pixels.data(), 64, 16, 64};
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[300];
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        ui_canvas::label_width(text);
        ui_canvas::mnemonic(text);
        canvas.label(-3, 2, text, ui_canvas::kText);
        GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (const HMENU popup = GetSubMenu(menu, i)) walk(popup, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetMenusForTests();
    std::vector<menu_resources::Menu> menus;
    std::string error;
    if (!menu_resources::parse(data, size, menus, error) || !SetMenuResources(data, size)) return 0;
    for (const menu_resources::Menu& m : menus) {
        const HMENU bar = LoadMenuLanguage(nullptr, m.name.c_str(), m.language);
        walk(bar, 0);
        CheckMenuItem(bar, 50003, MF_CHECKED);
        DestroyMenu(bar);
    }
    return 0;
}
