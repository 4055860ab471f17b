// Message boxes never show over full screen: the display leaves it for the
// box and goes back afterwards; in a window nothing changes.
#include "engine/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_game_fixture.h"

namespace {

// A desktop whose boxes also note whether the game's window covered the
// screen while they showed.
class BoxWatchingHost : public DesktopHost {
public:
    void message_box(const std::string& title, const std::string& text, host::BoxIcon icon) override {
        const host::HeadlessWindow* w = window(watched);
        over_fullscreen.push_back(w && w->fullscreen);
        DesktopHost::message_box(title, text, icon);
    }
    host::WindowId watched = 0;
    std::vector<bool> over_fullscreen;
};

class MessageBoxes : public DisplayGameTest {
protected:
    void SetUp() override {
        DisplayGameTest::SetUp();
        host::set_for_tests(&watcher_);
    }

    BoxWatchingHost watcher_;
};

TEST_F(MessageBoxes, ABoxInFullScreenShowsOverTheDesktopAndTheGameGoesBackToFullScreen) {
    start_game();
    watcher_.watched = HostWindowOf(config_.main_window);
    SendMessage(config_.main_window, WM_KEYDOWN, VK_F4, 0);
    pump();
    ASSERT_EQ(fullscreen_flag_, 1);
    const s32 mode = zq_display_state.current_mode;

    EXPECT_EQ(zq_message_box("Disk full", "Warning!", MB_OK | MB_ICONEXCLAMATION), IDOK);
    pump();
    EXPECT_EQ(fullscreen_flag_, 1);
    EXPECT_TRUE(watcher_.window(watcher_.watched)->fullscreen);
    EXPECT_EQ(zq_display_state.current_mode, mode);

    SendMessage(config_.main_window, WM_KEYDOWN, VK_F4, 0);
    pump();
    ASSERT_EQ(fullscreen_flag_, 0);
    zq_message_box("Windowed", nullptr, 0);
    EXPECT_EQ(fullscreen_flag_, 0);

    ASSERT_EQ(watcher_.boxes().size(), 2u);
    EXPECT_EQ(watcher_.over_fullscreen, (std::vector<bool>{false, false}));
    EXPECT_EQ(watcher_.boxes()[0].title, "Warning!");
    EXPECT_EQ(watcher_.boxes()[0].icon, host::BoxIcon::Warning);
    EXPECT_EQ(watcher_.boxes()[1].title, "Error");
}

// Box texts often carry names read from data files: whatever a damaged
// file put there, a box shows printable text of a bounded length.
TEST(BoxText, UnprintableBytesAreEscapedAndLongTextsCut) {
    struct Case {
        std::string text, shown;
        size_t size;
    };
    const Case cases[] = {
        {"Cant open SND\\SONG.S3M", "Cant open SND\\SONG.S3M", 64},
        {"line one\nline two\ttab", "line one\nline two\ttab", 64},
        {"bad \x01\x1B\x7F\xFF\xC3\xA9 name", "bad \\x01\\x1B\\x7F\\xFF\\xC3\\xA9 name", 64},
        {std::string(40, 'a'), std::string(12, 'a') + "...", 16},
        {std::string(15, 'a'), std::string(15, 'a'), 16},
        {"\xFF\xFF\xFF\xFF", "\\xFF\\xFF...", 12},
        {"abcdef", "..", 3},
    };
    for (const Case& c : cases) {
        std::vector<char> out(c.size, '#');
        zq_box_printable(out.data(), out.size(), c.text.c_str());
        EXPECT_EQ(std::string(out.data()), c.shown) << c.text;
    }
}

TEST_F(MessageBoxes, EveryBoxShowsItsTextPrintable) {
    zq_message_box("Unable to load SND\\\x01\xE9T\xC9.S3M", nullptr, 0);
    ASSERT_EQ(watcher_.boxes().size(), 1u);
    EXPECT_EQ(watcher_.boxes()[0].text, "Unable to load SND\\\\x01\\xE9T\\xC9.S3M");
}

}  // namespace
