// The joysticks a DirectInput object lists as attached, in its order.
#pragma once

#include <vector>

#include "direct_input.h"

inline std::vector<GUID> attached_joysticks(IDirectInputA* di) {
    std::vector<GUID> found;
    di->EnumDevices(
        DIDEVTYPE_JOYSTICK,
        [](const DIDEVICEINSTANCEA* i, void* c) -> BOOL {
            static_cast<std::vector<GUID>*>(c)->push_back(i->guidInstance);
            return DIENUM_CONTINUE;
        },
        &found, DIEDFL_ATTACHEDONLY);
    return found;
}
