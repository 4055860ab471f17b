// Fixed strings: ZQ_STRING is a tracked 129-byte buffer holding at most 127
// characters. Operations that would make it longer refuse and leave the text
// as it was.
#pragma once

#include "engine/error.h"
#include "engine/types.h"

using ZQ_STRING = char*;

constexpr u32 ZQ_STRING_MAX_CHARS = 127;
constexpr u32 ZQ_STRING_BUFFER_SIZE = 129;
// The from_* routines write at most this many bytes, NUL included.
constexpr u32 ZQ_STRING_FORMAT_SIZE = 128;

s32 zq_string_init(const ZQ_CONFIG* config);
s32 zq_string_deinit();
// 1, or 0 (code 0) when the buffer cannot be allocated.
s32 zq_string_create(ZQ_STRING* out);
// 1, or 0 (code 2) for a null string.
s32 zq_string_destroy(ZQ_STRING string);
// 1, or 0 (code 1, text unchanged) when the result would pass 127 characters.
s32 zq_string_set(ZQ_STRING string, const char* text);
s32 zq_string_cat(ZQ_STRING string, const char* text);
u32 zq_string_length(const char* text);
// Index of the first occurrence of sub, or -1.
s32 zq_string_find(const char* text, const char* sub);
// In place; ASCII letters only.
void zq_string_upper(char* text);
void zq_string_lower(char* text);
// Trailing spaces go first (never the first character), then leading ones.
void zq_string_trim(char* text);
void zq_string_replace_char(char* text, char from, char to);
void zq_string_print(const char* text);
void zq_string_print_line(const char* text);

// Number formatting into a caller's buffer of ZQ_STRING_FORMAT_SIZE bytes.
void zq_string_from_short(char* out, s16 value);
void zq_string_from_ushort(char* out, u16 value);
void zq_string_from_int(char* out, s32 value);
void zq_string_from_uint(char* out, u32 value);
void zq_string_from_long(char* out, s32 value);
void zq_string_from_ulong(char* out, u32 value);
void zq_string_from_float(char* out, float value);
void zq_string_from_double(char* out, double value);
void zq_string_from_char(char* out, u8 value);

// Decimal value of the leading number (blanks skipped, optional sign), 0 when
// none; out-of-range values clamp to the s32 range.
s32 zq_string_to_int(const char* text);
s32 zq_string_to_long(const char* text);
float zq_string_to_float(const char* text);
double zq_string_to_double(const char* text);
