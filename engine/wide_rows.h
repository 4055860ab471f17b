// Row converters for the per-depth blits on processors with 512-bit vector
// instructions (AVX-512 BW; 24 and 32 bits also need VBMI): a row of 8-bit
// palette indices becomes 16, 24 or 32-bit pixels through the 256-entry
// pixel table held in vector registers, 16 bits 32 pixels a step, 24 and 32
// bits 64 pixels a step, each colour byte looked up in a table of its own
// and the bytes then laid side by side. A 32-bit table is given as its
// entries' low and high 16-bit halves. They write exactly n pixels and give
// the same bytes as the table read one pixel at a time: 16 bits the table's
// value, 24 bits the low three bytes of 0x00RRGGBB (blue first), 32 bits
// the whole value.
#pragma once

#include "engine/types.h"

// Whether this processor runs the 16-bit row, and the 24 and 32-bit rows.
bool zq_wide_rows_available();
bool zq_wide_byte_rows_available();

void zq_wide_row16(u8* dest, const u8* src, s32 n, const u16* table);
void zq_wide_row24(u8* dest, const u8* src, s32 n, const u16* low, const u16* high);
void zq_wide_row32(u8* dest, const u8* src, s32 n, const u16* low, const u16* high);
