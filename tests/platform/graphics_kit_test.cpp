/*
 * Drives the graphics kit against hosts that need no real display and checks what reaches the
 * window, the screen and the program's callbacks. The fixture installs a headless host, starts the
 * kit, creates a window and has the kit adopt it; a test then sets the mode before it draws or
 * pumps messages. Input enters as host events and comes out as window messages, suspend callbacks
 * or pointer positions. Drawing goes into the device context's surface and is read back from the
 * host after a present. Plain functions serve as callbacks, so what they record lives in globals
 * that SetUp clears.
 */
#include "graphics_kit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "fake_host.h"
#include "host_headless.h"
#include "messages.h"

namespace {

// A host whose first display has a chosen size (0x0: no display at all).
class DesktopHost : public RealClockFakeHost {
public:
    DesktopHost(int width, int height) : width_(width), height_(height) {}
    void desktop_size(int& w, int& h) override { w = width_, h = height_; }

private:
    int width_, height_;
};

std::vector<UINT> g_proc_seen;
std::vector<int> g_suspend_types;
int g_closes = 0;

// Records the message before default handling, so a message missing from the list did not get as
// far as the window.
LRESULT recording_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    g_proc_seen.push_back(msg);
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

// Keeps the types in order of arrival; in the tests below 1 comes on suspending and 2 on resuming.
int record_suspend(KitDeviceContext*, int type) {
    g_suspend_types.push_back(type);
    return 2;
}

void count_close() { ++g_closes; }

bool saw(UINT msg) {
    for (UINT m : g_proc_seen)
        if (m == msg) return true;
    return false;
}

// The kit started over the headless host, with the program's window
// adopted; each test chooses the mode.
class Kit : public ::testing::Test {
protected:
    void SetUp() override {
        // The host has to be in place before the kit starts, since starting already asks it for a
        // display.
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        g_proc_seen.clear();
        g_suspend_types.clear();
        g_closes = 0;
        WNDCLASS wc{};
        wc.lpfnWndProc = recording_proc;
        wc.lpszClassName = "dsoundWindow";
        ASSERT_NE(RegisterClass(&wc), 0);
        state_ = kit_framework_start("Kit test");
        ASSERT_NE(state_, nullptr);
        hwnd_ = CreateWindowEx(0, "dsoundWindow", "Kit test", WS_POPUPWINDOW, 0, 0, 0, 0, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_TRUE(IsWindow(hwnd_));
        kit_adopt_window(hwnd_);
        kit_set_suspend_callback(record_suspend);
    }
    void TearDown() override {
        // The kit shuts down while its host is still installed. Some tests have already shut it
        // down themselves, so a second call must do no harm.
        kit_shutdown();
        kit_set_close_handler(nullptr);
        ResetMessagesForTests();
        // host_ is destroyed with the fixture, so the global pointer to it must be dropped first.
        host::set_for_tests(nullptr);
    }

    // Finds the 640x480 mode in 8 bits and sets it. A failed ASSERT here leaves just this helper,
    // and the test that called it runs on.
    void set_mode(bool windowed) {
        KitModeEntry mode{};
        ASSERT_NE(kit_find_mode(&mode, 640, 480, 8), 0);
        ASSERT_NE(kit_set_mode(&mode, windowed ? 1 : 0, 2, 1), 0);
        // Drops the messages caused by the mode change, so that later checks see what the test
        // itself provoked.
        g_proc_seen.clear();
    }
    const host::HeadlessWindow& window() { return *host_.window(HostWindowOf(hwnd_)); }
    // Goes through state_, so a test that restarts the kit must store the new state before it uses
    // this.
    KitDeviceContext& dc() { return *state_->dc; }
    void push(host::EventType type) {
        host::Event e;
        e.type = type;
        host_.push_event(e);
    }
    // Reads what the host shows, not the kit's surface, so drawing without a present stays
    // invisible here. The value returned for an empty read-back has its top byte set and cannot be
    // mistaken for a 0x00RRGGBB colour.
    uint32_t shown_pixel(int x, int y) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(host_.read_back(HostWindowOf(hwnd_), pixels, w, h));
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        return pixels.empty() ? 0xDEADBEEF : pixels[static_cast<size_t>(y * w + x)];
    }

