// A small menu resource for the menu tests, made with the project's writer:
// "TESTMENU" in English and French, each a Game popup (a Language popup,
// then a command), a Display popup (two commands, a greyed one, a checked
// one, a separator, a Resolution popup) and a Help popup.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_resource_writer.h"
#include "menus.h"
#include "messages.h"

namespace menu_fixture {

using menu_resources::Item;
using menu_resources::Kind;

constexpr const char* kName = "TESTMENU";
constexpr UINT kLanguageFirst = 300, kBack = 40004, kLowRes = 50001, kToggle = 50003, kColors = 50004,
               kDefaultSize = 50005, kMode640 = 50101, kHelpTopics = 41001, kAbout = 41002;

inline Item command(uint16_t id, const std::string& text, uint8_t state = 0) {
    return Item{Kind::String, state, id, text, {}};
}
inline Item separator() { return Item{Kind::Separator, 0, 0, {}, {}}; }
inline Item popup(const std::string& text, std::vector<Item> items) {
    return Item{Kind::Popup, 0, 0, text, std::move(items)};
}

inline menu_resources::Menu bar(uint16_t language, bool french) {
    return menu_resources::Menu{
        kName, language,
        {popup(french ? "&Jeu" : "&Game",
               {popup(french ? "&Langue" : "&Language",
                      {command(kLanguageFirst, "English"), command(kLanguageFirst + 1, "Fran\xE7" "ais")}),
                command(kBack, french ? "&Retour au jeu" : "&Back to Game")}),
         popup(french ? "&Affichage" : "&Display",
               {command(kLowRes, french ? "&Basse r\xE9solution" : "&Low Resolution"),
                command(kToggle, french ? "&Plein \xE9" "cran\tF4" : "&Fullscreen\tF4"),
                command(kColors, "256 &Colors (Faster)", MF_GRAYED),
                command(kDefaultSize, "Default &Size", MF_CHECKED), separator(),
                popup(french ? "&R\xE9solution" : "&Resolution", {command(kMode640, "640x480")})}),
         popup(french ? "A&ide" : "&Help",
               {command(kHelpTopics, french ? "&Rubriques\tF1" : "&Help Topics\tF1"), command(kAbout, "&About")})}};
}

inline std::vector<menu_resources::Menu> menus() { return {bar(LANG_ENGLISH_US, false), bar(LANG_FRENCH, true)}; }

inline std::vector<uint8_t> bytes(const std::vector<menu_resources::Menu>& m = menus()) {
    ByteWriter out;
    std::string error;
    EXPECT_TRUE(build_menu_resource(m, out, error)) << error;
    return out.data();
}

inline void install() {
    const std::vector<uint8_t> b = bytes();
    std::string error;
    ASSERT_TRUE(SetMenuResources(b.data(), b.size(), &error)) << error;
}

// A window of class `name` whose strip holds the fixture's English menus,
// made and shown; `proc` is its procedure.
inline void open_window(const char* name, WNDPROC proc, int width, int height, HWND& hwnd) {
    install();
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.lpszMenuName = kName;
    ASSERT_NE(RegisterClass(&wc), 0);
    hwnd = CreateWindowEx(0, name, name, WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr, nullptr, nullptr,
                          nullptr);
    ASSERT_TRUE(IsWindow(hwnd));
    ShowWindow(hwnd, SW_SHOW);
    ASSERT_TRUE(SetMenu(hwnd, LoadMenuLanguage(nullptr, kName, LANG_ENGLISH_US)));
}

}  // namespace menu_fixture
