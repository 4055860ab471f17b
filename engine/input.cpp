/*
 * Turns DirectInput mouse, keyboard and joystick state into byte arrays that the game reads by
 * direction, button or scan code. Init creates the devices, and each update then polls them into
 * the shared arrays, which the query functions and accessors expose. Window messages drive one
 * pause flag, which decides whether the mouse and keyboard are acquired; the joystick is acquired
 * from its own update path instead. Init needs the display's configuration in place, because the
 * devices are bound to its main window, and deinit must run before a second init.
 */
#include "engine/input.h"

#include <algorithm>
#include <cstring>

#include "engine/display.h"
#include "engine/message_box.h"
#include "messages.h"

namespace {

// The codes passed to report are positions in this table, so an entry inserted or moved here
// shifts the numbers used throughout the code below.
const char* const input_messages[] = {
    "Couldn't create DirectInput!",
    "Couldn't initialize keyboard!",
    "Couldn't initialize joystick",
    "Couldn't initialize mouse",
    "Joystick IDInput::CreateDevice FAILED\n!",
    "Joystick IDInputDevice SetDataFormat FAILED!",
    "Joystick IDInputDevice SetCooperativeLevel FAILED!",
    "Joystick IDInputDevice SetProperty Range FAILED for X!",
    "Joystick IDInputDevice SetProperty Range  FAILED for Y!",
    "Joystick IDInputDevice SetProperty Range  FAILED for Z!",
    "Joystick IDInputDevice SetProperty Deadzone FAILED for X!",
    "Joystick IDInputDevice SetProperty Deadzone FAILED for Y!",
    "Joystick IDInputDevice SetProperty Deadzone FAILED for Z!",
    "Joystick couldn't convert to Device2!",
    "Joystick acquisition failed",
    "Don't have a current joystick device",
    "Mouse SetDataFormat",
    "Mouse SetCooperativeLevel",
    "Keyboard SetDataFormat",
    "Keyboard SetCooperativeLevel",
};

const char* const kUncalibratedText =
    "Warning!  Your joystick appears to be uncalibrated!\nYou should either calibrate it or disable it.\n\n"
    "Until your joystick is successfully calibrated, you will not be able to use the joystick with this program.";

// The test is strict: a movement of 12 leaves the direction byte at 0, while 13 is stored as 13.
constexpr s32 kMouseThreshold = 12;     // movement up to this reads as none
constexpr s32 kMouseLimit = 128;        // movement is clamped to +-this
constexpr LONG kJoystickRange = 128;    // the joystick's axes read -128..128
constexpr u32 kJoystickDeadZone = 5000; // half the travel reads as centred
constexpr s32 kCalibrationRuns = 1000;
constexpr s32 kCalibrationLimit = 700;  // more pushed samples than this: uncalibrated

s32 input_module_id = -1;                        // set by init's registration
const ZQ_INPUT_CONFIG* input_config = nullptr;   // the game's record, kept by init
IDirectInputA* direct_input = nullptr;           // made by init, released by deinit
IDirectInputDeviceA* mouse = nullptr;            // made by init
IDirectInputDeviceA* keyboard = nullptr;         // made by init
IDirectInputDevice2A* joystick = nullptr;        // the last joystick the enumeration kept
s32 joystick_on = 0;                             // a joystick is kept and not turned off by the check
s32 paused = 0;                                  // the window is not in the foreground; set by the hook
u8 key_bytes[256];                               // written whole by each keyboard read
DIMOUSESTATE mouse_state;                        // the last mouse read
u8 mouse_bytes[ZQ_INPUT_DEVICE_BYTES];           // cleared and rebuilt by each update
u8 joystick_bytes[ZQ_INPUT_DEVICE_BYTES];        // cleared and rebuilt by each update

// Works before a configuration is kept: show_errors then counts as 0.
void report(s32 code) {
    const ZQ_CONFIG flags{input_config ? input_config->show_errors : 0};
    zq_error_report(input_module_id, &flags, code);
}

HWND main_window() {
    return zq_display_state.config ? zq_display_state.config->main_window : nullptr;
}

// Takes the pointer by reference so that it ends up null, which makes a repeated release harmless
// and lets the update code see that the device is gone.
template <typename Device>
void release(Device*& device) {
    if (!device) return;
    device->Unacquire();
    device->Release();
    device = nullptr;
}

// A device read; a lost device is taken back and read again while the game
// is in the foreground.
bool read_state(IDirectInputDeviceA* device, DWORD size, void* data) {
    if (!device) return false;
    // Only a lost device is retried here. One that was never acquired, or was given up by a pause,
    // fails with a different code and waits for zq_input_apply_pause. The loop also ends as soon
    // as Acquire fails.
    HRESULT hr = device->GetDeviceState(size, data);
    while (hr == DIERR_INPUTLOST && !paused && !FAILED(device->Acquire())) hr = device->GetDeviceState(size, data);
    return !FAILED(hr);
}

// The window can have the devices: it is active, shown and no modal panel
// (help, the about box) has its input.
bool in_foreground(HWND hwnd) { return GetActiveWindow() == hwnd && !IsIconic(hwnd) && IsWindowEnabled(hwnd); }

// The larger movement wins where two directions of a diagonal are both set.
void filter_diagonal() {
    u8* m = mouse_bytes;
    if (m[ZQ_INPUT_LEFT] && m[ZQ_INPUT_UP]) {
        // Left and up are both negative, so the greater value is the smaller movement: with lX =
        // -20 and lY = -50, left is cleared and up stays. For right and down the signs are
        // positive and the comparison turns round. A tie clears the horizontal direction in both
        // cases.
        if (mouse_state.lX >= mouse_state.lY) m[ZQ_INPUT_LEFT] = 0;
        else m[ZQ_INPUT_UP] = 0;
    }
    if (m[ZQ_INPUT_RIGHT] && m[ZQ_INPUT_DOWN]) {
        if (mouse_state.lX <= mouse_state.lY) m[ZQ_INPUT_RIGHT] = 0;
        else m[ZQ_INPUT_DOWN] = 0;
    }
}

// Movement is relative, counted since the previous read, so each update uses it up. When the read
// fails the bytes stay at the zeros zq_input_update put there.
void update_mouse() {
    if (!read_state(mouse, sizeof mouse_state, &mouse_state)) return;
    // Clamping comes before the conversion to bytes: a movement of 300 would wrap to 44 in a u8,
    // whereas 128 fits.
    mouse_state.lX = std::clamp<LONG>(mouse_state.lX, -kMouseLimit, kMouseLimit);
    mouse_state.lY = std::clamp<LONG>(mouse_state.lY, -kMouseLimit, kMouseLimit);
    if (mouse_state.lX < -kMouseThreshold) mouse_bytes[ZQ_INPUT_LEFT] = static_cast<u8>(-mouse_state.lX);
    if (mouse_state.lX > kMouseThreshold) mouse_bytes[ZQ_INPUT_RIGHT] = static_cast<u8>(mouse_state.lX);
    if (mouse_state.lY < -kMouseThreshold) mouse_bytes[ZQ_INPUT_UP] = static_cast<u8>(-mouse_state.lY);
    if (mouse_state.lY > kMouseThreshold) mouse_bytes[ZQ_INPUT_DOWN] = static_cast<u8>(mouse_state.lY);
    for (int b = 0; b < 4; ++b)
        if (mouse_state.rgbButtons[b] & 0x80) mouse_bytes[ZQ_INPUT_BUTTON1 + b] = 0x80;
    if (input_config && !input_config->allow_diagonal_mouse) filter_diagonal();
}

// Gives 1 only when a fresh state was read. After a failure the joystick bytes stay clear for this
// update, and a device taken back here is read at the next one.
s32 update_joystick() {
    const HRESULT polled = joystick->Poll();
    if (polled != DI_OK) {
        // Init does not acquire the joystick and zq_input_apply_pause leaves it out, so this is
        // where it is first acquired and where it returns after a loss of focus.
        if (polled == DIERR_NOTACQUIRED || polled == DIERR_INPUTLOST) joystick->Acquire();
        return 0;
    }
    DIJOYSTATE state;
    const HRESULT hr = joystick->GetDeviceState(sizeof state, &state);
    if (FAILED(hr)) {
        if (hr == DIERR_INPUTLOST) zq_input_reacquire_joystick();
        return 0;
    }
    // No clamp is needed as for the mouse: set_range limited both axes to -128..128, so either
    // magnitude fits a byte. The dead zone set at enumeration makes a nearly centred stick read 0.
    if (state.lX < 0) joystick_bytes[ZQ_INPUT_LEFT] = static_cast<u8>(-state.lX);
    if (state.lX > 0) joystick_bytes[ZQ_INPUT_RIGHT] = static_cast<u8>(state.lX);
    if (state.lY < 0) joystick_bytes[ZQ_INPUT_UP] = static_cast<u8>(-state.lY);
    if (state.lY > 0) joystick_bytes[ZQ_INPUT_DOWN] = static_cast<u8>(state.lY);
    for (int b = 0; b < 3; ++b)
        if (state.rgbButtons[b] & 0x80) joystick_bytes[ZQ_INPUT_BUTTON1 + b] = 0x80;
    return 1;
}

// The range is set per axis, with `object` being the axis's offset in the joystick data format.
// That format must therefore be set on the device first.
HRESULT set_range(IDirectInputDeviceA* device, DWORD object) {
    DIPROPRANGE range{};
    range.diph = {sizeof range, sizeof range.diph, object, DIPH_BYOFFSET};
    range.lMin = -kJoystickRange;
    range.lMax = kJoystickRange;
    return device->SetProperty(DIPROP_RANGE, &range.diph);
}

// Creates a system device; the codes are those of creation, data format and
// cooperative level.
IDirectInputDeviceA* create_device(REFGUID guid, const DIDATAFORMAT* format, DWORD flags, const s32 (&codes)[3]) {
    IDirectInputDeviceA* device = nullptr;
    if (FAILED(direct_input->CreateDevice(guid, &device, nullptr))) {
        report(codes[0]);
        return nullptr;
    }
    if (FAILED(device->SetDataFormat(format))) {
        report(codes[1]);
    } else if (FAILED(device->SetCooperativeLevel(main_window(), flags))) {
        report(codes[2]);
    } else {
        return device;
    }
    // Reached only when a setup step failed; the half-prepared device is released so that the
    // caller gets either a usable device or null.
    device->Release();
    return nullptr;
}

}  // namespace

