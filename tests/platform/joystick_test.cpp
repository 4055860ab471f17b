/*
 * Feeds joystick events to a headless host and checks what joyGetPosEx reports for them. Each test
 * pushes events through joy(), fills a request with record() and reads the result. No test pumps
 * messages in between, so the call itself has to reflect the events already pushed.
 */
#include "joystick.h"

#include <gtest/gtest.h>

#include "host_headless.h"
#include "messages.h"

namespace {

class Joystick : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        // The headless host holds events back until a window exists.
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "JoystickTest";
        ASSERT_NE(RegisterClass(&wc), 0);
        ASSERT_NE(CreateWindowEx(0, "JoystickTest", "", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr),
                  nullptr);
    }
    // host_ is a member and dies after this, so the global pointer to it has to be cleared here.
    void TearDown() override {
        ResetMessagesForTests();
        host::set_for_tests(nullptr);
    }

    void joy(host::EventType type, int device, int index = 0, int value = 0) {
        host::Event e;
        e.type = type;
        e.joy = {device, index, value};
        host_.push_event(e);
    }
    // dwSize must be the full structure size, or joyGetPosEx refuses the record; the flags choose
    // which fields it fills.
    static JOYINFOEX record(DWORD flags) {
        JOYINFOEX info{};
        info.dwSize = sizeof info;
        info.dwFlags = flags;
        return info;
    }

    host::HeadlessHost host_{""};
};

TEST_F(Joystick, BadRecordsAndMissingDevicesAreErrors) {
    JOYINFOEX info = record(JOY_RETURNALL);
    EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), JOYERR_UNPLUGGED);
    // The host's device number is not the caller's id: device 5 is the first one added, so it
    // answers as JOYSTICKID1.
    joy(host::EventType::JoyAdded, 5);
    EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), JOYERR_NOERROR);
    EXPECT_EQ(joyGetPosEx(JOYSTICKID2, &info), JOYERR_UNPLUGGED);
    // An id out of range is a bad parameter, unlike a valid id with no device behind it.
    EXPECT_EQ(joyGetPosEx(99, &info), JOYERR_PARMS);
    EXPECT_EQ(joyGetPosEx(JOYSTICKID1, nullptr), JOYERR_PARMS);
    info.dwSize = sizeof info - 4;
    EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), JOYERR_PARMS);
    joy(host::EventType::JoyRemoved, 5);
    // A fresh record is needed, since the shortened dwSize would give JOYERR_PARMS and hide the
    // unplugged result.
    info = record(JOY_RETURNX);
    EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), JOYERR_UNPLUGGED);
}

TEST_F(Joystick, AxesAreCentredAt32768AndButtonsAreBits) {
    joy(host::EventType::JoyAdded, 3);
    JOYINFOEX info = record(JOY_RETURNX | JOY_RETURNY | JOY_RETURNCENTERED);
    ASSERT_EQ(joyGetPosEx(JOYSTICKID1, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 32768u);
    EXPECT_EQ(info.dwYpos, 32768u);

    joy(host::EventType::JoyAxis, 3, 0, -32768);
    joy(host::EventType::JoyAxis, 3, 1, 32767);
    joy(host::EventType::JoyAxis, 3, 2, -100);
    joy(host::EventType::JoyButton, 3, 0, 1);
    joy(host::EventType::JoyButton, 3, 3, 1);
    joy(host::EventType::JoyButton, 3, 31, 1);
    joy(host::EventType::JoyHat, 3, 0, host::HatDown | host::HatLeft);
    info = record(JOY_RETURNALL);
    ASSERT_EQ(joyGetPosEx(JOYSTICKID1, &info), JOYERR_NOERROR);
    // Signed host values are shifted by 32768: -32768 gives 0, 32767 gives 65535 and -100 gives
    // 32668.
    EXPECT_EQ(info.dwXpos, 0u);
    EXPECT_EQ(info.dwYpos, 65535u);
    EXPECT_EQ(info.dwZpos, 32668u);
    // Button index n sets bit n, so 0, 3 and 31 give 0x1, 0x8 and 0x80000000.
    EXPECT_EQ(info.dwButtons, JOY_BUTTON1 | JOY_BUTTON4 | 0x80000000u);
    EXPECT_EQ(info.dwButtonNumber, 3u);
    // Hundredths of a degree clockwise from up: down is 18000, left is 27000, and the diagonal
    // between them 22500.
    EXPECT_EQ(info.dwPOV, 22500u);
}

TEST_F(Joystick, OnlyTheAskedFieldsAreWritten) {
    joy(host::EventType::JoyAdded, 0);
    joy(host::EventType::JoyAxis, 0, 0, 100);
    joy(host::EventType::JoyButton, 0, 1, 1);
    JOYINFOEX info = record(JOY_RETURNX);
    // The 7s are markers: fields whose flag is not set must come back untouched, although the axis
    // and button events did arrive.
    info.dwYpos = 7;
    info.dwButtons = 7;
    info.dwPOV = 7;
    ASSERT_EQ(joyGetPosEx(JOYSTICKID1, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 32868u);
    EXPECT_EQ(info.dwYpos, 7u);
    EXPECT_EQ(info.dwButtons, 7u);
    EXPECT_EQ(info.dwPOV, 7u);
    info = record(JOY_RETURNBUTTONS | JOY_RETURNPOV);
    ASSERT_EQ(joyGetPosEx(JOYSTICKID1, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwButtons, JOY_BUTTON2);
    // No hat event was pushed, so the hat reads as centred.
    EXPECT_EQ(info.dwPOV, JOY_POVCENTERED);
}

}  // namespace
