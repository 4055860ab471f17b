// The DirectInput service: the system keyboard, the system mouse and the
// attached joysticks as devices a program creates, configures, acquires and
// reads by state snapshot, over the input state the host's events keep.
//
// - Keyboard: 256 bytes by DirectInput scan code, 0x80 while down.
// - Mouse: relative motion since the last read and four buttons (left,
//   right, middle, X1). An exclusive mouse holds the host's relative mode
//   while acquired, so the pointer is hidden and captured, unless its window
//   shows the menu strip: the pointer then stays free to reach the strip.
//   Acquiring it again takes up a change of the window's full screen.
// - Joystick: X and Y scaled into the range set on them, with the dead zone
//   removed and the travel beyond it stretched so that full deflection still
//   reaches the range's ends; 32 buttons.
//
// A device must be acquired before it reads (DIERR_NOTACQUIRED otherwise).
// A foreground device acquires only while its window is the active one. An
// acquired device whose window loses the activation, or a joystick that is
// unplugged, reads DIERR_INPUTLOST until it is acquired again.
#pragma once

#include <cstring>

#include "win_defs.h"

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
inline bool operator==(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}
using REFGUID = const GUID&;

extern const GUID GUID_SysMouse;
extern const GUID GUID_SysKeyboard;
extern const GUID IID_IDirectInputDevice2A;

enum : HRESULT {
    DI_OK = 0,
    DI_NOEFFECT = 1,
    DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001E),
    DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000C),
    DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057),
    DIERR_NOINTERFACE = static_cast<HRESULT>(0x80004002),
    DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154),
    DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005),
    DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AA),
    DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047E),
};
inline bool FAILED(HRESULT hr) { return hr < 0; }

enum : DWORD {
    DISCL_EXCLUSIVE = 0x1,
    DISCL_NONEXCLUSIVE = 0x2,
    DISCL_FOREGROUND = 0x4,
    DISCL_BACKGROUND = 0x8,
};

enum : DWORD { DIDEVTYPE_MOUSE = 2, DIDEVTYPE_KEYBOARD = 3, DIDEVTYPE_JOYSTICK = 4 };
enum : DWORD { DIEDFL_ALLDEVICES = 0, DIEDFL_ATTACHEDONLY = 1 };
enum : BOOL { DIENUM_STOP = 0, DIENUM_CONTINUE = 1 };

// Which object of a device a property applies to.
enum : DWORD { DIPH_DEVICE = 0, DIPH_BYOFFSET = 1 };

// Properties: a range's ends, and the dead zone in 1/10000 of the travel.
enum : DWORD { DIPROP_RANGE = 4, DIPROP_DEADZONE = 5 };

struct DIPROPHEADER {
    DWORD dwSize;        // the whole property record
    DWORD dwHeaderSize;  // sizeof(DIPROPHEADER)
    DWORD dwObj;         // an offset into the device's state, or 0 for the device
    DWORD dwHow;
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};
struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};

struct DIMOUSESTATE {
    LONG lX, lY, lZ;
    BYTE rgbButtons[4];
};
struct DIJOYSTATE {
    LONG lX, lY, lZ;
    LONG lRx, lRy, lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[32];
};
static_assert(sizeof(DIMOUSESTATE) == 16);
static_assert(sizeof(DIJOYSTATE) == 80);

// Offsets of the joystick's axes, for properties set by offset.
enum : DWORD { DIJOFS_X = 0, DIJOFS_Y = 4, DIJOFS_Z = 8 };

// The layout a device reports its state in.
struct DIDATAFORMAT {
    DWORD dwType;      // DIDEVTYPE_* the format is for
    DWORD dwDataSize;  // bytes of the state record
};
extern const DIDATAFORMAT c_dfDIMouse;
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIJoystick;

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;  // what CreateDevice takes
    GUID guidProduct;
    DWORD dwDevType;
    char tszInstanceName[260];
    char tszProductName[260];
};
using LPDIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA* instance, void* context);

class IDirectInputDeviceA {
public:
    virtual HRESULT QueryInterface(REFGUID iid, void** out) = 0;
    virtual DWORD AddRef() = 0;
    virtual DWORD Release() = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
    virtual HRESULT SetProperty(DWORD property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;

protected:
    virtual ~IDirectInputDeviceA() = default;
};

class IDirectInputDevice2A : public IDirectInputDeviceA {
public:
    // Takes the host's pending events, so the next read is current.
    virtual HRESULT Poll() = 0;
};

class IDirectInputA {
public:
    virtual DWORD AddRef() = 0;
    virtual DWORD Release() = 0;
    virtual HRESULT CreateDevice(REFGUID guid, IDirectInputDeviceA** out, void* outer) = 0;
    // Calls `callback` for each device of `type` (0: every type) until it
    // returns DIENUM_STOP; joysticks in order of attachment.
    virtual HRESULT EnumDevices(DWORD type, LPDIENUMDEVICESCALLBACKA callback, void* context, DWORD flags) = 0;

protected:
    virtual ~IDirectInputA() = default;
};

// Versions up to 0x500 are served; a later one is DIERR_OLDDIRECTINPUTVERSION.
HRESULT DirectInputCreateA(HINSTANCE instance, DWORD version, IDirectInputA** out, void* outer);

// Tests: makes the next CreateDevice of devices of `type` fail (0: none).
void DirectInputFailCreateForTests(DWORD type);