HRESULT zq_input_set_property(IDirectInputDeviceA* device, DWORD property, DWORD object, DWORD how, u32 value) {
    DIPROPDWORD prop{};
    prop.diph = {sizeof prop, sizeof prop.diph, object, how};
    prop.dwData = value;
    return device->SetProperty(property, &prop.diph);
}

// Called by EnumDevices once per attached joystick, during init. A device that cannot be created
// or set up is skipped and the search goes on, but a failed range or dead zone ends the
// enumeration. A joystick kept earlier survives either failure, since it is replaced only at the
// very end.
BOOL zq_input_enum_joystick(const DIDEVICEINSTANCEA* instance, void*) {
    IDirectInputDeviceA* device = nullptr;
    if (FAILED(direct_input->CreateDevice(instance->guidInstance, &device, nullptr))) {
        report(4);
        return DIENUM_CONTINUE;
    }
    s32 code = 0;
    if (FAILED(device->SetDataFormat(&c_dfDIJoystick))) code = 5;
    else if (FAILED(device->SetCooperativeLevel(main_window(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) code = 6;
    if (code) {
        report(code);
        device->Release();
        return DIENUM_CONTINUE;
    }
    if (FAILED(set_range(device, DIJOFS_X))) code = 7;
    else if (FAILED(set_range(device, DIJOFS_Y))) code = 8;
    else if (FAILED(zq_input_set_property(device, DIPROP_DEADZONE, DIJOFS_X, DIPH_BYOFFSET, kJoystickDeadZone))) code = 10;
    else if (FAILED(zq_input_set_property(device, DIPROP_DEADZONE, DIJOFS_Y, DIPH_BYOFFSET, kJoystickDeadZone))) code = 11;
    if (code) {
        report(code);
        device->Release();
        return DIENUM_STOP;
    }
    void* device2 = nullptr;
    const HRESULT hr = device->QueryInterface(IID_IDirectInputDevice2A, &device2);
    // The Device2 interface holds its own reference, so the first one is dropped whether or not
    // the query succeeded.
    device->Release();
    if (FAILED(hr)) {
        report(13);
        return DIENUM_CONTINUE;
    }
    release(joystick);  // an earlier joystick that passed gives way
    joystick = static_cast<IDirectInputDevice2A*>(device2);
    joystick_on = 1;
    return DIENUM_CONTINUE;
}

// The old pointers are overwritten, not released. `config` is kept by address and must outlive the
// module's use. A missing joystick does not fail init, but a missing mouse or keyboard does;
// whatever was created by then stays held until zq_input_deinit.
s32 zq_input_init(const ZQ_INPUT_CONFIG* config) {
    input_module_id = zq_error_register("Input", zq_error_table(input_messages));
    input_config = config;
    direct_input = nullptr;
    mouse = keyboard = nullptr;
    joystick = nullptr;
    joystick_on = 0;
    paused = 0;
    std::memset(key_bytes, 0, sizeof key_bytes);
    std::memset(mouse_bytes, 0, sizeof mouse_bytes);
    std::memset(joystick_bytes, 0, sizeof joystick_bytes);

    const HINSTANCE instance = zq_display_state.config ? zq_display_state.config->instance : nullptr;
    if (FAILED(DirectInputCreateA(instance, 0x500, &direct_input, nullptr))) {
        report(0);
        return 0;
    }
    // The callback runs inside this call, so `joystick` and `joystick_on` are settled when it
    // returns.
    direct_input->EnumDevices(DIDEVTYPE_JOYSTICK, zq_input_enum_joystick, nullptr, DIEDFL_ATTACHEDONLY);
    mouse = create_device(GUID_SysMouse, &c_dfDIMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND, {3, 16, 17});
    if (!mouse) return 0;
    keyboard = create_device(GUID_SysKeyboard, &c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, {1, 18, 19});
    return keyboard ? 1 : 0;
}

// Devices go before the DirectInput object that made them. Every pointer is cleared, so this also
// works after a partly failed init or when called twice.
void zq_input_deinit() {
    release(mouse);
    release(keyboard);
    release(joystick);
    joystick_on = 0;
    if (direct_input) direct_input->Release();
    direct_input = nullptr;
}

// The result speaks for the joystick alone: 0 is normal without one, even when mouse and keyboard
// were read. Key bytes are not cleared first, so a failed keyboard read leaves the earlier keys
// standing.
s32 zq_input_update() {
    std::memset(mouse_bytes, 0, sizeof mouse_bytes);
    std::memset(joystick_bytes, 0, sizeof joystick_bytes);
    update_mouse();
    read_state(keyboard, sizeof key_bytes, key_bytes);
    if (!joystick_on || !joystick) return 0;
    return update_joystick();
}

// Each run can add two samples, one per axis. A stick stuck on one axis fails at 701 pushed runs,
// one stuck on both after 351 (702 samples). Without a joystick the count stays 0 and the result
// is 1. A failed check leaves the device allocated but makes updates skip it.
s32 zq_input_check_joystick() {
    s32 count = 0;
    for (s32 run = 0; run < kCalibrationRuns; ++run) {
        zq_input_update();
        if (joystick_bytes[ZQ_INPUT_UP] || joystick_bytes[ZQ_INPUT_DOWN]) ++count;
        if (joystick_bytes[ZQ_INPUT_LEFT] || joystick_bytes[ZQ_INPUT_RIGHT]) ++count;
    }
    if (count <= kCalibrationLimit) return 1;
    zq_message_box(kUncalibratedText, "Warning!", 0);
    joystick_on = 0;
    return 0;
}

LRESULT zq_input_wndproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM) {
    switch (msg) {
    case WM_ACTIVATE:
        paused = wparam == 0 ? 1 : 0;
        zq_input_apply_pause();
        break;
    case WM_SETFOCUS:
    case WM_LBUTTONDOWN:
        paused = in_foreground(hwnd) ? 0 : 1;
        // Posted rather than done here, so the devices are switched and all input bytes cleared
        // when the message comes back through this routine. Keys held before the focus change are
        // then forgotten.
        PostMessage(hwnd, ZQ_INPUT_CLEAR_MESSAGE, 0, 0);
        break;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
        // A menu closed without a choice and a move's end take the devices
        // back as the display resumes the game.
        paused = in_foreground(hwnd) ? 0 : 1;
        zq_input_apply_pause();
        break;
    case WM_KILLFOCUS:
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
        paused = 1;
        zq_input_apply_pause();
        break;
    case WM_SYSCOMMAND:
        if (wparam == SC_MINIMIZE) paused = 1;
        if (wparam == SC_RESTORE) paused = 0;
        if (IsWindow(hwnd)) zq_input_apply_pause();
        break;
    case ZQ_INPUT_CLEAR_MESSAGE:
        zq_input_apply_pause();
        std::memset(key_bytes, 0, sizeof key_bytes);
        std::memset(mouse_bytes, 0, sizeof mouse_bytes);
        std::memset(joystick_bytes, 0, sizeof joystick_bytes);
        break;
    default: break;
    }
    return 1;
}

// Looks at the stored bytes without polling, so it answers for the last update plus any key put in
// by zq_input_set_key.
s32 zq_input_any() {
    const auto nonzero = [](u8 b) { return b != 0; };
    return (std::any_of(std::begin(mouse_bytes), std::end(mouse_bytes), nonzero) ||
            std::any_of(std::begin(joystick_bytes), std::end(joystick_bytes), nonzero) ||
            std::any_of(std::begin(key_bytes), std::end(key_bytes), nonzero))
               ? 1
               : 0;
}

// The value lasts until the next successful keyboard read, which overwrites all 256 entries.
void zq_input_set_key(u16 scan, u8 value) {
    if (scan < 256) key_bytes[scan] = value;
}

u8 zq_input_get_key(u16 scan) {
    return scan < 256 ? key_bytes[scan] : 0;
}

// Brings the devices in line with `paused`, so callers set the flag first. Giving up the
// exclusively held mouse returns the cursor to Windows. Null devices are skipped, as messages can
// arrive before init or after deinit.
void zq_input_apply_pause() {
    for (IDirectInputDeviceA* device : {mouse, keyboard}) {
        if (!device) continue;
        if (paused) device->Unacquire();
        else device->Acquire();
    }
}

s32 zq_input_reacquire_joystick() {
    if (!joystick) {
        report(15);
        return 0;
    }
    if (FAILED(joystick->Acquire())) {
        report(14);
        return 0;
    }
    return 1;
}

// These three return the live arrays, not copies: the pointers stay valid, but the contents change
// with each update and a write through them is seen by zq_input_any.
u8* zq_input_key_bytes() { return key_bytes; }
u8* zq_input_mouse_bytes() { return mouse_bytes; }
u8* zq_input_joystick_bytes() { return joystick_bytes; }
