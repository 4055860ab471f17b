// The input devices' state as the host's events left it: keys by
// DirectInput scan code, the mouse's buttons and its motion since it was
// last taken, and the joysticks. The message pump keeps it up to date; the
// polled input services (joystick position, keyboard and mouse state) read
// it.
#pragma once

#include <cstdint>

#include "host.h"

namespace input_state {

constexpr int kMaxJoysticks = 4;
constexpr int kJoyAxes = 8;
constexpr int kJoyButtons = 32;
constexpr int kJoyHats = 4;

struct Joystick {
    bool present;
    int device;                  // the host's device id
    int16_t axes[kJoyAxes];      // -32768..32767, 0 centred
    uint8_t buttons[kJoyButtons];
    uint8_t hats[kJoyHats];      // host::HatBits
};

// Updates the state from one host event.
void apply(const host::Event& event);

// The keyboard as 256 bytes indexed by scan code into `out`: 0x80 for a
// key that is down, or that went down since the last take (a tap between
// two looks is seen once, not lost).
void take_keys(uint8_t* out);
bool key_down(uint8_t scan);

// Bit 0 left, 1 middle, 2 right, 3 X1, 4 X2 (the host's button - 1).
uint8_t mouse_buttons();
// Motion since the last call, then zero.
void take_mouse_motion(int& dx, int& dy);

// The n-th attached joystick in order of attachment, or nullptr.
const Joystick* joystick(int n);

// Releases every key and button, as when the window loses the focus.
void release_all();
void reset_for_tests();

}  // namespace input_state
