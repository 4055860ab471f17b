// The input module: the keyboard, the mouse and one joystick, read once per
// frame into three arrays of state bytes that the player controls bind game
// actions to.
//
// - Keyboard: 256 bytes by DirectInput scan code, 0x80 while down.
// - Mouse: 38 bytes; 0 up, 1 down, 2 left, 3 right (movement 13..128 this
//   frame, 0 otherwise), 6 to 9 buttons 1 to 4 (0x80 while down).
// - Joystick: 38 bytes; 0 up, 1 down, 2 left, 3 right (deflection 1..128
//   beyond a dead zone of half the travel), 6 to 8 buttons 1 to 3.
//
// The devices are given up whenever the game window leaves the foreground
// and taken back, with every byte cleared, when it returns, so that nothing
// stays pressed across a switch.
#pragma once

#include "direct_input.h"
#include "engine/error.h"
#include "engine/types.h"
#include "win_defs.h"

constexpr s32 ZQ_INPUT_DEVICE_BYTES = 38;  // mouse and joystick arrays

// Indices into the mouse and joystick arrays.
enum : s32 {
    ZQ_INPUT_UP = 0,
    ZQ_INPUT_DOWN = 1,
    ZQ_INPUT_LEFT = 2,
    ZQ_INPUT_RIGHT = 3,
    ZQ_INPUT_BUTTON1 = 6,
};

// Needs the display's main window and instance. Creates the mouse and the
// keyboard and the last attached joystick that can be set up; the first
// failure ends init with 0 (the games run on without that device). Nothing
// is acquired until the window is activated or focused.
s32 zq_input_init(const ZQ_INPUT_CONFIG* config);
void zq_input_deinit();

// The per-frame poll; 1 when the joystick was read.
s32 zq_input_update();
// 1000 updates in a row: a joystick that reads as pushed in more than 700
// axis samples gets the "Warning!" box and is turned off (result 0).
s32 zq_input_check_joystick();
// The module's message hook, first in the game window's chain; always 1.
LRESULT zq_input_wndproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// 1 when any keyboard, mouse or joystick byte is nonzero.
s32 zq_input_any();
// The keyboard byte of a scan code; codes of 256 and more are ignored.
void zq_input_set_key(u16 scan, u8 value);
u8 zq_input_get_key(u16 scan);

// Paused: gives up the mouse and the keyboard; otherwise takes them.
void zq_input_apply_pause();
// 1 when the joystick is acquired; code 15 without one, code 14 on failure.
s32 zq_input_reacquire_joystick();

// Sets a DWORD property (a dead zone) of one object of a device.
HRESULT zq_input_set_property(IDirectInputDeviceA* device, DWORD property, DWORD object, DWORD how, u32 value);
// The joystick enumeration's callback: sets the joystick up and keeps it
// when every step passes, so the last one that passes is the one used.
BOOL zq_input_enum_joystick(const DIDEVICEINSTANCEA* instance, void* context);

// The state arrays, for the player controls' bindings.
u8* zq_input_key_bytes();
u8* zq_input_mouse_bytes();
u8* zq_input_joystick_bytes();

// The message the focus and click handlers post to clear every byte.
constexpr UINT ZQ_INPUT_CLEAR_MESSAGE = WM_USER + 0x45;
