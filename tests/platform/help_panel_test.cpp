#include "help_panel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <fstream>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "panel_fixture.h"
#include "platform/scratch_dir.h"
#include "ui_canvas.h"

namespace {

using panel_fixture::Seen;

class HelpPanel : public panel_fixture::Window {
protected:
    void SetUp() override {
        Window::SetUp();
        panel_fixture::g_kept = {WM_ACTIVATE, WM_LBUTTONDOWN};
        ASSERT_NE(getcwd(home_, sizeof home_), nullptr);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        // A title, 60 numbered lines, and one paragraph far wider than the panel.
        std::ofstream help(dir_.file("game.hlp"), std::ios::binary);
        help << "Test Help\r\n";
        for (int i = 1; i <= 60; ++i) help << "Line " << i << "\r\n";
        for (int i = 0; i < 40; ++i) help << "word" << i << ' ';
        help << "\r\n";
    }
    void TearDown() override {
        ASSERT_EQ(chdir(home_), 0);
        Window::TearDown();
    }

    ScratchDir dir_;
    char home_[4096] = {};
    std::error_code ignored_;
};

TEST_F(HelpPanel, NamesOutsideTheFolderTakeTheFailurePath) {
    EXPECT_FALSE(WinHelp(hwnd_, "../game.hlp", HELP_CONTEXT, 110));
    EXPECT_FALSE(WinHelp(hwnd_, "/etc/passwd", HELP_CONTEXT, 110));
    EXPECT_FALSE(WinHelp(hwnd_, nullptr, HELP_CONTEXT, 110));
    EXPECT_FALSE(WinHelp(hwnd_, "game.hlp", 0x0100, 0));  // not an open command
    EXPECT_FALSE(help_panel::is_open(hwnd_));
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(count(kMenuBarHeight + 100, 0, kWidth, kPicture), kWidth);
}

void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A help file that cannot be shown opens the panel saying so, and why, with
// one line on stderr naming the file: F1 never does nothing, the keys that
// follow are the panel's and not the program's, and Esc closes it as any
// help.
TEST_F(HelpPanel, AFileThatCannotBeShownSaysSoInThePanel) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}, "No such file or directory"},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }, "Is a directory"},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "the name is not a regular file"},
        {"over a megabyte", [](const std::string& path) { put(path, std::string((1 << 20) + 1, 'a')); },
         "it is larger than 1048576 bytes"},
        {"empty", [](const std::string& path) { put(path, ""); }, "it holds no text"},
        {"a title and blanks", [](const std::string& path) { put(path, "Help\r\n   \r\n\t\r\n"); },
         "it holds no text"},
        {"a language copy without text",
         [](const std::string& path) { put(path, "#language 0x0409\r\nHelp\r\n#language 0x040C\r\nAide\r\n"); },
         "it holds no text"},
        {"random bytes",
         [](const std::string& path) {
             std::string bytes(4000, '\0');
             uint32_t state = 1;
             for (char& b : bytes) b = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
             put(path, bytes);
         },
         "it is not text"},
        {"unreadable",
         [](const std::string& path) {
             put(path, "Help\r\nText\r\n");
             ::chmod(path.c_str(), 0);
         },
         "Permission denied"},
    };
    panel_fixture::g_kept = {WM_ACTIVATE, WM_KEYDOWN, WM_CHAR};
    for (const Case& c : cases) {
        if (std::string(c.name) == "unreadable" && ::geteuid() == 0) continue;  // root reads it
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_.file("bad.hlp"));
        c.make(dir_.file("bad.hlp"));
        panel_fixture::g_seen.clear();
        ::testing::internal::CaptureStderr();
        const BOOL shown = WinHelp(hwnd_, "bad.hlp", HELP_CONTEXT, 110);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string("bad.hlp cannot be shown (") + c.reason + "): the help panel says so.\n");
        ASSERT_TRUE(shown);
        EXPECT_TRUE(help_panel::is_open(hwnd_));
        drain();
        EXPECT_GT(count_line(kMenuBarHeight + 8 + 3 + 2, 0, kWidth, ui_canvas::kCaptionText), 10);  // its title
        for (const int line : {0, 2})  // what and why
            EXPECT_GT(count_line(kMenuBarHeight + 8 + 3 + 18 + 4 + 13 * line, 0, kWidth, ui_canvas::kText), 20)
                << line;
        press("Down");
        press("Space");  // what the menu behind would take
        press("Escape");
        EXPECT_EQ(drain(), (std::vector<Seen>{{WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATE, WA_ACTIVE}}));
        EXPECT_FALSE(help_panel::is_open(hwnd_));
        std::filesystem::permissions(dir_.file("bad.hlp"), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored_);
    }
}

TEST_F(HelpPanel, OpensOverTheClientAreaAndScrolls) {
    ASSERT_TRUE(WinHelp(hwnd_, "GAME.HLP", HELP_CONTEXT, 110));  // names match without regard to case
    EXPECT_EQ(drain(), (std::vector<Seen>{{WM_ACTIVATE, WA_INACTIVE}}));
    EXPECT_TRUE(help_panel::is_open(hwnd_));
    EXPECT_GT(count_line(kMenuBarHeight + 8 + 3 + 2, 0, kWidth, ui_canvas::kCaptionText), 60);  // the title
    EXPECT_GT(count(kMenuBarHeight + 100, 0, kWidth, ui_canvas::kWindow), 300);           // the text's ground
    // 60 lines and the long paragraph wrapped to the panel's width.
    EXPECT_GT(help_panel::line_count(), 62);

    // The panel shows 20 lines (its text area is 300 - 16 - 6 - 18 - 8 rows).
    struct Step {
        const char* key;
        int wheel;
        int first;
    };
    const int last = help_panel::line_count() - 19;
    const Step steps[] = {
        {"Down", 0, 1},   {"Up", 0, 0},       {"Up", 0, 0},     {"PageDown", 0, 19}, {"PageUp", 0, 0},
        {"End", 0, last}, {"Down", 0, last},  {"Home", 0, 0},   {nullptr, -1, 3},    {nullptr, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key ? s.key : "wheel");
        if (s.key)
            press(s.key);
        else
            push(host::EventType::MouseWheel, nullptr, 100, 100, s.wheel);
        drain();
        EXPECT_EQ(help_panel::first_line(), s.first);
    }
    // Clicks are the panel's, not the program's.
    click(100, 150);
    EXPECT_EQ(drain(), (std::vector<Seen>{{WM_ACTIVATE, WA_INACTIVE}}));
}

