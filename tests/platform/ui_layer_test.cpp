// The layer between the display adapter and the host: it tells the host
// whether a picture is the one it showed last, so the host need not compare
// it again; any changed row, a flip chain's other page with new contents or
// a size change is shown as new. Under open menus only the rows that changed
// are shown again.
#include "ui_layer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host_headless.h"
#include "keymap.h"
#include "menu_bar.h"
#include "menu_fixture.h"
#include "menus.h"
#include "messages.h"

namespace {

namespace mf = menu_fixture;

LRESULT quiet_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

// The headless host, noting how each present came.
class NotingHost : public host::HeadlessHost {
public:
    void present(host::WindowId id, const host::Frame& frame) override {
        known.push_back(frame.changes_known);
        unchanged.push_back(frame.unchanged);
        changed.push_back(frame.changed);
        HeadlessHost::present(id, frame);
    }
    std::vector<bool> known, unchanged;
    std::vector<host::RowSpan> changed;
};

class UiLayer : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        ResetMenusForTests();
        ui_layer::reset_for_tests();
        ASSERT_NO_FATAL_FAILURE(mf::open_window("UiLayerTest", quiet_proc, 200, 150, hwnd_));
    }
    void TearDown() override {
        ResetMessagesForTests();
        ResetMenusForTests();
        ui_layer::reset_for_tests();
        host::set_for_tests(nullptr);
    }

    // What the display adapter does with a picture of `width` x `height`.
    bool present(const std::vector<uint32_t>& page, int width, int height, bool fullscreen = false,
                 bool known_unchanged = false) {
        const host::Frame f = host::xrgb32_frame(page.data(), width, height);
        changed_ = !ui_layer::present(HostWindowOf(hwnd_), f, fullscreen,
                                      known_unchanged ? host::RowSpan{} : host::kEveryRow)
                        .empty();
        EXPECT_TRUE(host_.known.back()) << "the layer always knows";
        return host_.unchanged.back();
    }

    // A key pressed and let go, through the message pump as the player's.
    void press(const char* name) {
        const host::KeyEntry* k = host::key_by_name(name);
        ASSERT_NE(k, nullptr) << name;
        for (const bool down : {true, false}) {
            host::Event e;
            e.type = down ? host::EventType::KeyDown : host::EventType::KeyUp;
            e.key = {k->vk, k->scan, false, false};
            host_.push_event(e);
        }
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }

    NotingHost host_;
    HWND hwnd_ = nullptr;
    bool changed_ = false;  // what the last present said of the picture
};

TEST_F(UiLayer, OnlyAPictureShownJustBeforeComesUnchanged) {
    constexpr int kWidth = 64, kHeight = 40;
    std::vector<uint32_t> page(kWidth * kHeight, 0x112233), other_page = page;
    EXPECT_FALSE(present(page, kWidth, kHeight)) << "the first picture";
    EXPECT_TRUE(present(page, kWidth, kHeight)) << "the same picture again";
    EXPECT_TRUE(present(other_page, kWidth, kHeight)) << "a flip chain's other page holding the same picture";
    other_page[kWidth * kHeight - 1] = 0x445566;
    EXPECT_FALSE(present(other_page, kWidth, kHeight)) << "the last pixel changed";
    EXPECT_FALSE(present(page, kWidth, kHeight)) << "and changed back";
    EXPECT_TRUE(present(page, kWidth, kHeight));
    std::vector<uint32_t> smaller(kWidth * (kHeight - 1), 0x112233);
    EXPECT_FALSE(present(smaller, kWidth, kHeight - 1)) << "a size change";
    EXPECT_FALSE(present(smaller, kWidth, kHeight - 1, true)) << "full screen";
    EXPECT_TRUE(present(smaller, kWidth, kHeight - 1, true));
}

// A picture its maker knows unchanged is taken as it is, without a look at
// its pixels, while it goes where the last one went; one of a new size is
// laid out and shown.
TEST_F(UiLayer, APictureItsMakerKnowsUnchangedIsNotComparedWhileItStaysInPlace) {
    constexpr int kWidth = 64, kHeight = 40;
    std::vector<uint32_t> page(kWidth * kHeight, 0x112233);
    present(page, kWidth, kHeight);
    EXPECT_TRUE(changed_);
    page[0] = 0x445566;  // unseen: the maker says nothing changed
    EXPECT_TRUE(present(page, kWidth, kHeight, false, true));
    EXPECT_FALSE(changed_);
    EXPECT_FALSE(present(page, kWidth, kHeight)) << "compared, the pixel shows";
    EXPECT_TRUE(changed_);
    const std::vector<uint32_t> smaller(kWidth * (kHeight - 1), 0x112233);
    EXPECT_FALSE(present(smaller, kWidth, kHeight - 1, false, true)) << "a size change is shown";
    EXPECT_TRUE(changed_);
}

// While the menu is open the host is shown the rows that changed alone: the
// menu's as its highlight moves, a changed row of the picture, nothing when
// the window is shown again as it was (paused, the picture still).
TEST_F(UiLayer, UnderAnOpenMenuOnlyTheRowsThatChangedAreShown) {
    constexpr int kWidth = 160, kHeight = 100;
    std::vector<uint32_t> page(kWidth * kHeight, 0x112233);
    present(page, kWidth, kHeight);
    ASSERT_TRUE(present(page, kWidth, kHeight));
    press("F10");
    press("Down");  // the Game menu drops, its first item lit
    ASSERT_TRUE(menu_bar::is_open(hwnd_));
    ASSERT_FALSE(host_.unchanged.back());
    const host::RowSpan dropped = host_.changed.back();
    EXPECT_GE(dropped.top, kMenuBarHeight) << "the strip's item was lit before";
    EXPECT_LT(dropped.bottom, kMenuBarHeight + kHeight / 2) << "the menu's rows";
    press("Down");  // the next item lit
    ASSERT_FALSE(host_.unchanged.back());
    const host::RowSpan moved = host_.changed.back();
    EXPECT_GT(moved.top, dropped.top);
    EXPECT_LT(moved.bottom, dropped.bottom);

    const size_t shown = host_.unchanged.size();
    host_.sleep_us(20000);
    ui_layer::keep_showing_covered();
    ASSERT_EQ(host_.unchanged.size(), shown + 1) << "the covered window is shown again";
    EXPECT_TRUE(host_.unchanged.back());
    EXPECT_TRUE(present(page, kWidth, kHeight)) << "the same picture under the menu";
    EXPECT_FALSE(changed_);
    page[kWidth * (kHeight - 1)] = 0x445566;
    EXPECT_FALSE(present(page, kWidth, kHeight));
    EXPECT_TRUE(changed_);
    EXPECT_EQ(host_.changed.back().top, kMenuBarHeight + kHeight - 1);
    EXPECT_EQ(host_.changed.back().bottom, kMenuBarHeight + kHeight);

    press("Escape");
    ASSERT_FALSE(menu_bar::is_open(hwnd_));
    EXPECT_FALSE(host_.unchanged.back()) << "closing shows the picture without the menu";
    EXPECT_LE(host_.changed.back().top, dropped.top);
    EXPECT_GE(host_.changed.back().bottom, dropped.bottom);
    EXPECT_TRUE(present(page, kWidth, kHeight));
}

}  // namespace
