// One table for the whole PC keyboard: each key's name (as scripts write it),
// its USB HID usage (which is also SDL's scancode number), the Windows
// virtual-key code and the DirectInput scan code (0x80 set on extended keys).
// Game code and data files use the last two numbers.
#pragma once

#include <cstdint>

namespace host {

struct KeyEntry {
    const char* name;   // "Return", "Left", "A", "F1", "KP_8", "LCtrl", ...
    uint16_t hid;       // USB HID usage id == SDL_Scancode value
    uint8_t vk;         // Windows virtual-key code
    uint8_t scan;       // DirectInput scan code
};

// nullptr when the key is not on the table.
const KeyEntry* key_by_hid(int hid);
// Matches names without regard to case.
const KeyEntry* key_by_name(const char* name);
const KeyEntry* key_by_scan(uint8_t scan);

// The whole table, for tests and the editor of bindings.
const KeyEntry* key_table(int& count);

}  // namespace host
