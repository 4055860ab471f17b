// The drawn menu bar worked through the headless host: host events pumped
// into messages, the messages the window procedure sees, and the pictures
// the host is shown.
#include "menu_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host_headless.h"
#include "input_state.h"
#include "keymap.h"
#include "menu_fixture.h"
#include "messages.h"
#include "ui_canvas.h"
#include "ui_layer.h"

namespace {

namespace mf = menu_fixture;

constexpr uint32_t kPicture = 0x205080;

struct Seen {
    UINT msg;
    WPARAM wparam;
    LPARAM lparam;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> g_seen;

LRESULT log_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_ENTERMENULOOP || msg == WM_EXITMENULOOP || msg == WM_COMMAND || msg == WM_LBUTTONDOWN ||
        msg == WM_SYSKEYUP)
        g_seen.push_back({msg, msg == WM_LBUTTONDOWN ? 0 : wparam, msg == WM_LBUTTONDOWN ? lparam : 0});
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

const Seen kEnter{WM_ENTERMENULOOP, 0, 0};
const Seen kExit{WM_EXITMENULOOP, 0, 0};
Seen command(UINT id) { return {WM_COMMAND, id, 0}; }

// Where the fixture's items are drawn: strip items are their label plus 6
// pixels each side from x 2; menu items are 17 rows below a 3-pixel edge.
constexpr int kDisplayX = 60, kStripY = 8;
constexpr int display_item_y(int index) { return kMenuBarHeight + 3 + 17 * index + 8; }

class MenuBar : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        ResetMenusForTests();
        ui_layer::reset_for_tests();
        g_seen.clear();
        ASSERT_NO_FATAL_FAILURE(mf::open_window("MenuBarTest", log_proc, 408, 346, hwnd_));
        RECT client{};
        GetClientRect(hwnd_, &client);
        width_ = client.right;
        height_ = client.bottom;
        present(false);
        drain();
        g_seen.clear();
    }
    void TearDown() override {
        ResetMessagesForTests();
        ResetMenusForTests();
        ui_layer::reset_for_tests();
        host::set_for_tests(nullptr);
    }

    // What the display adapter does with a frame of one colour.
    void present(bool fullscreen) {
        picture_.assign(static_cast<size_t>(width_) * height_, kPicture);
        const host::Frame f = host::xrgb32_frame(picture_.data(), width_, height_);
        ui_layer::present(HostWindowOf(hwnd_), f, fullscreen);
    }

    void key(const char* name, bool down) {
        const host::KeyEntry* k = host::key_by_name(name);
        ASSERT_NE(k, nullptr) << name;
        host::Event e;
        e.type = down ? host::EventType::KeyDown : host::EventType::KeyUp;
        if (k->vk == VK_MENU) alt_ = down;
        e.key = {k->vk, k->scan, false, alt_};
        host_.push_event(e);
    }
    void press(const char* name) {
        key(name, true);
        key(name, false);
    }
    void mouse(host::EventType type, int x, int y) {
        host::Event e;
        e.type = type;
        e.mouse.x = x;
        e.mouse.y = y;
        e.mouse.button = host::ButtonLeft;
        host_.push_event(e);
    }
    void click(int x, int y) {
        mouse(host::EventType::MouseDown, x, y);
        mouse(host::EventType::MouseUp, x, y);
    }

    std::vector<Seen> drain() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        return g_seen;
    }

    // What the window shows now, width_ x (the strip and height_) pixels.
    std::vector<uint32_t> frame() {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(host_.read_back(HostWindowOf(hwnd_), pixels, w, h));
        EXPECT_EQ(w, width_);
        return pixels;
    }

    // A client area `width` wide, with a picture of its size shown.
    void narrow_to(int width) {
        RECT outer{};
        GetWindowRect(hwnd_, &outer);
        ASSERT_TRUE(SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left - (width_ - width),
                                 outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER));
        RECT client{};
        GetClientRect(hwnd_, &client);
        ASSERT_EQ(client.right, width);
        width_ = width;
        present(false);
        drain();
    }

    uint32_t shown(int x, int y) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(host_.read_back(HostWindowOf(hwnd_), pixels, w, h));
        return x < w && y < h ? pixels[static_cast<size_t>(y) * w + x] : 0xDEADBEEF;
    }
    // Pixels of the colour in a row span.
    int count(int y, int x0, int x1, uint32_t colour) {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += shown(x, y) == colour;
        return n;
    }

    host::HeadlessHost host_{""};
    HWND hwnd_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> picture_;
    bool alt_ = false;  // an Alt key is held in the events pushed
};

