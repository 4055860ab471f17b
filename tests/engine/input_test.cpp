/*
 * Feeds host events through the message queue into the input module and checks the byte tables,
 * return values and error codes that come out. Each step has three stages: an event is queued,
 * pump() dispatches the messages it becomes, and zq_input_update() reads the devices into the
 * tables; leaving out one of the last two would test stale bytes. Other tests send window messages
 * straight to the hook to see when the devices are held or released, with the host's relative
 * mouse mode as the visible sign. The joystick tests attach devices before starting the module.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/input_fixture.h"

namespace {

const char* const kUncalibrated =
    "Warning!  Your joystick appears to be uncalibrated!\nYou should either calibrate it or disable it.\n\n"
    "Until your joystick is successfully calibrated, you will not be able to use the joystick with this program.";

// One frame's mouse motion and the direction bytes it gives: up, down, left,
// right.
TEST_F(InputTest, MouseMotionBecomesDirectionBytesPastTheThreshold) {
    // The table covers the threshold (12 gives nothing, 13 gives 13), the cap (300 and 500 both
    // give 128) and the choice of axis. With diagonals off only the larger motion counts, so
    // -40,-30 gives left 40 alone, and a tie goes to the vertical: -30,-30 gives up 30.
    ASSERT_EQ(start_input(), 1);
    struct Case {
        int dx, dy;
        s32 diagonal;
        u8 up, down, left, right;
    };
    const Case cases[] = {
        {-12, 12, 0, 0, 0, 0, 0},      {-13, 0, 0, 0, 0, 13, 0},     {13, -13, 1, 13, 0, 0, 13},
        {-300, 500, 1, 0, 128, 128, 0}, {-40, -30, 0, 0, 0, 40, 0},   {-30, -30, 0, 30, 0, 0, 0},
        {-40, -30, 1, 30, 0, 40, 0},    {40, -30, 0, 30, 0, 0, 40},   {-40, 30, 0, 0, 30, 40, 0},
        {40, 30, 0, 0, 0, 0, 40},       {30, 30, 0, 0, 30, 0, 0},     {30, 40, 0, 0, 40, 0, 0},
    };
    const u8* bytes = zq_input_mouse_bytes();
    for (const Case& c : cases) {
        // The module was started with this same structure, so a change made after the start must
        // count from the next update.
        input_config_.allow_diagonal_mouse = c.diagonal;
        push_mouse_motion(c.dx, c.dy);
        pump();
        EXPECT_EQ(zq_input_update(), 0);
        const u8 got[4] = {bytes[ZQ_INPUT_UP], bytes[ZQ_INPUT_DOWN], bytes[ZQ_INPUT_LEFT], bytes[ZQ_INPUT_RIGHT]};
        const u8 want[4] = {c.up, c.down, c.left, c.right};
        EXPECT_EQ(std::memcmp(got, want, 4), 0) << c.dx << "," << c.dy << " diagonal " << c.diagonal << ": "
                                                << int(got[0]) << " " << int(got[1]) << " " << int(got[2]) << " "
                                                << int(got[3]);
    }
    zq_input_update();  // no motion: every byte back to 0
    EXPECT_EQ(zq_input_any(), 0);
}

TEST_F(InputTest, MouseButtonsAndKeysSetTheirBytes) {
    ASSERT_EQ(start_input(), 1);
    // The order matters: these four buttons are expected in bytes 6, 7, 8 and 9, and every other
    // mouse byte must stay 0.
    const u8 buttons[] = {host::ButtonLeft, host::ButtonRight, host::ButtonMiddle, host::ButtonX1};
    for (u8 b : buttons) {
        host::Event e;
        e.type = host::EventType::MouseDown;
        e.mouse.button = b;
        host_.push_event(e);
    }
    push_key("Left", true);
    pump();
    zq_input_update();
    const u8* mouse = zq_input_mouse_bytes();
    for (int i = 0; i < ZQ_INPUT_DEVICE_BYTES; ++i) EXPECT_EQ(mouse[i], (i >= 6 && i <= 9) ? 0x80 : 0) << i;
    // The Left key pushed above lands at index 0xCB; 0xC8 got no event and stays 0.
    EXPECT_EQ(zq_input_get_key(0xCB), 0x80);
    EXPECT_EQ(zq_input_get_key(0xC8), 0);

    zq_input_set_key(300, 0x80);  // past the table: nothing
    EXPECT_EQ(zq_input_get_key(300), 0);
    zq_input_set_key(0x39, 0x80);
    EXPECT_EQ(zq_input_get_key(0x39), 0x80);
}

// Leaving the window gives the devices up (the bytes keep what they held);
// coming back takes them again and clears every byte, so a key held while
// switching does not stay down.
TEST_F(InputTest, FocusRoundTripReleasesTheDevicesAndClearsEveryByte) {
    ASSERT_EQ(zq_input_init(&input_config_), 1);
    EXPECT_FALSE(host_.relative_mouse());  // nothing is taken before the first activation
    ShowWindow(hwnd_, SW_SHOW);
    pump();
    EXPECT_TRUE(host_.relative_mouse());
    push_key("Space", true);
    pump();
    zq_input_update();
    ASSERT_EQ(zq_input_get_key(0x39), 0x80);

    push(host::EventType::FocusLost);
    pump();
    EXPECT_FALSE(host_.relative_mouse());
    push_key("Space", true);
    pump();
    zq_input_update();
    EXPECT_EQ(zq_input_get_key(0x39), 0x80);  // read failed: last values

    // Marks set by hand in the other two tables, away from the direction and button bytes, so that
    // the clearing on return has something to remove there.
    zq_input_mouse_bytes()[37] = 1;
    zq_input_joystick_bytes()[37] = 1;
    push(host::EventType::FocusGained);
    pump();
    EXPECT_TRUE(host_.relative_mouse());
    EXPECT_EQ(zq_input_any(), 0);

    // A click posts the clearing message too.
    zq_input_set_key(0x1C, 0x80);
    // SendMessage runs the window procedure at once, but the clearing message it posts waits in
    // the queue. PM_NOREMOVE leaves it there for pump() to dispatch.
    SendMessage(hwnd_, WM_LBUTTONDOWN, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, hwnd_, ZQ_INPUT_CLEAR_MESSAGE, ZQ_INPUT_CLEAR_MESSAGE, PM_NOREMOVE));
    pump();
    EXPECT_EQ(zq_input_any(), 0);
}

TEST_F(InputTest, MenuLoopAndMinimisingPauseTheDevices) {
    ASSERT_EQ(start_input(), 1);
    // The steps are one sequence, each starting from the state the last one left. SC_RESTORE + 1
    // follows a minimise and must not count as a restore, so the devices stay released until the
    // exact value comes.
    const struct {
        UINT msg;
        WPARAM wparam;
        bool held;
    } steps[] = {
        {WM_ENTERMENULOOP, 0, false}, {WM_EXITMENULOOP, 0, true}, {WM_KILLFOCUS, 0, false},
        {WM_ACTIVATE, WA_ACTIVE, true}, {WM_ENTERSIZEMOVE, 0, false}, {WM_EXITSIZEMOVE, 0, true},
        {WM_ENTERSIZEMOVE, 0, false}, {WM_SYSCOMMAND, SC_RESTORE, true}, {WM_SYSCOMMAND, SC_MINIMIZE, false},
        {WM_SYSCOMMAND, SC_RESTORE + 1, false}, {WM_SYSCOMMAND, SC_RESTORE, true}, {WM_KILLFOCUS, 0, false},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(zq_input_wndproc(hwnd_, s.msg, s.wparam, 0), 1);
        EXPECT_EQ(host_.relative_mouse(), s.held) << std::hex << s.msg << " " << s.wparam;
    }
}

// Adds joysticks to the input fixture; device 1 or 2 is attached before start_input() in the tests
// below.
class InputJoystickTest : public InputTest {
protected:
    // An attached joystick resting at `x`, `y`, read once so it is acquired.
    void attach(int device, int x = 0, int y = 0) {
        push(host::EventType::JoyAdded, device);
        push(host::EventType::JoyAxis, device, 0, x);
        push(host::EventType::JoyAxis, device, 1, y);
        pump();
    }
};

TEST_F(InputJoystickTest, DeflectionBeyondTheDeadZoneAndButtonsSetTheirBytes) {
    attach(1);
    attach(2);  // the last joystick that passes is the one used
    ASSERT_EQ(start_input(), 1);
    EXPECT_EQ(zq_input_update(), 0);  // not yet acquired: acquires
    // Full deflection to the left gives 128 and three quarters of the way down gives 64. Joystick
    // 1 is pushed fully up at the same time, so a nonzero up byte would mean that the wrong device
    // is read.
    push(host::EventType::JoyAxis, 2, 0, -32768);
    push(host::EventType::JoyAxis, 2, 1, 24576);
    push(host::EventType::JoyButton, 2, 2, 1);
    push(host::EventType::JoyButton, 2, 3, 1);  // a fourth button is not read
    push(host::EventType::JoyAxis, 1, 1, -32768);
    pump();
    ASSERT_EQ(zq_input_update(), 1);
    const u8* j = zq_input_joystick_bytes();
    for (int i = 0; i < ZQ_INPUT_DEVICE_BYTES; ++i) {
        // Button 2 sets byte 8, that is 6 + 2; byte 9, where button 3 would fall, must stay 0.
        const u8 want = i == ZQ_INPUT_LEFT ? 128 : i == ZQ_INPUT_DOWN ? 64 : i == 8 ? 0x80 : 0;
        EXPECT_EQ(j[i], want) << i;
    }
    push(host::EventType::JoyAxis, 2, 0, 16000);  // inside the dead zone
    pump();
    ASSERT_EQ(zq_input_update(), 1);
    EXPECT_EQ(j[ZQ_INPUT_RIGHT], 0);
    EXPECT_EQ(j[ZQ_INPUT_LEFT], 0);

    push(host::EventType::JoyRemoved, 2);
    pump();
    EXPECT_EQ(zq_input_update(), 0);
    EXPECT_EQ(zq_input_reacquire_joystick(), 0);
    EXPECT_EQ(zq_error_current_code(), 14);
}

TEST_F(InputJoystickTest, CalibrationCheckTurnsAnOffCentreJoystickOff) {
    struct Case {
        int x, y;
        s32 result;
    };
    // An offset of 20000 on either axis fails the check, while 16000 on both axes still passes.
    const Case cases[] = {{0, 0, 1}, {20000, 0, 0}, {0, -20000, 0}, {16000, -16000, 1}};
    for (const Case& c : cases) {
        attach(1, c.x, c.y);
        ASSERT_EQ(start_input(), 1);
        const size_t boxes_before = boxes().size();
        EXPECT_EQ(zq_input_check_joystick(), c.result) << c.x << "," << c.y;
        if (c.result == 0) {
            ASSERT_EQ(boxes().size(), boxes_before + 1);
            EXPECT_EQ(boxes().back().title, "Warning!");
            EXPECT_EQ(boxes().back().text, kUncalibrated);
            EXPECT_EQ(zq_input_update(), 0);  // off for the rest of the run
        } else {
            EXPECT_EQ(boxes().size(), boxes_before);
            // The first update already succeeds here, unlike in the test above, because the check
            // has acquired the joystick.
            EXPECT_EQ(zq_input_update(), 1);
        }
        // Each case attaches device 1 and starts the module afresh, so both are undone before the
        // next one.
        zq_input_deinit();
        push(host::EventType::JoyRemoved, 1);
        pump();
    }
}

TEST_F(InputTest, InitFailuresGiveTheirCodesAndLeaveTheModuleHarmless) {
    // A missing mouse or keyboard makes the start fail, but a missing joystick only records code 4
    // and the start still returns 1.
    const struct {
        DWORD fail;
        s32 result, code;
    } cases[] = {{DIDEVTYPE_MOUSE, 0, 3}, {DIDEVTYPE_KEYBOARD, 0, 1}, {DIDEVTYPE_JOYSTICK, 1, 4}};
    // A joystick must be attached, or there would be no joystick creation to fail.
    push(host::EventType::JoyAdded, 5);
    pump();
    for (const auto& c : cases) {
        DirectInputFailCreateForTests(c.fail);
        EXPECT_EQ(zq_input_init(&input_config_), c.result);
        EXPECT_STREQ(zq_error_module_name(zq_error_current_module()), "Input");
        EXPECT_EQ(zq_error_current_code(), c.code);
        EXPECT_EQ(zq_input_update(), 0);
        zq_input_wndproc(hwnd_, ZQ_INPUT_CLEAR_MESSAGE, 0, 0);
        EXPECT_EQ(zq_input_check_joystick(), 1);
        zq_input_deinit();
    }
    // With the module stopped the code is 15, not the 14 given for a joystick that was pulled out.
    EXPECT_EQ(zq_input_reacquire_joystick(), 0);
    EXPECT_EQ(zq_error_current_code(), 15);
}

}  // namespace
