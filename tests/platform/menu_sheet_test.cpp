// What the layer draws over the 3D games' windows, from the games' own
// generated menus and help files, in English, French and Spanish, over 320 x
// 200 and 640 x 480 client areas: the Game menu with its Language submenu,
// the Display menu with its Resolution submenu, the Help menu, and the help
// panel at the KEYS table. The pictures are kept beside the test programs
// for a person to look at:
//   platform_menus_320.png, platform_menus_640.png
//       a row per game and language; the four drawings across
// Beside them, the check that each drawing is there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "help_panel.h"
#include "host_headless.h"
#include "image_dump.h"
#include "keymap.h"
#include "menu_bar.h"
#include "menus.h"
#include "messages.h"
#include "platform/scratch_dir.h"
#include "test_paths.h"
#include "ui_canvas.h"
#include "ui_layer.h"

namespace {

struct Game {
    const char* folder;
    const char* menu;
    const char* help;
};
const Game kGames[] = {{"mazegame", "ZQMAZRUN", "MAZEGAME.HLP"}, {"spacegame", "ZQSPACE", "SPACEGAME.HLP"}};
const WORD kLanguages[] = {LANG_ENGLISH_US, LANG_FRENCH, LANG_SPANISH};
constexpr int kDrawings = 4;  // Game, Display, Help, the help panel
constexpr uint32_t kPicture = 0x304860;

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A help file from its KEYS table on, under the file's title: the table
// then shows first.
std::string from_keys_table(const std::vector<uint8_t>& help) {
    const std::string text(help.begin(), help.end());
    const size_t title_end = text.find('\n'), keys = text.find("\nKEYS");
    if (title_end == std::string::npos || keys == std::string::npos) return {};
    return text.substr(0, title_end + 1) + text.substr(keys + 1);
}

class MenuSheet : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        ASSERT_NE(getcwd(home_, sizeof home_), nullptr);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(home_), 0);
        ResetMessagesForTests();
        ResetMenusForTests();
        ui_layer::reset_for_tests();
        host::set_for_tests(nullptr);
    }

    void press(const char* name) {
        const host::KeyEntry* k = host::key_by_name(name);
        ASSERT_NE(k, nullptr) << name;
        for (const host::EventType type : {host::EventType::KeyDown, host::EventType::KeyUp}) {
            host::Event e;
            e.type = type;
            e.key = {k->vk, k->scan, false, false};
            host_.push_event(e);
        }
    }
    void keys(const std::vector<const char*>& names) {
        for (const char* n : names) press(n);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }

    // The game's menu bar in `language`, its placeholders filled as the
    // engine fills them, on a window with a client area width x height.
    HWND open_window(const Game& game, WORD language, int width, int height) {
        ResetMessagesForTests();
        ResetMenusForTests();
        ui_layer::reset_for_tests();
        const std::vector<uint8_t> res = read_file(TestDataDir() + "/" + game.folder + "/" + kMenuResourceFile);
        std::string error;
        EXPECT_TRUE(SetMenuResources(res.data(), res.size(), &error)) << error;
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "MenuSheet";
        wc.lpszMenuName = game.menu;  // a window made with a menu has the strip
        EXPECT_NE(RegisterClass(&wc), 0);
        const HWND hwnd = CreateWindowEx(0, "MenuSheet", "Sheet", WS_OVERLAPPEDWINDOW, 0, 0, width + 8, height + 46,
                                         nullptr, nullptr, nullptr, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        const HMENU bar = LoadMenuLanguage(nullptr, game.menu, language);
        EXPECT_NE(bar, nullptr);
        fill_placeholders(bar, language);
        SetMenu(hwnd, bar);
        RECT client{};
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, width);
        EXPECT_EQ(client.bottom, height);
        picture_.assign(static_cast<size_t>(width) * height, kPicture);
        for (int y = 0; y < height; y += 16)  // a grid, to see what covers what
            std::fill_n(picture_.begin() + static_cast<ptrdiff_t>(y) * width, width, 0x6080A0u);
        ui_layer::present(HostWindowOf(hwnd), host::xrgb32_frame(picture_.data(), width, height), false);
        return hwnd;
    }

    static void fill_placeholders(HMENU bar, WORD language) {
        const HMENU languages = GetSubMenu(GetSubMenu(bar, 0), 0);
        DeleteMenu(languages, 0, MF_BYPOSITION);
        const char* const names[] = {"English", "Fran\xE7" "ais", "Espa\xF1ol"};
        for (int i = 0; i < 3; ++i)
            AppendMenu(languages, MF_STRING | (kLanguages[i] == language ? MF_CHECKED : MF_UNCHECKED), 50300 + i, names[i]);
        const HMENU modes = GetSubMenu(GetSubMenu(bar, 1), 7);
        DeleteMenu(modes, 0, MF_BYPOSITION);
        AppendMenu(modes, MF_STRING | MF_GRAYED, 50100, "320x200");
        AppendMenu(modes, MF_STRING, 50101, "640x480");
        AppendMenu(modes, MF_STRING, 50102, "800x600");
        AppendMenu(modes, MF_STRING, 50103, "1024x768");
        AppendMenu(modes, MF_SEPARATOR, 0, nullptr);
        AppendMenu(modes, MF_STRING | MF_CHECKED, 50006, "1280x1024 (Default)");
    }

    std::vector<uint32_t> shown(HWND hwnd, int width, int height) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(host_.read_back(HostWindowOf(hwnd), pixels, w, h));
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height + kMenuBarHeight);
        return pixels;
    }

    // Draws the four pictures of each game and language at one size into a
    // sheet, a row each; checks each drawing on the way.
    void sheet(int width, int height, const std::string& name) {
        const int cell_h = height + kMenuBarHeight, rows = static_cast<int>(std::size(kGames) * std::size(kLanguages));
        const int sheet_w = kDrawings * (width + 4), sheet_h = rows * (cell_h + 4);
        std::vector<uint32_t> out(static_cast<size_t>(sheet_w) * sheet_h, 0xFFFFFF);
        int row = 0;
        for (const Game& game : kGames) {
            ScratchDir dir;
            std::ofstream(dir.file(game.help), std::ios::binary)
                << from_keys_table(read_file(TestDataDir() + "/" + game.folder + "/" + game.help));
            for (const WORD language : kLanguages) {
                SCOPED_TRACE(std::string(game.folder) + " " + std::to_string(language));
                const HWND hwnd = open_window(game, language, width, height);
                std::vector<std::vector<uint32_t>> drawings;
                // Game and its Language submenu; Display and its Resolution
                // submenu (its last item); Help.
                for (const auto& walk : {std::vector<const char*>{"F10", "Down", "Right"},
                                         std::vector<const char*>{"F10", "Right", "Down", "Up", "Right"},
                                         std::vector<const char*>{"F10", "Left", "Down"}}) {
                    keys(walk);
                    EXPECT_TRUE(menu_bar::is_open(hwnd));
                    drawings.push_back(shown(hwnd, width, height));
                    keys({"Escape", "Escape"});
                    EXPECT_FALSE(menu_bar::is_open(hwnd));
                }
                ASSERT_EQ(chdir(dir.path().c_str()), 0);
                EXPECT_TRUE(WinHelp(hwnd, game.help, HELP_CONTEXT, 0));
                ASSERT_EQ(chdir(home_), 0);
                EXPECT_TRUE(help_panel::is_open(hwnd));
                drawings.push_back(shown(hwnd, width, height));
                for (int k = 0; k < kDrawings; ++k) {
                    const std::vector<uint32_t>& d = drawings[static_cast<size_t>(k)];
                    if (d.size() != static_cast<size_t>(width) * cell_h) continue;
                    const int faces = static_cast<int>(std::count(d.begin(), d.end(), ui_canvas::kFace));
                    EXPECT_GT(faces, width * kMenuBarHeight) << "drawing " << k;
                    for (int y = 0; y < cell_h; ++y)
                        std::copy_n(d.begin() + static_cast<ptrdiff_t>(y) * width, width,
                                    out.begin() + static_cast<ptrdiff_t>(row * (cell_h + 4) + y) * sheet_w +
                                        k * (width + 4));
                }
                ++row;
            }
        }
        const std::string folder = TestBinDir();
        if (!folder.empty()) {
            EXPECT_TRUE(host::write_image_file(folder + "/" + name, out.data(), sheet_w, sheet_h));
        }
    }

    host::HeadlessHost host_{""};
    std::vector<uint32_t> picture_;
    char home_[4096] = {};
};

TEST_F(MenuSheet, MenusAndHelpOverSmallAndLargeWindows) {
    sheet(320, 200, "platform_menus_320.png");
    sheet(640, 480, "platform_menus_640.png");
}

}  // namespace
