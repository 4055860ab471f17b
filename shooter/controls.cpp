/*
 * Merges keyboard and joystick into one byte of ControlBits and turns mouse button levels into
 * single presses. Key events set and clear bits in g_controls, which ControlsRead combines with a
 * fresh joystick reading. JoystickInit has to run first: it supplies the display that characters
 * and mouse buttons come from, and the centre that joystick readings are measured against.
 */
#include "controls.h"

#include "display_context.h"
#include "joystick.h"

namespace {

struct JoystickCalibration {
    int32_t centreX, centreY;
    int32_t minX, maxX, minY, maxY;
};

struct ControlsState {
    uint8_t keyBits = 0;
    uint8_t joystickEnabled = 1;
    JoystickCalibration joystick{};
    uint8_t leftLatch = 0;
    uint8_t rightLatch = 0;
    DisplayContext* display = nullptr;
};

ControlsState g_controls;

// Keys without a control give 0, which leaves keyBits unchanged in both ControlsKeyDown and
// ControlsKeyUp.
uint8_t KeyBit(uint32_t virtualKey) {
    switch (virtualKey) {
    case VK_RETURN:
    case VK_CONTROL:
    case 'Z': return CONTROL_FIRE;
    case VK_SHIFT:
    case 'X': return CONTROL_SPECIAL;
    case VK_LEFT:
    case VK_NUMPAD4: return CONTROL_LEFT;
    case VK_UP:
    case VK_NUMPAD8: return CONTROL_UP;
    case VK_RIGHT:
    case VK_NUMPAD6: return CONTROL_RIGHT;
    case VK_DOWN:
    case VK_NUMPAD2: return CONTROL_DOWN;
    default: return 0;
    }
}

bool QueryJoystick(DWORD flags, JOYINFOEX& info) {
    info = JOYINFOEX{};
    // joyGetPosEx needs the structure's size and the wanted fields filled in before the call.
    info.dwSize = sizeof(JOYINFOEX);
    info.dwFlags = flags;
    return joyGetPosEx(JOYSTICKID1, &info) == JOYERR_NOERROR;
}

// True once per press: the latch remembers a press already reported until
// the button is seen up.
bool TakePress(bool down, uint8_t& latch) {
    if (!down) {
        latch = 0;
        return false;
    }
    if (latch) return false;
    latch = 1;
    return true;
}

// Keeps the latch equal to the button, so a press already seen through a Held call is not reported
// again by a Pressed call until the button has been let go.
bool FollowHeld(bool down, uint8_t& latch) {
    latch = down ? 1 : 0;
    return down;
}

// Without a display the button counts as up, which also clears its latch.
bool LeftDown() { return g_controls.display && g_controls.display->LeftDown(); }

bool RightDown() { return g_controls.display && g_controls.display->RightDown(); }

}  // namespace

void ControlsKeyDown(uint32_t virtualKey) { g_controls.keyBits |= KeyBit(virtualKey); }

void ControlsKeyUp(uint32_t virtualKey) { g_controls.keyBits &= static_cast<uint8_t>(~KeyBit(virtualKey)); }

void JoystickInit(DisplayContext* display) {
    g_controls.display = display;
    if (display) display->TakeLastChar();
    g_controls.leftLatch = 0;
    g_controls.rightLatch = 0;
    if (!g_controls.joystickEnabled) return;
    JOYINFOEX info;
    if (!QueryJoystick(JOY_RETURNX | JOY_RETURNY | JOY_RETURNCENTERED, info)) {
        // Stays off from here on: later calls return early, and ControlsRead no longer polls the
        // joystick.
        g_controls.joystickEnabled = 0;
        return;
    }
    JoystickCalibration& c = g_controls.joystick;
    c.centreX = static_cast<int32_t>(info.dwXpos);
    c.centreY = static_cast<int32_t>(info.dwYpos);
    // Assumes a travel of half the centre value each way until JoystickRead sees more: a centre of
    // 32767 gives 16383 to 49150.
    c.minX = c.centreX / 2;
    c.maxX = c.centreX * 3 / 2;
    c.minY = c.centreY / 2;
    c.maxY = c.centreY * 3 / 2;
}

uint8_t JoystickRead() {
    JOYINFOEX info;
    // A failed read counts as nothing pressed but leaves the joystick enabled, so later reads can
    // succeed again.
    if (!QueryJoystick(JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS, info)) return 0;
    JoystickCalibration& c = g_controls.joystick;
    const int32_t x = static_cast<int32_t>(info.dwXpos);
    const int32_t y = static_cast<int32_t>(info.dwYpos);
    // The range only ever widens, and it does so before the dead zone is worked out from it.
    if (x < c.minX) c.minX = x;
    if (x > c.maxX) c.maxX = x;
    if (y < c.minY) c.minY = y;
    if (y > c.maxY) c.maxY = y;
    // An eighth of the range on either side of the centre is ignored: 16383 to 49150 gives 4095,
    // so x must differ from the centre by at least 4096 to count.
    const int32_t deadX = (c.maxX - c.minX) / 8;
    const int32_t deadY = (c.maxY - c.minY) / 8;

    uint8_t bits = 0;
    if (x - c.centreX < -deadX) bits |= CONTROL_LEFT;
    if (x - c.centreX > deadX) bits |= CONTROL_RIGHT;
    if (y - c.centreY < -deadY) bits |= CONTROL_UP;
    if (y - c.centreY > deadY) bits |= CONTROL_DOWN;
    if (info.dwButtons & JOY_BUTTON1) bits |= CONTROL_FIRE;
    if (info.dwButtons & JOY_BUTTON2) bits |= CONTROL_SPECIAL;
    return bits;
}

uint8_t ControlsRead() {
    uint8_t bits = g_controls.keyBits;
    if (g_controls.joystickEnabled) bits |= JoystickRead();
    return bits;
}

uint8_t ControlsTakeChar() { return g_controls.display ? g_controls.display->TakeLastChar() : 0; }

bool MouseLeftPressed() { return TakePress(LeftDown(), g_controls.leftLatch); }

bool MouseRightPressed() { return TakePress(RightDown(), g_controls.rightLatch); }

bool MouseLeftHeld() { return FollowHeld(LeftDown(), g_controls.leftLatch); }

bool MouseRightHeld() { return FollowHeld(RightDown(), g_controls.rightLatch); }

void ControlsResetForTests() { g_controls = ControlsState{}; }
