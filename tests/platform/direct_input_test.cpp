/*
 * Drives the DirectInput keyboard, mouse and joystick devices with events put into a headless
 * host. Queued events take effect when PumpHostEvents, or a joystick's Poll, takes them in; after
 * that GetDeviceState shows the result. A device needs a data format and a cooperative level, both
 * set by create, and must then be acquired before it gives any state. The tests follow that order,
 * and also break it on purpose to check the error codes.
 */
#include "direct_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "attached_joysticks.h"
#include "host_headless.h"
#include "input_state.h"
#include "keymap.h"
#include "menus.h"
#include "messages.h"

namespace {

// Holds a headless host, a shown window and a DirectInput object for each test. The window matters
// because the devices are mostly opened as foreground devices, which can be acquired only while it
// is active.
class DirectInput : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        input_state::reset_for_tests();
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "DirectInputTest";
        ASSERT_NE(RegisterClass(&wc), 0);
        hwnd_ = CreateWindowEx(0, "DirectInputTest", "", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd_, nullptr);
        ShowWindow(hwnd_, SW_SHOW);  // and active
        ASSERT_EQ(DirectInputCreateA(nullptr, 0x500, &di_, nullptr), DI_OK);
    }
    void TearDown() override {
        // Every reference collected by create and joystick is released before the DirectInput
        // object, and the host is uninstalled last, while host_ still exists.
        for (IDirectInputDeviceA* d : devices_) d->Release();
        di_->Release();
        ResetMessagesForTests();
        input_state::reset_for_tests();
        host::set_for_tests(nullptr);
    }

    // Only queues the event; it reaches the devices at the next pump or Poll.
    void push(host::EventType type, int device = 0, int index = 0, int value = 0) {
        host::Event e;
        e.type = type;
        e.joy = {device, index, value};
        host_.push_event(e);
    }
    void push_mouse(host::EventType type, int dx, int dy, uint8_t button = 0) {
        host::Event e;
        e.type = type;
        e.mouse.dx = dx;
        e.mouse.dy = dy;
        e.mouse.button = button;
        host_.push_event(e);
    }

    // Makes a device bound to whatever hwnd_ is at the time of the call. The reference stays in
    // devices_, so a test must not release the pointer it gets.
    IDirectInputDeviceA* create(REFGUID guid, const DIDATAFORMAT& format, DWORD flags) {
        IDirectInputDeviceA* d = nullptr;
        EXPECT_EQ(di_->CreateDevice(guid, &d, nullptr), DI_OK);
        if (!d) return nullptr;
        devices_.push_back(d);
        EXPECT_EQ(d->SetDataFormat(&format), DI_OK);
        EXPECT_EQ(d->SetCooperativeLevel(hwnd_, flags), DI_OK);
        return d;
    }

    std::vector<GUID> joysticks() { return attached_joysticks(di_); }

    // A joystick set up as the games set theirs: -128..128 and half dead.
    IDirectInputDevice2A* joystick(REFGUID guid, LONG min = -128, LONG max = 128, DWORD dead_zone = 5000) {
        IDirectInputDeviceA* d = create(guid, c_dfDIJoystick, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
        for (DWORD axis : {DIJOFS_X, DIJOFS_Y}) {
            DIPROPRANGE range{{sizeof range, sizeof range.diph, axis, DIPH_BYOFFSET}, min, max};
            EXPECT_EQ(d->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
            DIPROPDWORD zone{{sizeof zone, sizeof zone.diph, axis, DIPH_BYOFFSET}, dead_zone};
            EXPECT_EQ(d->SetProperty(DIPROP_DEADZONE, &zone.diph), DI_OK);
        }
        void* d2 = nullptr;
        EXPECT_EQ(d->QueryInterface(IID_IDirectInputDevice2A, &d2), DI_OK);
        // This is a second reference to the same device. create has already stored the first, and
        // TearDown releases both.
        devices_.push_back(static_cast<IDirectInputDeviceA*>(d2));
        return static_cast<IDirectInputDevice2A*>(d2);
    }

    host::HeadlessHost host_{""};
    HWND hwnd_ = nullptr;
    IDirectInputA* di_ = nullptr;
    std::vector<IDirectInputDeviceA*> devices_;
};

TEST_F(DirectInput, KeyboardReadsScanCodeBytesOnlyWhileAcquired) {
    IDirectInputDeviceA* kb = create(GUID_SysKeyboard, c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    uint8_t keys[256];
    EXPECT_EQ(kb->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
    // The keyboard is not acquired here either, yet the answer differs from the line above: the
    // size is checked first.
    EXPECT_EQ(kb->GetDeviceState(16, keys), DIERR_INVALIDPARAM);  // not the format's size
    ASSERT_EQ(kb->Acquire(), DI_OK);
    // Acquiring twice is harmless and is told apart from the first time by its own success code.
    EXPECT_EQ(kb->Acquire(), DI_NOEFFECT);
    host::Event e;
    e.type = host::EventType::KeyDown;
    e.key.scan = host::key_by_name("Left")->scan;
    host_.push_event(e);
    PumpHostEvents();
    ASSERT_EQ(kb->GetDeviceState(sizeof keys, keys), DI_OK);
    // The state is indexed by DirectInput key code, with 0x80 for a key that is down: 0xCB is the
    // left arrow, and 0xC8 the up arrow, which was not pressed.
    EXPECT_EQ(keys[0xCB], 0x80);
    EXPECT_EQ(keys[0xC8], 0);
}

// A key pressed and let go between two reads (a quick tap while a frame is
// drawn) reads as down once, then as up.
TEST_F(DirectInput, ATapBetweenTwoReadsIsReadOnce) {
    IDirectInputDeviceA* kb = create(GUID_SysKeyboard, c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    ASSERT_EQ(kb->Acquire(), DI_OK);
    host::Event e;
    e.key.scan = host::key_by_name("Down")->scan;
    // Press and release are both queued before the single pump, so the key is already up again
    // when it is first read.
    for (const host::EventType type : {host::EventType::KeyDown, host::EventType::KeyUp}) {
        e.type = type;
        host_.push_event(e);
    }
    PumpHostEvents();
    uint8_t keys[256];
    ASSERT_EQ(kb->GetDeviceState(sizeof keys, keys), DI_OK);
    EXPECT_EQ(keys[0xD0], 0x80);
    // The first read used up the remembered tap, so without new events this one shows the key's
    // real state.
    ASSERT_EQ(kb->GetDeviceState(sizeof keys, keys), DI_OK);
    EXPECT_EQ(keys[0xD0], 0);
}

// A key tapped while the keyboard was not acquired (the key that opened a
// panel, which took the game's devices) is not read once it is acquired
// again; a key still held is.
TEST_F(DirectInput, ATapWhileNotAcquiredIsNotReadAfterwards) {
    IDirectInputDeviceA* kb = create(GUID_SysKeyboard, c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    host::Event e;
    // Both keys go down but only F1 comes up, all before Acquire. Left is therefore held when the
    // device is acquired, and F1 is just a past tap.
    for (const char* name : {"F1", "Left"}) {
        e.key.scan = host::key_by_name(name)->scan;
        e.type = host::EventType::KeyDown;
        host_.push_event(e);
    }
    e.key.scan = host::key_by_name("F1")->scan;
    e.type = host::EventType::KeyUp;
    host_.push_event(e);
    PumpHostEvents();
    ASSERT_EQ(kb->Acquire(), DI_OK);
    uint8_t keys[256];
    ASSERT_EQ(kb->GetDeviceState(sizeof keys, keys), DI_OK);
    EXPECT_EQ(keys[host::key_by_name("F1")->scan], 0);
    EXPECT_EQ(keys[host::key_by_name("Left")->scan], 0x80);
}

// A foreground device needs its window active; losing the activation loses
// the device until it is acquired again, which works only once the window
// is back.
TEST_F(DirectInput, ForegroundDevicesAreLostWithTheActivation) {
    IDirectInputDeviceA* kb = create(GUID_SysKeyboard, c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    ASSERT_EQ(kb->Acquire(), DI_OK);
    push(host::EventType::FocusLost);
    PumpHostEvents();
    uint8_t keys[256];
    EXPECT_EQ(kb->GetDeviceState(sizeof keys, keys), DIERR_INPUTLOST);
    // While the window is inactive a new Acquire is refused as well, so a game that retries each
    // frame keeps failing until the focus returns.
    EXPECT_EQ(kb->Acquire(), DIERR_OTHERAPPHASPRIO);
    push(host::EventType::FocusGained);
    PumpHostEvents();
    // The returning focus does not acquire the device again by itself; the caller has to.
    EXPECT_EQ(kb->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
    EXPECT_EQ(kb->Acquire(), DI_OK);
    EXPECT_EQ(kb->GetDeviceState(sizeof keys, keys), DI_OK);
}

TEST_F(DirectInput, ExclusiveMouseHoldsRelativeModeAndReportsMotionSinceTheLastRead) {
    IDirectInputDeviceA* mouse = create(GUID_SysMouse, c_dfDIMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    // This motion is pumped before Acquire, so the 50s must not appear in the sums read below.
    push_mouse(host::EventType::MouseMotion, 50, 50);  // before the mouse is ours
    PumpHostEvents();
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_TRUE(host_.relative_mouse());
    push_mouse(host::EventType::MouseMotion, -7, 3);
    // The two motions add up to -7 - 300 = -307 and 3 + 4 = 7. A value of -300 also shows that
    // motion is not squeezed into a signed byte.
    push_mouse(host::EventType::MouseMotion, -300, 4);
    push_mouse(host::EventType::MouseDown, 0, 0, host::ButtonRight);
    push_mouse(host::EventType::MouseDown, 0, 0, host::ButtonX1);
    PumpHostEvents();
    DIMOUSESTATE s;
    ASSERT_EQ(mouse->GetDeviceState(sizeof s, &s), DI_OK);
    EXPECT_EQ(s.lX, -307);
    EXPECT_EQ(s.lY, 7);
    const uint8_t expected_buttons[4] = {0, 0x80, 0, 0x80};  // left, right, middle, X1
    for (int b = 0; b < 4; ++b) EXPECT_EQ(s.rgbButtons[b], expected_buttons[b]) << b;
    // Reading takes the collected motion away, so a second read with no new events gives zero.
    ASSERT_EQ(mouse->GetDeviceState(sizeof s, &s), DI_OK);
    EXPECT_EQ(s.lX, 0);
    EXPECT_EQ(s.lY, 0);
    EXPECT_EQ(mouse->Unacquire(), DI_OK);
    EXPECT_FALSE(host_.relative_mouse());
}

// Over a window that shows the menu strip the pointer stays free to reach
// it, while the motion still counts; full screen, which shows no strip,
// holds it again once the mouse is acquired anew.
TEST_F(DirectInput, ExclusiveMouseLeavesThePointerFreeOverTheMenuStrip) {
    const HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 1, "&Game");
    // Replaces the fixture's window in hwnd_, so that create below binds the mouse to the one with
    // the menu.
    hwnd_ = CreateWindowEx(0, "DirectInputTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, bar, nullptr,
                           nullptr);
    ShowWindow(hwnd_, SW_SHOW);
    ASSERT_TRUE(WindowHasMenuStrip(hwnd_));
    IDirectInputDeviceA* mouse = create(GUID_SysMouse, c_dfDIMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_FALSE(host_.relative_mouse());
    push_mouse(host::EventType::MouseMotion, 5, -2);
    PumpHostEvents();
    DIMOUSESTATE s;
    ASSERT_EQ(mouse->GetDeviceState(sizeof s, &s), DI_OK);
    EXPECT_EQ(s.lX, 5);
    EXPECT_EQ(s.lY, -2);
    SetHostFullscreen(hwnd_, TRUE);
    // The device was never given up, hence DI_NOEFFECT, yet the call still decides anew whether to
    // hold the pointer. An early return for a device already acquired would leave it free in full
    // screen.
    EXPECT_EQ(mouse->Acquire(), DI_NOEFFECT);
    EXPECT_TRUE(host_.relative_mouse());
}

// Inside the dead zone an axis reads its centre; beyond it the rest of the
// travel is stretched over the whole half range.
TEST_F(DirectInput, JoystickAxesAreScaledBeyondTheDeadZone) {
    push(host::EventType::JoyAdded, 7);
    PumpHostEvents();
    const std::vector<GUID> found = joysticks();
    ASSERT_EQ(found.size(), 1u);
    // Two devices on the same stick, each with its own range and dead zone, so every raw value is
    // checked under both settings.
    IDirectInputDevice2A* games = joystick(found[0]);
    IDirectInputDevice2A* plain = joystick(found[0], 0, 65535, 0);
    ASSERT_EQ(games->Acquire(), DI_OK);
    ASSERT_EQ(plain->Acquire(), DI_OK);
    struct Case {
        int raw;
        LONG games, plain;
    };
    // For "games" the zone ends at 16384: 24576 gives 128 * 8192 / 16384 = 64, and 16500 gives 128
    // * 116 / 16384 = 0.9, which rounds to 1. For "plain" the raw value is spread over 0 to 65535
    // around the middle, 32767.5: 16384 gives 32767.5 + 16383.75 = 49151.25, read as 49151.
    const Case cases[] = {
        {0, 0, 32768},       {16384, 0, 49151},   {-16384, 0, 16384}, {24576, 64, 57343},
        {-24576, -64, 8192}, {32767, 128, 65534}, {-32768, -128, 0},  {16500, 1, 49267},
    };
    for (const Case& c : cases) {
        push(host::EventType::JoyAxis, 7, 0, c.raw);
        // The second axis gets the mirrored value. The mirror of -32768 would be 32768, one more
        // than a signed 16-bit axis can hold, so 32767 is sent instead.
        push(host::EventType::JoyAxis, 7, 1, -c.raw == 32768 ? 32767 : -c.raw);
        ASSERT_EQ(games->Poll(), DI_OK);
        DIJOYSTATE s;
        ASSERT_EQ(games->GetDeviceState(sizeof s, &s), DI_OK);
        EXPECT_EQ(s.lX, c.games) << c.raw;
        EXPECT_EQ(s.lY, c.raw == -32768 ? 128 : -c.games) << c.raw;
        // No Poll is made on this device. The one on "games" already took in the events, and both
        // devices read the same joystick state.
        ASSERT_EQ(plain->GetDeviceState(sizeof s, &s), DI_OK);
        EXPECT_EQ(s.lX, c.plain) << c.raw;
    }
}

TEST_F(DirectInput, JoysticksEnumerateInOrderOfAttachmentAndAreLostWhenUnplugged) {
    // Number 3 is attached before number 1, so a list sorted by number would fail the order
    // checked below. The GUID carries the host's device number in Data1.
    push(host::EventType::JoyAdded, 3);
    push(host::EventType::JoyAdded, 1);
    PumpHostEvents();
    const std::vector<GUID> found = joysticks();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Data1, 3u);
    EXPECT_EQ(found[1].Data1, 1u);
    IDirectInputDevice2A* stick = joystick(found[1]);
    EXPECT_EQ(stick->Poll(), DIERR_NOTACQUIRED);
    ASSERT_EQ(stick->Acquire(), DI_OK);
    push(host::EventType::JoyButton, 1, 2, 1);
    // The button event has only been queued; Poll takes it in without a separate PumpHostEvents.
    ASSERT_EQ(stick->Poll(), DI_OK);
    DIJOYSTATE s;
    ASSERT_EQ(stick->GetDeviceState(sizeof s, &s), DI_OK);
    EXPECT_EQ(s.rgbButtons[2], 0x80);
    EXPECT_EQ(s.rgbButtons[0], 0);

    // The removal is queued too, so the Poll after it is the call that discovers the loss.
    push(host::EventType::JoyRemoved, 1);
    EXPECT_EQ(stick->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(stick->Acquire(), DIERR_INPUTLOST);
    IDirectInputDeviceA* gone = nullptr;
    // The GUID from the earlier enumeration is no longer accepted, and the output pointer stays
    // null, so there is nothing to release.
    EXPECT_EQ(di_->CreateDevice(found[1], &gone, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(gone, nullptr);
}

TEST_F(DirectInput, RefusesWhatItCannotServe) {
    IDirectInputA* later = nullptr;
    // 0x700 asks for a newer interface than this one serves; the fixture's 0x500 is accepted.
    EXPECT_EQ(DirectInputCreateA(nullptr, 0x700, &later, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    IDirectInputDeviceA* d = nullptr;
    ASSERT_EQ(di_->CreateDevice(GUID_SysMouse, &d, nullptr), DI_OK);
    // Created without the helper so that it has no format yet, and stored by hand so that TearDown
    // still releases it.
    devices_.push_back(d);
    // A keyboard format does not fit a mouse. The refusal leaves the device without any format,
    // which is why the Acquire after it fails too.
    EXPECT_EQ(d->SetDataFormat(&c_dfDIKeyboard), DIERR_INVALIDPARAM);
    EXPECT_EQ(d->Acquire(), DIERR_INVALIDPARAM);  // no format yet
    // Exclusive and nonexclusive contradict each other, so the pair is refused although each is
    // valid alone.
    EXPECT_EQ(d->SetCooperativeLevel(hwnd_, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    DIPROPDWORD zone{{sizeof zone, sizeof zone.diph, DIJOFS_X, DIPH_BYOFFSET}, 5000};
    EXPECT_EQ(d->SetProperty(DIPROP_DEADZONE, &zone.diph), DIERR_INVALIDPARAM);  // a mouse has none
    void* other = nullptr;
    // The GUID names a device, not an interface, so the query has nothing to give for it.
    EXPECT_EQ(d->QueryInterface(GUID_SysMouse, &other), DIERR_NOINTERFACE);
}

}  // namespace