    host::HeadlessHost host_{""};
    KitState* state_ = nullptr;
    HWND hwnd_ = nullptr;
};

TEST(KitStart, FailsWithAClearTextWhenThereIsNoDisplay) {
    DesktopHost no_display(0, 0);
    host::set_for_tests(&no_display);
    EXPECT_EQ(kit_framework_start("x"), nullptr);
    EXPECT_EQ(kit_last_result(), KIT_NO_DISPLAY);
    // The code must have a text of its own, not the one given for -1.
    EXPECT_STRNE(kit_result_text(KIT_NO_DISPLAY), kit_result_text(-1));
    host::set_for_tests(nullptr);
}

TEST(KitStart, FindsTheModeOnlyWhereItFits) {
    struct Case {
        int desktop_w, desktop_h, w, h, bits, found;
    };
    // A desktop of exactly 640x480 still fits, and one pixel less in either direction does not. 16
    // bits and 800x600 are refused even on a desktop with room for them.
    const Case cases[] = {
        {1024, 768, 640, 480, 8, 1},  {640, 480, 640, 480, 8, 1},  {639, 480, 640, 480, 8, 0},
        {640, 479, 640, 480, 8, 0},   {1024, 768, 640, 480, 16, 0}, {1024, 768, 800, 600, 8, 0},
    };
    for (const Case& c : cases) {
        DesktopHost desktop(c.desktop_w, c.desktop_h);
        host::set_for_tests(&desktop);
        ASSERT_NE(kit_framework_start("x"), nullptr);
        KitModeEntry mode{};
        EXPECT_EQ(kit_find_mode(&mode, c.w, c.h, c.bits) != 0, c.found != 0)
            << c.desktop_w << "x" << c.desktop_h << " for " << c.w << "x" << c.h << "x" << c.bits;
        if (!c.found) {
            EXPECT_EQ(kit_last_result(), KIT_NO_MODE);
        }
        kit_shutdown();
        // desktop lives for one pass of the loop, so it is uninstalled before it goes out of
        // scope.
        host::set_for_tests(nullptr);
    }
}

TEST_F(Kit, SettingTheModeNeedsTheAdoptedWindow) {
    // Undoes the adoption made in SetUp. A mode can still be found without a window, but not set.
    kit_adopt_window(nullptr);
    KitModeEntry mode{};
    ASSERT_NE(kit_find_mode(&mode, 640, 480, 8), 0);
    EXPECT_EQ(kit_set_mode(&mode, 1, 2, 1), 0);
    EXPECT_EQ(kit_last_result(), KIT_NO_WINDOW);
}

// SetUp created the window with size 0x0, so the 640x480 checked here comes from setting the mode.
// The pitch of 640 means one byte per pixel with no padding between rows.
TEST_F(Kit, WindowedModeIsAFixed640x480ClientAreaShownAndActive) {
    set_mode(true);
    const host::HeadlessWindow& w = window();
    EXPECT_TRUE(w.visible);
    EXPECT_FALSE(w.fullscreen);
    EXPECT_FALSE(w.resizable);
    EXPECT_EQ(w.width, 640);
    EXPECT_EQ(w.height, 480);
    EXPECT_EQ(w.logical_width, 640);
    EXPECT_EQ(w.logical_height, 480);
    EXPECT_EQ(GetActiveWindow(), hwnd_);
    EXPECT_NE(dc().surface, nullptr);
    EXPECT_EQ(dc().pitch, 640);
    EXPECT_EQ(kit_is_active(), 1);
}

TEST_F(Kit, FullScreenIsLeftAndThePointerFreedAtShutDown) {
    set_mode(false);
    kit_cursor_hide();
    EXPECT_TRUE(window().fullscreen);
    EXPECT_EQ(window().logical_width, 640);
    EXPECT_FALSE(host_.cursor_shown());
    EXPECT_TRUE(host_.relative_mouse());
    // The window outlives the kit's shutdown, which is why its state can still be inspected
    // afterwards.
    kit_shutdown();
    EXPECT_FALSE(window().fullscreen);
    EXPECT_TRUE(host_.cursor_shown());
    EXPECT_FALSE(host_.relative_mouse());
}

TEST_F(Kit, PresentShowsTheKeptBufferThroughThePaletteRealisedBeforeIt) {
    set_mode(true);
    dc().surface[2 * dc().pitch + 3] = 7;
    kit_present(0);
    EXPECT_EQ(shown_pixel(3, 2), 0u);  // every entry starts black

    KitPaletteEntry entry{10, 20, 30, 99};
    kit_set_palette(&entry, 1, 7);
    kit_realize_palette(1, 7, 0);
    EXPECT_EQ(shown_pixel(3, 2), 0u) << "a palette takes effect only with a present";
    kit_present(0);
    // The entry's bytes run blue, green, red: 10 is 0x0A, 20 is 0x14 and 30 is 0x1E, which gives
    // 0x1E140A. The fourth byte, 99, does not show.
    EXPECT_EQ(shown_pixel(3, 2), 0x1E140Au);
    EXPECT_EQ(shown_pixel(4, 2), 0u);
    EXPECT_EQ(dc().surface[2 * dc().pitch + 3], 7) << "the back buffer keeps its contents";
    ASSERT_EQ(host_.presents(), 2u);

    kit_clear();
    EXPECT_EQ(dc().surface[2 * dc().pitch + 3], 0);
}

TEST_F(Kit, PaletteRangesOutsideTheTableAreIgnored) {
    set_mode(true);
    dc().surface[0] = 255;
    KitPaletteEntry entries[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    // Two entries from index 255 would run to 256, past the table. The range is refused whole
    // rather than clipped, or entry 255 would take the first colour and the pixel would not stay
    // black.
    kit_set_palette(entries, 2, 255);
    kit_set_palette(entries, 1, -1);
    kit_realize_palette(256, 0, 0);
    kit_present(0);
    EXPECT_EQ(shown_pixel(0, 0), 0u);
}

// The headless clock starts at 0 and moves when the kit waits, so exact times can be compared. A
// sixtieth of a second is 16666.67 us, rounded up to 16667; two are 33333.33, rounded up to 33334.
TEST_F(Kit, WaitingPresentsEndOnTheNextSixtiethOfASecond) {
    set_mode(true);
    kit_present(0);
    EXPECT_EQ(host_.ticks_us(), 0u);
    kit_present(1);
    EXPECT_EQ(host_.ticks_us(), 16667u);
    kit_present(1);
    EXPECT_EQ(host_.ticks_us(), 33334u);
}

TEST_F(Kit, SwapDebugMovesTheSurfaceAndCarriesItsContents) {
    // The variable takes effect when the kit starts, so the kit from SetUp is shut down and
    // started again with it set. It is removed straight afterwards to keep it out of later tests.
    kit_shutdown();
    setenv("ARCADE_KIT_SWAP_BUFFERS", "1", 1);
    state_ = kit_framework_start("swap");
    unsetenv("ARCADE_KIT_SWAP_BUFFERS");
    ASSERT_NE(state_, nullptr);
    kit_adopt_window(hwnd_);
    set_mode(true);
    uint8_t* first = dc().surface;
    first[1234] = 42;
    kit_present(0);
    // With swapping on, a surface pointer is stale after a present and must be fetched again. Two
    // buffers alternate, so the second present returns to the first address.
    ASSERT_NE(dc().surface, first);
    EXPECT_EQ(dc().surface[1234], 42);
    kit_present(0);
    EXPECT_EQ(dc().surface, first);
}

TEST_F(Kit, MessagesReachTheWindowOnlyInsideThePump) {
    set_mode(true);
    host::Event key;
    key.type = host::EventType::KeyDown;
    key.key = {VK_RETURN, 0x1C, false, false};
    host_.push_event(key);
    host::Event alt_f4;
    alt_f4.type = host::EventType::KeyDown;
    alt_f4.key = {VK_F4, 0x3E, false, true};
    host_.push_event(alt_f4);
    // This moves the host's events into the message queue without calling the window procedure.
    PumpHostEvents();
    EXPECT_TRUE(g_proc_seen.empty());

    kit_pump_messages();
    EXPECT_TRUE(saw(WM_KEYDOWN));
    EXPECT_TRUE(saw(WM_CHAR));
    EXPECT_FALSE(saw(WM_SYSKEYDOWN)) << "system keys are the kit's";
}

TEST_F(Kit, CloseRequestsAreSwallowedOrGoToTheCloseHandler) {
    set_mode(true);
    push(host::EventType::Close);
    kit_pump_messages();
    EXPECT_TRUE(IsWindow(hwnd_));
    // DefWindowProc would destroy the window on WM_CLOSE, so the request has to be stopped before
    // it gets there.
    EXPECT_FALSE(saw(WM_CLOSE));

    kit_set_close_handler(count_close);
    push(host::EventType::Close);
    // A close can arrive as a host event or as this system command. Both lead to the handler,
    // hence the count of 2.
    PostMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    kit_pump_messages();
    EXPECT_EQ(g_closes, 2);
    EXPECT_TRUE(IsWindow(hwnd_));
}

TEST_F(Kit, FullScreenSuspendsWhileSwitchedAwayOrMinimised) {
    set_mode(false);
    push(host::EventType::FocusLost);
    kit_pump_messages();
    EXPECT_EQ(kit_is_active(), 0);
    kit_present(1);
    EXPECT_EQ(host_.presents(), 0u) << "nothing is shown while switched away";
    push(host::EventType::FocusGained);
    kit_pump_messages();
    EXPECT_EQ(kit_is_active(), 1);

    push(host::EventType::Minimized);
    kit_pump_messages();
    EXPECT_EQ(kit_is_active(), 0);
    push(host::EventType::Restored);
    kit_pump_messages();
    EXPECT_EQ(kit_is_active(), 1);
    // Losing focus and minimising each report 1, and the matching return reports 2.
    EXPECT_EQ(g_suspend_types, (std::vector<int>{1, 2, 1, 2}));
    kit_present(0);
    EXPECT_EQ(host_.presents(), 1u);
}

TEST_F(Kit, WindowedProgramsStayActiveWithoutFocus) {
    set_mode(true);
    // The same two events that suspend full screen have no effect here.
    push(host::EventType::FocusLost);
    push(host::EventType::Minimized);
    kit_pump_messages();
    EXPECT_EQ(kit_is_active(), 1);
    EXPECT_TRUE(g_suspend_types.empty());
}

TEST_F(Kit, TheVirtualPointerFollowsRelativeMotionWithinTheMode) {
    set_mode(true);
    kit_cursor_hide();
    kit_cursor_move(100, 50);
    host::Event motion;
    motion.type = host::EventType::MouseMotion;
    motion.mouse.dx = 30;
    motion.mouse.dy = -70;
    host_.push_event(motion);
    int x = -1, y = -1;
    // The read fetches pending motion itself, without a message pump. 100 + 30 gives 130, while 50
    // - 70 is -20 and is held at 0.
    kit_cursor_read(&x, &y);
    EXPECT_EQ(x, 130);
    EXPECT_EQ(y, 0);
    kit_cursor_read(&x, &y);
    EXPECT_EQ(x, 130) << "motion is taken once";

    // Moves are clamped like motion: 900 becomes 639, the last column, and -4 becomes 0.
    kit_cursor_move(900, -4);
    kit_cursor_read(&x, &y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 0);
    motion.mouse.dx = -5000;
    motion.mouse.dy = 5000;
    host_.push_event(motion);
    kit_cursor_read(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 479);
}

TEST_F(Kit, FatalErrorShowsTheBoxAndExitsWithOne) {
    set_mode(false);
    // The exit happens in a child process, so the fixture here survives and is torn down as usual.
    // The pattern is matched against the child's error output, and the brackets are escaped
    // because it is a regular expression.
    EXPECT_EXIT(kit_fatal_error("Out of paint"), ::testing::ExitedWithCode(1),
                "\\[box\\] MGL Fatal Error!: Out of paint");
}

TEST(KitRandom, FollowsTheDocumentedGenerator) {
    // Reference values from an independent implementation of the formula.
    kit_random_seed(12345);
    const uint32_t first[] = {438, 357, 441, 588};
    for (uint32_t expected : first) EXPECT_EQ(kit_random32(1000), expected);
    // Seeding again restarts the sequence, and the 16-bit call must then give the same numbers as
    // the 32-bit one.
    kit_random_seed(12345);
    for (uint32_t expected : first) EXPECT_EQ(kit_random16(1000), expected);
    kit_random_seed(0);
    EXPECT_EQ(kit_random32(100), 37u);
    EXPECT_EQ(kit_random32(100), 90u);
}

// The bound is exclusive, so 1 can give nothing but 0. A bound of 0 has no valid result and
// returns 0 as well.
TEST(KitRandom, BoundsHoldIncludingZero) {
    kit_random_seed(7);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(kit_random16(0), 0);
        EXPECT_EQ(kit_random32(0), 0u);
        EXPECT_EQ(kit_random16(1), 0);
        EXPECT_LT(kit_random16(3), 3);
        EXPECT_LT(kit_random32(0xFFFFFFFFu), 0xFFFFFFFFu);
    }
}

}  // namespace
