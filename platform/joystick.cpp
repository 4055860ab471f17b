/*
 * Turns one attached joystick's stored state into a WinMM record. The arguments are checked before
 * any event is pumped, then the joystick is looked up, copied and converted field by field as the
 * flags ask; fields not asked for keep the caller's values.
 */
#include "joystick.h"

#include "host.h"
#include "input_state.h"
#include "messages.h"

namespace {

DWORD axis_position(const input_state::Joystick& j, int axis) {
    // Shifts the signed range to start at 0: -32768 becomes 0, 0 becomes 32768 and 32767 becomes
    // 65535. The sum is done in int, so it does not overflow.
    return static_cast<DWORD>(j.axes[axis] + 32768);
}

// The first hat as an angle; diagonals lie between the four directions.
DWORD pov_of(uint8_t hat) {
    switch (hat) {
    case host::HatUp: return JOY_POVFORWARD;
    case host::HatUp | host::HatRight: return 4500;
    case host::HatRight: return JOY_POVRIGHT;
    case host::HatDown | host::HatRight: return 13500;
    case host::HatDown: return JOY_POVBACKWARD;
    case host::HatDown | host::HatLeft: return 22500;
    case host::HatLeft: return JOY_POVLEFT;
    case host::HatUp | host::HatLeft: return 31500;
    // Opposite directions held together, such as up with down, also count as centred.
    default: return JOY_POVCENTERED;
    }
}

}  // namespace

MMRESULT joyGetPosEx(UINT joystick_id, JOYINFOEX* info) {
    if (!info || info->dwSize != sizeof(JOYINFOEX) || joystick_id >= input_state::kMaxJoysticks) return JOYERR_PARMS;
    PumpHostEvents();
    const input_state::Joystick* found = input_state::joystick(static_cast<int>(joystick_id));
    if (!found) return JOYERR_UNPLUGGED;
    const input_state::Joystick j = *found;

    const DWORD flags = info->dwFlags;
    if (flags & JOY_RETURNX) info->dwXpos = axis_position(j, 0);
    if (flags & JOY_RETURNY) info->dwYpos = axis_position(j, 1);
    if (flags & JOY_RETURNZ) info->dwZpos = axis_position(j, 2);
    if (flags & JOY_RETURNR) info->dwRpos = axis_position(j, 3);
    if (flags & JOY_RETURNU) info->dwUpos = axis_position(j, 4);
    if (flags & JOY_RETURNV) info->dwVpos = axis_position(j, 5);
    if (flags & JOY_RETURNPOV) info->dwPOV = pov_of(j.hats[0]);
    if (flags & JOY_RETURNBUTTONS) {
        DWORD mask = 0, down = 0;
        for (int b = 0; b < input_state::kJoyButtons; ++b) {
            if (!j.buttons[b]) continue;
            // Buttons 0 and 2 held give mask 5 and count 2; all 32 buttons just fill the DWORD.
            mask |= DWORD{1} << b;
            ++down;
        }
        info->dwButtons = mask;
        info->dwButtonNumber = down;
    }
    return JOYERR_NOERROR;
}