struct KeyCase {
    const char* name;
    std::vector<const char*> keys;  // pressed and released in turn; "+Alt"/"-Alt" alone
    std::vector<Seen> messages;
};

TEST_F(MenuBar, KeysOpenWalkAndChoose) {
    const KeyCase cases[] = {
        {"F10, down into Game, into Language, choose", {"F10", "Down", "Return", "Return"},
         {kEnter, kExit, command(mf::kLanguageFirst)}},
        {"F10, right to Display, second item", {"F10", "Right", "Down", "Down", "Return"},
         {kEnter, kExit, command(mf::kToggle)}},
        {"F10 then Esc closes without a choice", {"F10", "Escape"}, {kEnter, kExit}},
        {"Alt alone, then mnemonics", {"+Alt", "-Alt", "D", "S"}, {kEnter, kExit, command(mf::kDefaultSize)}},
        {"a greyed item's mnemonic does nothing", {"F10", "D", "C", "Escape"}, {kEnter, kExit}},
        {"left from the first item wraps to Help", {"F10", "Left", "Down", "Return"},
         {kEnter, kExit, command(mf::kHelpTopics)}},
        {"into a submenu by its mnemonic", {"F10", "D", "R", "Return"}, {kEnter, kExit, command(mf::kMode640)}},
        {"Esc leaves the submenu, then the menu", {"F10", "D", "R", "Escape", "Escape"}, {kEnter, kExit}},
        {"Esc in the submenu keeps the menu open", {"F10", "D", "R", "Escape", "Down", "Return"},
         {kEnter, kExit, command(mf::kLowRes)}},
        {"Alt+Enter is not a menu", {"+Alt", "Return", "-Alt"}, {{WM_SYSKEYUP, VK_RETURN, 0}}},
        {"the arrows pass over a separator", {"F10", "D", "Up", "Up", "Return"},
         {kEnter, kExit, command(mf::kDefaultSize)}},
        {"the arrows pass over a greyed item", {"F10", "D", "Down", "Down", "Return"},
         {kEnter, kExit, command(mf::kDefaultSize)}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_seen.clear();
        for (const char* k : c.keys) {
            if (std::string(k) == "+Alt") key("LAlt", true);
            else if (std::string(k) == "-Alt") key("LAlt", false);
            else press(k);
        }
        std::vector<Seen> seen = drain();
        std::erase_if(seen, [](const Seen& s) { return s.msg == WM_SYSKEYUP && s.wparam == VK_MENU; });
        EXPECT_EQ(seen, c.messages);
        EXPECT_FALSE(menu_bar::is_open(hwnd_));
    }
}

TEST_F(MenuBar, ClicksOpenChooseAndClose) {
    click(kDisplayX, kStripY);
    EXPECT_EQ(drain(), (std::vector<Seen>{kEnter}));
    EXPECT_TRUE(menu_bar::is_open(hwnd_));
    click(kDisplayX, display_item_y(2));  // greyed: the menu stays open
    EXPECT_EQ(drain(), (std::vector<Seen>{kEnter}));
    click(kDisplayX, display_item_y(1));
    EXPECT_EQ(drain(), (std::vector<Seen>{kEnter, kExit, command(mf::kToggle)}));

    g_seen.clear();
    click(kDisplayX, kStripY);
    click(kDisplayX, kStripY);  // the open item again closes it
    EXPECT_EQ(drain(), (std::vector<Seen>{kEnter, kExit}));

    g_seen.clear();
    click(kDisplayX, kStripY);
    click(300, 200);  // outside: closes, and the click stays the menu's
    EXPECT_EQ(drain(), (std::vector<Seen>{kEnter, kExit}));
}

TEST_F(MenuBar, ClientClicksArriveBelowTheStripAndStripClicksDoNot) {
    mouse(host::EventType::MouseDown, 10, kMenuBarHeight + 30);
    mouse(host::EventType::MouseDown, 300, kStripY);  // the strip past its items
    EXPECT_EQ(drain(), (std::vector<Seen>{{WM_LBUTTONDOWN, 0, MAKELPARAM(10, 30)}}));
}

TEST_F(MenuBar, TheStripIsDrawnAboveThePictureAndMenusOverIt) {
    EXPECT_EQ(shown(0, 0), ui_canvas::kFace);
    EXPECT_GT(count(kStripY, 0, 150, ui_canvas::kText), 20);  // the labels
    EXPECT_EQ(shown(0, kMenuBarHeight), kPicture);
    EXPECT_EQ(shown(width_ - 1, kMenuBarHeight + height_ - 1), kPicture);

    click(kDisplayX, kStripY);
    drain();
    EXPECT_GT(count(kStripY, 42, 103, ui_canvas::kSelection), 20);  // Display lit
    const int row = display_item_y(0);
    EXPECT_GT(count(row, 45, 150, ui_canvas::kText), 10);          // its menu over the picture
    EXPECT_GT(count(display_item_y(2), 45, 200, ui_canvas::kShadow), 10);  // the greyed item

    present(false);  // the program shows a new picture: the menu stays over it
    EXPECT_GT(count(row, 45, 150, ui_canvas::kText), 10);
    press("Escape");
    drain();
    EXPECT_EQ(count(row, 0, width_, kPicture), width_);  // the picture comes back whole
    EXPECT_EQ(count(kStripY, 42, 103, ui_canvas::kSelection), 0);
}

// A separator is a thin sunken line a few rows high between its items.
TEST_F(MenuBar, SeparatorsAreThinLines) {
    click(kDisplayX, kStripY);
    drain();
    const int separator_top = display_item_y(4) - 8, resolution_top = separator_top + 8;
    EXPECT_GT(count(separator_top + 3, 45, 150, ui_canvas::kShadow), 100);  // the line
    EXPECT_GT(count(separator_top + 4, 45, 150, ui_canvas::kLight), 100);
    for (const int gap_row : {separator_top, separator_top + 6})
        EXPECT_GT(count(gap_row, 45, 150, ui_canvas::kFace), 100);
    int label = 0;  // "Resolution" right below it
    for (int y = resolution_top; y < resolution_top + 17; ++y) label += count(y, 45, 150, ui_canvas::kText);
    EXPECT_GT(label, 40);
}

// The Resolution submenu opened by the pointer over its parent item: to
// the right of the parent's box where it fits, else to its left, and where
// neither fits (a 320-pixel window) against the picture's edge; in every
// case the parent item's label stays readable.
TEST_F(MenuBar, ASubmenuOpensBesideItsParentAndLeavesItsLabelUncovered) {
    // A bar whose Display menu lies right of a wide first item.
    const HMENU right_bar = CreateMenu(), display = CreatePopupMenu(), modes = CreatePopupMenu();
    AppendMenu(modes, MF_STRING, mf::kMode640, "640x480");
    AppendMenu(display, MF_STRING, mf::kToggle, "&Fullscreen");
    AppendMenu(display, MF_POPUP, reinterpret_cast<UINT_PTR>(modes), "&Resolution");
    AppendMenu(right_bar, MF_STRING, mf::kBack, "&A first item as wide as can be");
    AppendMenu(right_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(display), "&Display");
    const HMENU fixture_bar = GetMenu(hwnd_);
    enum class Side { Right, Left, Edge };
    struct Case {
        const char* name;
        HMENU bar;
        int width;
        Side side;
    };
    for (const Case& c : {Case{"room on the right", fixture_bar, 400, Side::Right},
                          Case{"room on the left", right_bar, 400, Side::Left},
                          Case{"room on neither side", fixture_bar, 320, Side::Edge}}) {
        SCOPED_TRACE(c.name);
        SetMenu(hwnd_, c.bar);
        ASSERT_NO_FATAL_FAILURE(narrow_to(c.width));
        // The parent item lit, its submenu not yet open.
        for (const char* k : {"F10", "D", "Up"}) press(k);
        drain();
        const std::vector<uint32_t> before = frame();
        const auto at = [&](const std::vector<uint32_t>& f, int x, int y) { return f[static_cast<size_t>(y) * width_ + x]; };
        int top = kMenuBarHeight;
        while (top < kMenuBarHeight + height_ &&
               std::count(before.begin() + top * width_, before.begin() + (top + 1) * width_, ui_canvas::kSelection) == 0)
            ++top;
        const int row = top + 8;
        int lit_left = 0, lit_right = width_ - 1;
        while (lit_left < width_ && at(before, lit_left, row) != ui_canvas::kSelection) ++lit_left;
        while (lit_right > 0 && at(before, lit_right, row) != ui_canvas::kSelection) --lit_right;
        ASSERT_LT(lit_left, lit_right);

        mouse(host::EventType::MouseMotion, lit_left + 4, row);
        drain();
        const std::vector<uint32_t> after = frame();
        int sub_left = width_, sub_right = -1;
        for (int x = 0; x < width_; ++x)
            if (at(after, x, row) != at(before, x, row)) sub_left = std::min(sub_left, x), sub_right = x;
        ASSERT_LE(sub_left, sub_right) << "no submenu";
        int label = 0, covered = 0;  // the label's ink, left of the submenu arrow's 16 columns
        for (int y = top; y < top + 17; ++y)
            for (int x = lit_left; x <= lit_right - 16; ++x)
                if (at(before, x, y) == ui_canvas::kSelectionText) {
                    ++label;
                    covered += at(after, x, y) != ui_canvas::kSelectionText;
                }
        EXPECT_GT(label, 40);
        EXPECT_EQ(covered, 0);
        switch (c.side) {
        case Side::Right: EXPECT_GE(sub_left, lit_right - 3); break;
        case Side::Left: EXPECT_LE(sub_right, lit_left + 3); break;
        case Side::Edge: EXPECT_EQ(sub_right, width_ - 1); break;
        }
        press("Escape");
        press("Escape");
        drain();
        ASSERT_FALSE(menu_bar::is_open(hwnd_));
    }
    SetMenu(hwnd_, fixture_bar);
    DestroyMenu(right_bar);
}

TEST_F(MenuBar, FullScreenShowsTheMenuOnlyWhileOpen) {
    present(true);
    EXPECT_EQ(shown(0, 0), kPicture);
    press("F10");
    EXPECT_EQ(drain(), (std::vector<Seen>{kEnter}));
    EXPECT_EQ(shown(width_ - 1, 0), ui_canvas::kFace);
    press("Escape");
    drain();
    EXPECT_EQ(count(0, 0, width_, kPicture), width_);
    // A click on the top rows opens it too, and the click is the menu's.
    g_seen.clear();
    click(kDisplayX, 4);
    EXPECT_EQ(drain(), (std::vector<Seen>{kEnter}));
    EXPECT_TRUE(menu_bar::is_open(hwnd_));
}

TEST_F(MenuBar, AKeyLetGoWhileTheMenuIsOpenIsNotHeldAfter) {
    key("Left", true);
    press("F10");
    key("Left", false);
    press("Escape");
    drain();
    EXPECT_FALSE(input_state::key_down(host::key_by_name("Left")->scan));
}

// A press on the strip, or F10, is the menus' and no button or key of the
// program's devices (a game would take the click for its fire button); a
// press in the client area is both.
TEST_F(MenuBar, PressesTheMenusTakeDoNotReachTheDevices) {
    mouse(host::EventType::MouseDown, kDisplayX, kStripY);
    drain();
    EXPECT_TRUE(menu_bar::is_open(hwnd_));
    EXPECT_EQ(input_state::mouse_buttons(), 0);
    mouse(host::EventType::MouseUp, kDisplayX, kStripY);
    press("Escape");
    key("F10", true);
    drain();
    EXPECT_TRUE(menu_bar::is_open(hwnd_));
    EXPECT_FALSE(input_state::key_down(host::key_by_name("F10")->scan));
    press("Escape");
    mouse(host::EventType::MouseDown, 10, kMenuBarHeight + 30);
    drain();
    EXPECT_EQ(input_state::mouse_buttons(), 1);
}

TEST_F(MenuBar, LosingTheFocusClosesTheMenu) {
    press("F10");
    host::Event e;
    e.type = host::EventType::FocusLost;
    host_.push_event(e);
    const std::vector<Seen> seen = drain();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1], kExit);
    EXPECT_FALSE(menu_bar::is_open(hwnd_));
}

TEST_F(MenuBar, ChoosingForTestsSendsWhatAPlayersChoiceSends) {
    EXPECT_TRUE(plat_menu_choose(mf::kMode640));
    EXPECT_EQ(drain(), (std::vector<Seen>{kEnter, kExit, command(mf::kMode640)}));
    g_seen.clear();
    EXPECT_FALSE(plat_menu_choose(mf::kColors));  // greyed
    EXPECT_FALSE(plat_menu_choose(4242));
    EXPECT_TRUE(drain().empty());
}

}  // namespace
