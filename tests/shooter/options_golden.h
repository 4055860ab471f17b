// The bytes of "options.cfg" holding the default settings and high scores.
#pragma once

#include <cstdint>
#include <vector>

// Hands out one shared, read-only 72-byte image, built on the first call and kept until the
// program ends. Callers get a reference, so a test that wants altered bytes copies the vector
// first and leaves the shared one as it is.
inline const std::vector<uint8_t>& DefaultOptionsBytes() {
    static const std::vector<uint8_t> bytes = {
        3,   0,   1,   1,   1,   0,                               //
        'O', 'r', 'l', 'o', 0,   0,   0,   0,   0,                //
        'Q', 'u', 'a', 's', 'e', 'r', 0,   0,   0,                //
        'B', 'r', 'u', 'n', 'k', 0,   0,   0,   0,                //
        'T', 'o', 'b', 'b', 'i', 'n', 0,   0,   0,                //
        'V', 'e', 'x', 'm', 'o', 'r', 0,   0,   0,                //
        0,                                                        //
        0x10, 0x27, 0,  0,   0x88, 0x13, 0, 0, 0xC4, 0x09, 0, 0,  //
        0xE2, 0x04, 0,  0,   5,    0,    0, 0,
    };
    return bytes;
}