TEST_F(HelpPanel, ThePlayerClosesItAndTheProgramGetsTheFocusBack) {
    struct Case {
        const char* name;
        const char* key;  // else a click on the close box
    };
    for (const Case c : {Case{"Esc", "Escape"}, Case{"Return", "Return"}, Case{"close box", nullptr}}) {
        SCOPED_TRACE(c.name);
        panel_fixture::g_seen.clear();
        ASSERT_TRUE(WinHelp(hwnd_, "game.hlp", HELP_CONTEXT, 110));
        if (c.key)
            press(c.key);
        else
            click(kWidth - 8 - 3 - 2 - 7, kMenuBarHeight + 8 + 3 + 6);
        EXPECT_EQ(drain(), (std::vector<Seen>{{WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATE, WA_ACTIVE}}));
        EXPECT_FALSE(help_panel::is_open(hwnd_));
        EXPECT_EQ(count(kMenuBarHeight + 100, 0, kWidth, kPicture), kWidth);
    }
}

// A table row too long for the panel goes on under its text column; a
// paragraph that is not indented goes on at the left.
TEST_F(HelpPanel, WrappedLinesKeepTheirIndent) {
    {
        std::ofstream help(dir_.file("table.hlp"), std::ios::binary);
        help << "Keys\r\n";
        help << "  Esc         the game's menu (abandon, save, high scores, help, options, quit; before a game,"
                " new game and load)\r\n";
        for (int i = 0; i < 15; ++i) help << "word" << i << ' ';
        help << "\r\n";
    }
    ASSERT_TRUE(WinHelp(hwnd_, "table.hlp", HELP_CONTEXT, 0));
    drain();
    ASSERT_EQ(help_panel::line_count(), 5);  // the row on three lines, the paragraph on two
    // Text starts 4 pixels into the text area, 8 + 3 from the client's left
    // and 8 + 3 + 18 below its top; the row's text column is 14 characters in.
    constexpr int kLeft = 8 + 3 + 4, kTop = kMenuBarHeight + 8 + 3 + 18 + 4, kColumn = kLeft + 14 * 7;
    const auto line_top = [](int line) { return kTop + line * 13; };
    EXPECT_EQ(count_line(line_top(0), 0, kLeft + 2 * 7, ui_canvas::kText), 0);  // "Esc" after its indent
    EXPECT_GT(count_line(line_top(0), kLeft + 2 * 7, kLeft + 5 * 7, ui_canvas::kText), 0);
    for (const int line : {1, 2}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(count_line(line_top(line), 0, kColumn, ui_canvas::kText), 0);
        EXPECT_GT(count_line(line_top(line), kColumn, kColumn + 7, ui_canvas::kText), 0);
    }
    EXPECT_GT(count_line(line_top(4), kLeft, kLeft + 7, ui_canvas::kText), 0);
}

TEST_F(HelpPanel, TheProgramsQuitClosesItWithoutMessages) {
    ASSERT_TRUE(WinHelp(hwnd_, "game.hlp", HELP_CONTEXT, 110));
    drain();
    panel_fixture::g_seen.clear();
    EXPECT_TRUE(WinHelp(hwnd_, "game.hlp", HELP_QUIT, 0));
    EXPECT_FALSE(help_panel::is_open(hwnd_));
    EXPECT_TRUE(drain().empty());
}

// A help file with a copy per language shows the copy in the language of
// the window's menu bar; a bar of no resource language, or of a language
// the file lacks, gets the first copy.
TEST_F(HelpPanel, ShowsTheCopyInTheLanguageOfTheMenuBar) {
    {
        std::ofstream help(dir_.file("langs.hlp"), std::ios::binary);
        help << "#language 0x0409\r\nHelp\r\nOne\r\n";
        help << "#language 0x040C\r\nAide\r\nUn\r\nDeux\r\nTrois\r\n";
        help << "#language 0x0407\r\nHilfe\r\nEins\r\nZwei\r\n";
    }
    menu_fixture::install();
    struct Case {
        WORD menu_language;  // 0: the fixture's bar made item by item
        int lines;
    };
    for (const Case c : {Case{0, 1}, Case{LANG_ENGLISH_US, 1}, Case{LANG_FRENCH, 3}}) {
        if (c.menu_language) {
            ASSERT_TRUE(SetMenu(hwnd_, LoadMenuLanguage(nullptr, menu_fixture::kName, c.menu_language)));
        }
        ASSERT_TRUE(WinHelp(hwnd_, "langs.hlp", HELP_CONTEXT, 110));
        drain();
        EXPECT_EQ(help_panel::line_count(), c.lines) << std::hex << c.menu_language;
        WinHelp(hwnd_, "langs.hlp", HELP_QUIT, 0);
    }
    // A file of one text for every language shows it whole.
    ASSERT_TRUE(WinHelp(hwnd_, "game.hlp", HELP_CONTEXT, 110));
    drain();
    EXPECT_GT(help_panel::line_count(), 60);
}

}  // namespace
