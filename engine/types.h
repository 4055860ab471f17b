// The engine's fixed-width integer names. Records and results keep the widths
// the games were written against, so every engine header uses these.
#pragma once

#include <cstdint>

using s8 = int8_t;
using u8 = uint8_t;
using s16 = int16_t;
using u16 = uint16_t;
using s32 = int32_t;
using u32 = uint32_t;
