// One palette colour as the writers take it, 8 bits per channel.
#pragma once

#include <cstdint>

struct RgbColor {
    uint8_t r, g, b;
};
