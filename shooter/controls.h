// The shooter's controls: ControlBits from the keyboard and joystick 1,
// typed characters, and mouse buttons reported once per press.
#pragma once

#include <cstdint>

class DisplayContext;

enum ControlBits : uint8_t {
    CONTROL_UP = 1,
    CONTROL_DOWN = 2,
    CONTROL_LEFT = 4,
    CONTROL_RIGHT = 8,
    CONTROL_FIRE = 16,
    CONTROL_SPECIAL = 32,
};

void ControlsKeyDown(uint32_t virtualKey);
void ControlsKeyUp(uint32_t virtualKey);
void JoystickInit(DisplayContext* display);
uint8_t JoystickRead();
uint8_t ControlsRead();
uint8_t ControlsTakeChar();
bool MouseLeftPressed();
bool MouseRightPressed();
bool MouseLeftHeld();
bool MouseRightHeld();

// Back to the state at program start (no keys held, joystick enabled and
// uncalibrated, no display), for tests that run several starts in one
// process.
void ControlsResetForTests();
