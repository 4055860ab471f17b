// Menu keys measured on the clock: whatever the frames' length, a press up
// to a quarter of a second moves the menu one line, and a key held longer
// repeats at a steady pace (at most once a frame).
#include "shell/key_repeat.h"

#include <gtest/gtest.h>

#include <array>

#include "host_headless.h"
#include "messages.h"
#include "shell/game_data.h"
#include "shell/menu_lines.h"

namespace {

constexpr u8 kScanDown = 0x50, kScanUp = 0x48, kScanEsc = 0x01;

class KeyRepeatTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        MAPA_TECLADO = keys_.data();
        Reset_Key_Repeat();
    }
    void TearDown() override {
        MAPA_TECLADO = nullptr;
        host::set_for_tests(nullptr);
    }

    // The menu's lines moved by Down pressed 1 ms after a frame and held
    // `held_ms`, the frames `frame_ticks` 10 ms ticks apart. A frame sees the
    // key while it is down, and a tap let go before the next frame in that
    // frame (the keyboard keeps it for one read).
    int lines_moved(u32 held_ms, u32 frame_ticks) {
        const MenuPage page{{0, 1, 2, 3, 4, 5}, 0, 5};
        s32 selection = 0;
        int moved = 0;
        float guard = 0.0f;
        const u32 frame_ms = 10 * frame_ticks;
        const u32 pressed = GetTickCount() + 1, released = pressed + held_ms;
        bool seen = false;
        for (u32 t = GetTickCount() + frame_ms; t < released + 2 * frame_ms; t += frame_ms) {
            host_.sleep_us(1000ull * frame_ms);
            const bool down = t >= pressed && (t < released || !seen);
            seen = seen || down;
            keys_[kScanDown] = down;
            Key_Repeat_Frame();
            Menu_Keys_Begin(guard, static_cast<float>(frame_ticks + 1), nullptr, false);
            if (Menu_Key(kScanDown, guard)) {
                selection = Menu_Move(guard, &page, selection, 1, 0);
                ++moved;
            }
        }
        keys_.fill(0);
        Key_Repeat_Frame();
        return moved;
    }

    host::HeadlessHost host_{""};
    std::array<u8, KEY_TABLE_SIZE> keys_{};
};

TEST_F(KeyRepeatTest, APressMovesOneLineAndAHeldKeyRepeatsSteadilyAtAnyFrameRate) {
    struct Case {
        u32 held_ms;
        int moved[3];  // frames 1, 3 and 20 ticks apart
    };
    // Held 600 ms: the press, then repeats at 300, 425 and 550 ms. Frames
    // 200 ms apart can repeat only once each.
    const Case cases[] = {{5, {1, 1, 1}},       {30, {1, 1, 1}},     {80, {1, 1, 1}},  {150, {1, 1, 1}},
                          {250, {1, 1, 1}},     {600, {4, 4, 2}},    {2000, {15, 15, 9}}};
    const u32 frame_ticks[] = {1, 3, 20};
    for (const Case& c : cases)
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(lines_moved(c.held_ms, frame_ticks[f]), c.moved[f])
                << c.held_ms << " ms at " << frame_ticks[f] << " ticks a frame";
}

// Presses in quick succession each count, even within the guard that the
// last move set; Esc, which is not measured on the clock, waits for the
// guard; one frame moves one line at most.
TEST_F(KeyRepeatTest, EveryNewPressCountsAndOneFrameTakesOneKey) {
    float guard = 0.0f;
    keys_[kScanDown] = 1;
    Key_Repeat_Frame();
    EXPECT_TRUE(Menu_Key(kScanDown, guard));
    Menu_Move(guard, nullptr, 0, 1, 0);
    EXPECT_FALSE(Menu_Key(kScanDown, guard));
    keys_[kScanDown] = 0;
    Key_Repeat_Frame();
    keys_[kScanDown] = keys_[kScanUp] = keys_[kScanEsc] = 1;
    Key_Repeat_Frame();
    EXPECT_GT(guard, 0.0f);
    EXPECT_FALSE(Menu_Key(kScanEsc, guard));
    EXPECT_TRUE(Menu_Key(kScanDown, guard));
    Menu_Move(guard, nullptr, 0, 1, 0);
    EXPECT_FALSE(Menu_Key(kScanUp, guard)) << "the frame's key was taken";
}

}  // namespace
