// The WinMM joystick query: the position of a joystick polled from the
// input state the host's events keep.
//
// Positions are already centred at 32768 (0..65535 on each axis), so the
// JOY_RETURNCENTERED flag that asked the old driver to apply its dead-zone
// calibration changes nothing here.
#pragma once

#include "mmtimer.h"
#include "win_defs.h"

struct JOYINFOEX {
    DWORD dwSize;        // must be sizeof(JOYINFOEX)
    DWORD dwFlags;       // JOY_RETURN* of the fields wanted
    DWORD dwXpos;
    DWORD dwYpos;
    DWORD dwZpos;
    DWORD dwRpos;
    DWORD dwUpos;
    DWORD dwVpos;
    DWORD dwButtons;     // JOY_BUTTONn bits, button n at bit n - 1
    DWORD dwButtonNumber;  // how many buttons are down
    DWORD dwPOV;         // hundredths of a degree clockwise from forward, JOY_POVCENTERED when centred
    DWORD dwReserved1;
    DWORD dwReserved2;
};

enum : UINT { JOYSTICKID1 = 0, JOYSTICKID2 = 1 };

enum : DWORD {
    JOY_RETURNX = 0x1,
    JOY_RETURNY = 0x2,
    JOY_RETURNZ = 0x4,
    JOY_RETURNR = 0x8,
    JOY_RETURNU = 0x10,
    JOY_RETURNV = 0x20,
    JOY_RETURNPOV = 0x40,
    JOY_RETURNBUTTONS = 0x80,
    JOY_RETURNCENTERED = 0x400,
    JOY_RETURNALL = 0xFF,
};

enum : DWORD { JOY_BUTTON1 = 1, JOY_BUTTON2 = 2, JOY_BUTTON3 = 4, JOY_BUTTON4 = 8 };

enum : DWORD {
    JOY_POVFORWARD = 0,
    JOY_POVRIGHT = 9000,
    JOY_POVBACKWARD = 18000,
    JOY_POVLEFT = 27000,
    JOY_POVCENTERED = 0xFFFF,
};

enum : MMRESULT { JOYERR_NOERROR = 0, JOYERR_PARMS = 165, JOYERR_UNPLUGGED = 167 };

// Takes the host's pending events first, so each query sees the newest
// position. Fills the fields dwFlags asks for. JOYERR_PARMS for a null
// record, a wrong dwSize or an id past the last device; JOYERR_UNPLUGGED
// when no joystick has that id.
MMRESULT joyGetPosEx(UINT joystick_id, JOYINFOEX* info);
