/*
 * Drives the control bits from their three sources: key messages passed in directly, joystick
 * events pushed into a headless host, and mouse button flags set on the display object.
 * ControlsRead joins the key bits with those of the joystick, while the mouse buttons and the
 * typed character have calls of their own. Joystick limits, key bits and button latches outlive a
 * single call, so the fixture resets them around each test. JoystickInit decides whether a
 * joystick takes part, which makes its place before or after the JoyAdded event matter.
 */
#include "controls.h"

#include <gtest/gtest.h>

#include <memory>

#include "display_context.h"
#include "host_headless.h"
#include "messages.h"

namespace {

// The display object over the headless host; joysticks come and go through
// host events.
class Controls : public ::testing::Test {
protected:
    // The host comes first because the display built at the end opens on it. The controls reset
    // also undoes a joystick switched off by an earlier test, which JoystickInit alone does not.
    void SetUp() override {
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        ControlsResetForTests();
        display_ = std::make_unique<DisplayContext>("Controls test", 640, 480, 8, true, nullptr);
    }
    void TearDown() override {
        // The display goes while its host is still set.
        display_.reset();
        ControlsResetForTests();
        ResetMessagesForTests();
        host::set_for_tests(nullptr);
    }

    // Each event carries the same joystick id, 1, so they all speak of one device. The index is an
    // axis or a button, depending on the event type.
    void joy(host::EventType type, int index = 0, int value = 0) {
        host::Event e;
        e.type = type;
        e.joy = {1, index, value};
        host_.push_event(e);
    }
    // Axis offsets from the centre, as the host reports them (0 = 32768).
    uint8_t joystick_at(int x, int y) {
        // Both axes are sent before the read, so a position left over from an earlier call does
        // not leak into the result.
        joy(host::EventType::JoyAxis, 0, x);
        joy(host::EventType::JoyAxis, 1, y);
        return JoystickRead();
    }

