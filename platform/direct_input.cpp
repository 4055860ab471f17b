/*
 * Turns the process-wide input state that host events feed into DirectInput device snapshots.
 * DirectInputCreateA makes the root object; its EnumDevices hands out GUIDs that CreateDevice
 * turns into a Device, one class for mouse, keyboard and joystick that branches on type_. A device
 * needs SetDataFormat and then Acquire before GetDeviceState reads, with SetCooperativeLevel
 * called while it is not acquired. Poll pumps the host's events and, like a read, checks that the
 * device is still held.
 */
#include "direct_input.h"

#include <cmath>
#include <cstdio>

#include "host.h"
#include "input_state.h"
#include "messages.h"

const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID IID_IDirectInputDevice2A = {0x5944E682, 0xC92E, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

const DIDATAFORMAT c_dfDIMouse = {DIDEVTYPE_MOUSE, sizeof(DIMOUSESTATE)};
const DIDATAFORMAT c_dfDIKeyboard = {DIDEVTYPE_KEYBOARD, 256};
const DIDATAFORMAT c_dfDIJoystick = {DIDEVTYPE_JOYSTICK, sizeof(DIJOYSTATE)};

namespace {

// Joystick instances: the host's device id in Data1 under this mark.
constexpr WORD kJoystickMark = 0x4A53;

// The device type whose next creation fails; set by tests only.
DWORD g_fail_create = 0;

// Device id 3 becomes {3, kJoystickMark, 0, zeros}. CreateDevice recognises the mark in Data2 and
// reads the id back from Data1; the two system GUIDs carry another Data2, so they cannot be taken
// for joysticks.
GUID joystick_guid(int device) {
    return GUID{static_cast<DWORD>(device), kJoystickMark, 0, {}};
}

// One axis as set by the program: where it reads and how much of the
// travel around the centre reads as the centre.
struct AxisSetting {
    LONG min = 0;
    LONG max = 65535;
    DWORD dead_zone = 0;  // 1/10000 of the travel
};

// A host axis value (-32768..32767) scaled into the setting's range.
LONG scale_axis(int raw, const AxisSetting& s) {
    // Computed in double, so that min + max and max - min cannot overflow for ranges near LONG's
    // limits. With -1000..1000 the centre is 0 and half is 1000.
    const double centre = (static_cast<double>(s.min) + s.max) / 2;
    const double half = (static_cast<double>(s.max) - s.min) / 2;
    const double deflection = std::fmin(std::fabs(raw / 32768.0), 1.0);
    const double dead = s.dead_zone / 10000.0;
    // A dead zone of 10000 makes dead 1.0, and as deflection is capped at 1.0 this return is then
    // always taken, so the division below never has a zero divisor.
    if (deflection <= dead) return static_cast<LONG>(std::lround(centre));
    // Stretches what lies past the dead zone back to 0..1. For -1000..1000 and a dead zone of
    // 2000, raw 16384 is a deflection of 0.5, beyond is 0.3 / 0.8 = 0.375 and the result is 375;
    // raw -32768 gives -1000.
    const double beyond = (deflection - dead) / (1.0 - dead);
    return static_cast<LONG>(std::lround(centre + (raw < 0 ? -beyond : beyond) * half));
}

class Device final : public IDirectInputDevice2A {
public:
    Device(DWORD type, int joystick_device) : type_(type), joystick_device_(joystick_device) {}

    HRESULT QueryInterface(REFGUID iid, void** out) override {
        if (!out) return DIERR_INVALIDPARAM;
        if (!(iid == IID_IDirectInputDevice2A)) {
            *out = nullptr;
            return DIERR_NOINTERFACE;
        }
        AddRef();
        *out = static_cast<IDirectInputDevice2A*>(this);
        return DI_OK;
    }
    DWORD AddRef() override { return ++references_; }
    DWORD Release() override {
        const DWORD left = --references_;
        if (left == 0) {
            // Without this, an exclusive mouse released while acquired would leave the host in
            // relative mode. The count is returned from left because references_ is gone after the
            // delete.
            Unacquire();
            delete this;
        }
        return left;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
        if (acquired_) return DIERR_ACQUIRED;
        if (!format || format->dwType != type_) return DIERR_INVALIDPARAM;
        format_ = format;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override {
        // The flags must not change while acquired: Unacquire looks at DISCL_EXCLUSIVE in them to
        // decide whether to end relative mode.
        if (acquired_) return DIERR_ACQUIRED;
        const DWORD access = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
        const DWORD when = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
        // Exactly one flag of each pair is required: exclusive with foreground (0x5) passes, while
        // 0x7 names both access modes and 0x1 chooses neither foreground nor background.
        if (access == 0 || access == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE)) return DIERR_INVALIDPARAM;
        if (when == 0 || when == (DISCL_FOREGROUND | DISCL_BACKGROUND)) return DIERR_INVALIDPARAM;
        // Only a background device may go without a window.
        if (hwnd ? !IsWindow(hwnd) : (flags & DISCL_FOREGROUND) != 0) return DIERR_INVALIDPARAM;
        window_ = hwnd;
        flags_ = flags;
        return DI_OK;
    }

    HRESULT SetProperty(DWORD property, const DIPROPHEADER* header) override {
        if (!header || header->dwHeaderSize != sizeof(DIPROPHEADER) || type_ != DIDEVTYPE_JOYSTICK)
            return DIERR_INVALIDPARAM;
        AxisSetting* axis = axis_of(*header);
        if (!axis) return DIERR_INVALIDPARAM;
        // The record's declared size is checked before the cast, so the fields read past the
        // header lie within what the caller says it passed.
        if (property == DIPROP_RANGE && header->dwSize == sizeof(DIPROPRANGE)) {
            const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
            if (range->lMin >= range->lMax) return DIERR_INVALIDPARAM;
            axis->min = range->lMin;
            axis->max = range->lMax;
            return DI_OK;
        }
        if (property == DIPROP_DEADZONE && header->dwSize == sizeof(DIPROPDWORD)) {
            const DWORD zone = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
            if (zone > 10000) return DIERR_INVALIDPARAM;
            axis->dead_zone = zone;
            return DI_OK;
        }
        return DIERR_INVALIDPARAM;
    }

    HRESULT Acquire() override {
        if (!format_) return DIERR_INVALIDPARAM;
        if (acquired_) {
            hold_pointer();  // the window may have gone full screen or back since
            return DI_NOEFFECT;
        }
        // These refusals come before acquired_ is set and before taps or motion are discarded, so
        // a failed Acquire leaves pending input in place.
        if (type_ == DIDEVTYPE_JOYSTICK && !joystick()) return DIERR_INPUTLOST;
        if ((flags_ & DISCL_FOREGROUND) && GetActiveWindow() != window_) return DIERR_OTHERAPPHASPRIO;
        acquired_ = true;
        if (type_ == DIDEVTYPE_KEYBOARD) {
            // A key tapped before the keyboard was ours (F1 that opened the
            // help, say) is not reported; keys still held are.
            uint8_t taps[256];
            input_state::take_keys(taps);
        }
        if (type_ == DIDEVTYPE_MOUSE) {
            int dx, dy;  // motion made before the mouse was ours is not reported
            input_state::take_mouse_motion(dx, dy);
            hold_pointer();
        }
        return DI_OK;
    }

    HRESULT Unacquire() override {
        if (!acquired_) return DI_NOEFFECT;
        acquired_ = false;
        if (type_ == DIDEVTYPE_MOUSE && (flags_ & DISCL_EXCLUSIVE)) host::get().set_relative_mouse(false);
        return DI_OK;
    }

    HRESULT Poll() override {
        if (!acquired_) return DIERR_NOTACQUIRED;
        // Pumped before the check, because the events taken may change the active window or the
        // attached joysticks.
        PumpHostEvents();
        return still_held() ? DI_OK : DIERR_INPUTLOST;
    }

    HRESULT GetDeviceState(DWORD size, void* data) override {
        if (!data || !format_ || size != format_->dwDataSize) return DIERR_INVALIDPARAM;
        if (!acquired_) return DIERR_NOTACQUIRED;
        if (!still_held()) return DIERR_INPUTLOST;
        switch (type_) {
        case DIDEVTYPE_KEYBOARD: input_state::take_keys(static_cast<uint8_t*>(data)); break;
        case DIDEVTYPE_MOUSE: read_mouse(*static_cast<DIMOUSESTATE*>(data)); break;
        default: read_joystick(*static_cast<DIJOYSTATE*>(data)); break;
        }
        return DI_OK;
    }

private:
    // An acquired exclusive mouse holds the host's relative mode, but not
    // over a window that shows the menu strip: there the pointer stays free
    // to reach the strip (its motion still arrives as deltas).
    void hold_pointer() {
        if (type_ == DIDEVTYPE_MOUSE && (flags_ & DISCL_EXCLUSIVE))
            host::get().set_relative_mouse(!WindowHasMenuStrip(window_));
    }

    ~Device() override = default;

    // Looked up by host id on every call and never cached, so a joystick is found in whichever
    // slot it holds; null means it is no longer attached.
    const input_state::Joystick* joystick() const {
        for (int n = 0; n < input_state::kMaxJoysticks; ++n) {
            const input_state::Joystick* j = input_state::joystick(n);
            if (j && j->device == joystick_device_) return j;
        }
        return nullptr;
    }

    AxisSetting* axis_of(const DIPROPHEADER& header) {
        // DIPH_DEVICE is refused, so each axis is set by its own call. The offsets are the byte
        // positions of lX, lY and lZ in DIJOYSTATE.
        if (header.dwHow != DIPH_BYOFFSET) return nullptr;
        switch (header.dwObj) {
        case DIJOFS_X: return &axes_[0];
        case DIJOFS_Y: return &axes_[1];
        case DIJOFS_Z: return &axes_[2];
        default: return nullptr;
        }
    }

    // A foreground device is lost when its window stops being the active
    // one, a joystick when it is unplugged; either way it must be acquired
    // again.
    bool still_held() {
        const bool lost = ((flags_ & DISCL_FOREGROUND) && GetActiveWindow() != window_) ||
                          (type_ == DIDEVTYPE_JOYSTICK && !joystick());
        // A loss is noticed here, on a Poll or a read, not at the moment it happens. The call that
        // finds it returns DIERR_INPUTLOST; acquired_ is then false, so later calls return
        // DIERR_NOTACQUIRED until Acquire succeeds.
        if (lost) Unacquire();
        return !lost;
    }

    static void read_mouse(DIMOUSESTATE& state) {
        int dx, dy;
        input_state::take_mouse_motion(dx, dy);
        state = DIMOUSESTATE{dx, dy, 0, {}};
        const uint8_t buttons = input_state::mouse_buttons();
        // Left, right, middle, X1, as the host's bits for its button numbers.
        static const uint8_t kHostBit[4] = {0x1, 0x4, 0x2, 0x8};
        // The host's order differs from the record's: host bits 0x6 are right (0x4) and middle
        // (0x2), and set rgbButtons[1] and rgbButtons[2] to 0x80.
        for (int b = 0; b < 4; ++b) state.rgbButtons[b] = (buttons & kHostBit[b]) ? 0x80 : 0;
    }

    void read_joystick(DIJOYSTATE& state) const {
        // Dereferenced unchecked: GetDeviceState has just passed still_held, which for a joystick
        // means the lookup is not null. A new caller must make that check first.
        const input_state::Joystick j = *joystick();
        state = DIJOYSTATE{};
        state.lX = scale_axis(j.axes[0], axes_[0]);
        state.lY = scale_axis(j.axes[1], axes_[1]);
        state.lZ = scale_axis(j.axes[2], axes_[2]);
        // In DirectInput this value means a centred hat, whereas the 0 left by the reset above
        // would read as a hat pushed up.
        for (DWORD& pov : state.rgdwPOV) pov = 0xFFFFFFFF;
        for (int b = 0; b < 32; ++b) state.rgbButtons[b] = j.buttons[b] ? 0x80 : 0;
    }

    const DWORD type_;                       // DIDEVTYPE_* of the device
    const int joystick_device_;              // the host's id of a joystick
    DWORD references_ = 1;
    const DIDATAFORMAT* format_ = nullptr;   // set by SetDataFormat
    HWND window_ = nullptr;                  // set by SetCooperativeLevel
    DWORD flags_ = 0;
    bool acquired_ = false;
    AxisSetting axes_[3];                    // X, Y, Z of a joystick
};

class DirectInput final : public IDirectInputA {
public:
    DWORD AddRef() override { return ++references_; }
    DWORD Release() override {
        const DWORD left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT CreateDevice(REFGUID guid, IDirectInputDeviceA** out, void*) override {
        if (!out) return DIERR_INVALIDPARAM;
        *out = nullptr;
        DWORD type = 0;
        int device = -1;
        if (guid == GUID_SysMouse) {
            type = DIDEVTYPE_MOUSE;
        } else if (guid == GUID_SysKeyboard) {
            type = DIDEVTYPE_KEYBOARD;
        } else if (guid.Data2 == kJoystickMark && attached(static_cast<int>(guid.Data1))) {
            type = DIDEVTYPE_JOYSTICK;
            device = static_cast<int>(guid.Data1);
        } else {
            return DIERR_DEVICENOTREG;
        }
        // The type is 2, 3 or 4 by now, so a g_fail_create of 0 fails nothing.
        if (type == g_fail_create) return DIERR_DEVICENOTREG;
        *out = new Device(type, device);
        return DI_OK;
    }

    HRESULT EnumDevices(DWORD type, LPDIENUMDEVICESCALLBACKA callback, void* context, DWORD) override {
        if (!callback) return DIERR_INVALIDPARAM;
        PumpHostEvents();  // joysticks plugged in since the last look
        // One record is reused for every callback, with announce rewriting its GUIDs, type and
        // names, so a callback must copy what it wants to keep.
        DIDEVICEINSTANCEA instance{};
        instance.dwSize = sizeof instance;
        if (type == 0 || type == DIDEVTYPE_MOUSE) {
            if (!announce(instance, GUID_SysMouse, DIDEVTYPE_MOUSE, "Mouse", callback, context)) return DI_OK;
        }
        if (type == 0 || type == DIDEVTYPE_KEYBOARD) {
            if (!announce(instance, GUID_SysKeyboard, DIDEVTYPE_KEYBOARD, "Keyboard", callback, context))
                return DI_OK;
        }
        if (type != 0 && type != DIDEVTYPE_JOYSTICK) return DI_OK;
        // Taken first, so a callback that changes the devices cannot shift the walk.
        int devices[input_state::kMaxJoysticks];
        int count = 0;
        for (int n = 0; n < input_state::kMaxJoysticks; ++n)
            if (const input_state::Joystick* j = input_state::joystick(n)) devices[count++] = j->device;
        for (int n = 0; n < count; ++n) {
            char name[32];
            // Numbered by place in the collected list, not by slot: joysticks in slots 0 and 2 are
            // named "Joystick 1" and "Joystick 2".
            std::snprintf(name, sizeof name, "Joystick %d", n + 1);
            if (!announce(instance, joystick_guid(devices[n]), DIDEVTYPE_JOYSTICK, name, callback, context))
                return DI_OK;
        }
        return DI_OK;
    }

private:
    ~DirectInput() override = default;

    static bool attached(int device) {
        for (int n = 0; n < input_state::kMaxJoysticks; ++n) {
            const input_state::Joystick* j = input_state::joystick(n);
            if (j && j->device == device) return true;
        }
        return false;
    }

    // Returns false once the callback answers DIENUM_STOP; EnumDevices then ends at once and still
    // returns DI_OK, since stopping early is not an error.
    static bool announce(DIDEVICEINSTANCEA& instance, const GUID& guid, DWORD type, const char* name,
                         LPDIENUMDEVICESCALLBACKA callback, void* context) {
        instance.guidInstance = guid;
        instance.guidProduct = guid;
        instance.dwDevType = type;
        std::snprintf(instance.tszInstanceName, sizeof instance.tszInstanceName, "%s", name);
        std::snprintf(instance.tszProductName, sizeof instance.tszProductName, "%s", name);
        return callback(&instance, context) != DIENUM_STOP;
    }

    DWORD references_ = 1;
};

}  // namespace

HRESULT DirectInputCreateA(HINSTANCE, DWORD version, IDirectInputA** out, void*) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (version > 0x500) return DIERR_OLDDIRECTINPUTVERSION;
    *out = new DirectInput();
    return DI_OK;
}

void DirectInputFailCreateForTests(DWORD type) { g_fail_create = type; }