    host::HeadlessHost host_{""};
    std::unique_ptr<DisplayContext> display_;
};

TEST_F(Controls, KeysMapToTheirBits) {
    struct Case {
        uint32_t key;
        uint8_t bit;
    };
    // The codes are virtual keys, where letters use their capital's code: 'Z' fires, but 'z' is
    // 0x7A, the code of F11, and gives nothing. Shift counts only under its general code, not as
    // VK_LSHIFT.
    const Case cases[] = {
        {VK_RETURN, CONTROL_FIRE},   {VK_CONTROL, CONTROL_FIRE},  {'Z', CONTROL_FIRE},
        {VK_SHIFT, CONTROL_SPECIAL}, {'X', CONTROL_SPECIAL},      {VK_LEFT, CONTROL_LEFT},
        {VK_NUMPAD4, CONTROL_LEFT},  {VK_UP, CONTROL_UP},         {VK_NUMPAD8, CONTROL_UP},
        {VK_RIGHT, CONTROL_RIGHT},   {VK_NUMPAD6, CONTROL_RIGHT}, {VK_DOWN, CONTROL_DOWN},
        {VK_NUMPAD2, CONTROL_DOWN},  {VK_SPACE, 0},               {'A', 0},
        {VK_LSHIFT, 0},              {VK_NUMPAD5, 0},             {'z', 0},
    };
    JoystickInit(display_.get());
    for (const Case& c : cases) {
        ControlsKeyDown(c.key);
        EXPECT_EQ(ControlsRead(), c.bit) << "key " << c.key;
        ControlsKeyUp(c.key);
        EXPECT_EQ(ControlsRead(), 0) << "key " << c.key;
    }
}

TEST_F(Controls, OppositeKeysBothCountAndEachReleaseClearsItsOwnBit) {
    ControlsKeyDown(VK_LEFT);
    ControlsKeyDown(VK_NUMPAD6);
    EXPECT_EQ(ControlsRead(), CONTROL_LEFT | CONTROL_RIGHT);
    ControlsKeyUp(VK_NUMPAD6);
    // Opposite directions do not cancel each other, so the left bit was there all along and shows
    // alone now.
    EXPECT_EQ(ControlsRead(), CONTROL_LEFT);
}

TEST_F(Controls, ReleasingOneOfTwoKeysOfABitClearsIt) {
    ControlsKeyDown(VK_CONTROL);
    ControlsKeyDown('Z');
    // A bit is shared by its keys and holds no count of them, so one release clears it.
    ControlsKeyUp('Z');
    EXPECT_EQ(ControlsRead(), 0) << "Ctrl is still held, but only key messages change the bits";
}

TEST_F(Controls, AJoystickCentredAtTheMiddleStartsWithQuarterLimits) {
    joy(host::EventType::JoyAdded);
    JoystickInit(display_.get());
    // Limits 16384 and 49152 make a dead zone of 4096 on each axis.
    EXPECT_EQ(joystick_at(-4096, 4096), 0);
    // The limits are 32768 apart and an eighth of that is the dead zone: 4096 still counts as
    // centred, 4097 does not.
    EXPECT_EQ(joystick_at(-4097, 0), CONTROL_LEFT);
    EXPECT_EQ(joystick_at(4097, 0), CONTROL_RIGHT);
    EXPECT_EQ(joystick_at(0, -4097), CONTROL_UP);
    EXPECT_EQ(joystick_at(0, 4097), CONTROL_DOWN);
    joy(host::EventType::JoyButton, 0, 1);
    joy(host::EventType::JoyButton, 1, 1);
    // The stick is brought back to the centre, so only the two buttons are left to give bits.
    EXPECT_EQ(joystick_at(0, 0), CONTROL_FIRE | CONTROL_SPECIAL);
    EXPECT_EQ(ControlsRead(), CONTROL_FIRE | CONTROL_SPECIAL);
}

TEST_F(Controls, TheLimitsWidenWithWhatIsSeen) {
    joy(host::EventType::JoyAdded);
    JoystickInit(display_.get());
    EXPECT_EQ(joystick_at(-5000, 0), CONTROL_LEFT);
    // A full deflection to 0 widens the limits to 0..49152: dead zone 6144.
    EXPECT_EQ(joystick_at(-32768, 0), CONTROL_LEFT);
    // The same offset that gave left before the full deflection now lies inside the dead zone,
    // 49152 / 8 = 6144. The zone stays around 32768 and does not move to the middle of the new
    // limits, or 6145 would not give left below.
    EXPECT_EQ(joystick_at(-5000, 0), 0);
    EXPECT_EQ(joystick_at(-6145, 0), CONTROL_LEFT);
    EXPECT_EQ(joystick_at(0, 5000), CONTROL_DOWN) << "the other axis keeps its own limits";
}

TEST_F(Controls, NoJoystickAtTheStartDisablesItForTheRun) {
    JoystickInit(display_.get());
    // The joystick arrives after the start has found none, so even a full deflection gives no bit.
    joy(host::EventType::JoyAdded);
    joy(host::EventType::JoyAxis, 0, -32768);
    EXPECT_EQ(ControlsRead(), 0);
    JoystickInit(display_.get());
    EXPECT_EQ(ControlsRead(), 0) << "a later start does not ask again";
}

TEST_F(Controls, AJoystickThatGoesAwayGivesNoBits) {
    joy(host::EventType::JoyAdded);
    JoystickInit(display_.get());
    joy(host::EventType::JoyAxis, 0, -32768);
    EXPECT_EQ(ControlsRead(), CONTROL_LEFT);
    // The axis is still at full left when the device goes; only the key's bit may remain.
    joy(host::EventType::JoyRemoved);
    ControlsKeyDown(VK_UP);
    EXPECT_EQ(ControlsRead(), CONTROL_UP);
}

TEST_F(Controls, ButtonPressesAreReportedOncePerPress) {
    JoystickInit(display_.get());
    display_->SetLeftDown(1);
    EXPECT_TRUE(MouseLeftPressed());
    for (int frame = 0; frame < 10; ++frame) EXPECT_FALSE(MouseLeftPressed());
    EXPECT_TRUE(MouseLeftHeld());
    // The release has to be seen by a call before the next press counts as new; the read below
    // does that.
    display_->SetLeftDown(0);
    EXPECT_FALSE(MouseLeftPressed());
    display_->SetLeftDown(1);
    EXPECT_TRUE(MouseLeftPressed());

    // Reading the held state moves the latch with it.
    display_->SetRightDown(1);
    EXPECT_TRUE(MouseRightHeld());
    EXPECT_FALSE(MouseRightPressed());
    display_->SetRightDown(0);
    // Asking for the held state while the button is up also arms the latch again, so the next
    // press is reported.
    EXPECT_FALSE(MouseRightHeld());
    display_->SetRightDown(1);
    EXPECT_TRUE(MouseRightPressed());
    EXPECT_FALSE(MouseRightPressed());
}

TEST_F(Controls, TheStartDiscardsAPendingCharacter) {
    display_->SetLastChar('a');
    // The start drops a key typed earlier, so it cannot act on what comes after.
    JoystickInit(display_.get());
    EXPECT_EQ(ControlsTakeChar(), 0);
    display_->SetLastChar('q');
    EXPECT_EQ(ControlsTakeChar(), 'q');
    EXPECT_EQ(ControlsTakeChar(), 0);
}

}  // namespace
