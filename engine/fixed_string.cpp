/*
 * Holds bounded text in tracked heap buffers and offers in-place editing, printing and number
 * conversion for ordinary C strings. Setting and appending measure first and write only when the
 * result fits, so a refusal changes nothing. Failures that are noticed go through one report step,
 * which uses the module id and configuration kept by zq_string_init, so init comes first, after
 * the error registry's own. Conversions from text report nothing and give 0 when no number leads.
 */
#include "engine/fixed_string.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/memory.h"

namespace {

// The position is the error code passed to report, so the order must not change.
const char* const string_messages[] = {
    "Could not malloc space",
    "String too big",
    "Trying to destroy a null string",
    "Passed a NULL string to string function.  Shame on you.",
};

// Until init the id is -1, for which the registry finds no name or message text.
s32 string_module_id = -1;
const ZQ_CONFIG* string_config = nullptr;

void report(s32 code) {
    zq_error_report(string_module_id, string_config, code);
}

// Case mapping by ASCII alone: the result must not depend on the locale,
// and bytes above 0x7F are left as they are.
char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// strtol's value clamped to the s32 range: no overflow is left undefined.
s32 parse_clamped(const char* text) {
    // Where long has 32 bits strtol already saturates; where it is wider the tests below do the
    // work. Either way "3000000000" gives 2147483647.
    long value = strtol(text, nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<s32>(value);
}

// Whether the text (after blanks and a sign) starts with a decimal number.
// strtod also reads hexadecimal numbers, infinities and NaNs, which are not
// the decimal numbers these routines take: "0x10" has the leading number 0.
bool starts_decimal_number(const char* text) {
    // These are the blanks strtod itself skips, so both look at the same first character.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    if (*text == '+' || *text == '-') {
        ++text;
    }
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    // Tested before the digits, since the leading 0 would otherwise pass and strtod would read
    // "0x10" as 16.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        return false;
    }
    return is_digit(text[0]) || (text[0] == '.' && is_digit(text[1]));
}

}  // namespace

s32 zq_string_init(const ZQ_CONFIG* config) {
    string_config = config;
    string_module_id = zq_error_register("String", zq_error_table(string_messages));
    return 1;
}

s32 zq_string_deinit() {
    return 1;
}

s32 zq_string_create(ZQ_STRING* out) {
    auto* buffer = static_cast<char*>(zq_mem_malloc(ZQ_STRING_BUFFER_SIZE));
    *out = buffer;
    if (!buffer) {
        report(0);
        return 0;
    }
    buffer[0] = '\0';
    return 1;
}

s32 zq_string_destroy(ZQ_STRING string) {
    if (!string) {
        report(2);
        return 0;
    }
    zq_mem_free(string);
    return 1;
}

s32 zq_string_set(ZQ_STRING string, const char* text) {
    // The scan stops at 128 characters, enough to tell that a text is too long without reading all
    // of it.
    size_t length = strnlen(text, ZQ_STRING_MAX_CHARS + 1);
    if (length > ZQ_STRING_MAX_CHARS) {
        report(1);
        return 0;
    }
    memmove(string, text, length + 1);  // the text may be part of the string
    return 1;
}

s32 zq_string_cat(ZQ_STRING string, const char* text) {
    size_t have = strnlen(string, ZQ_STRING_MAX_CHARS + 1);
    size_t add = strnlen(text, ZQ_STRING_MAX_CHARS + 1);
    // With 100 characters held, 27 more fit exactly and 28 are refused.
    if (have + add > ZQ_STRING_MAX_CHARS) {
        report(1);
        return 0;
    }
    // The extra byte carries the terminator. Appending a string to itself overlaps at its old
    // terminator, which memmove allows: "ab" becomes "abab".
    memmove(string + have, text, add + 1);
    return 1;
}

u32 zq_string_length(const char* text) {
    return static_cast<u32>(strlen(text));
}

s32 zq_string_find(const char* text, const char* sub) {
    if (!text || !sub) {
        report(3);
        return -1;
    }
    const char* found = strstr(text, sub);
    // An empty sub is found at index 0, as strstr defines it.
    return found ? static_cast<s32>(found - text) : -1;
}

void zq_string_upper(char* text) {
    if (!text) {
        report(3);
        return;
    }
    for (; *text; ++text) {
        *text = ascii_upper(*text);
    }
}

void zq_string_lower(char* text) {
    if (!text) {
        report(3);
        return;
    }
    for (; *text; ++text) {
        *text = ascii_lower(*text);
    }
}

void zq_string_trim(char* text) {
    if (!text) {
        report(3);
        return;
    }
    size_t end = strlen(text);
    // Stopping at one character leaves a single space of an all-blank text; the leading pass then
    // removes it, giving an empty text.
    while (end > 1 && text[end - 1] == ' ') {
        text[--end] = '\0';
    }
    size_t start = 0;
    while (text[start] == ' ') {
        ++start;
    }
    if (start > 0) {
        // The count includes the terminator: "  ab  " has end 4 and start 2 here, so 3 bytes move.
        memmove(text, text + start, end - start + 1);
    }
}

void zq_string_replace_char(char* text, char from, char to) {
    if (!text) {
        report(3);
        return;
    }
    // The loop tests the character after the one replaced, so with a NUL as `to` it still runs on
    // to the original terminator.
    for (; *text; ++text) {
        if (*text == from) {
            *text = to;
        }
    }
}

void zq_string_print(const char* text) {
    // The text is passed as an argument, not as the format, so percent signs in it print as they
    // are.
    printf("%s", text);
}

void zq_string_print_line(const char* text) {
    printf("%s\n", text);
}

void zq_string_from_short(char* out, s16 value) {
    snprintf(out, ZQ_STRING_FORMAT_SIZE, "%hd", value);
}

void zq_string_from_ushort(char* out, u16 value) {
    snprintf(out, ZQ_STRING_FORMAT_SIZE, "%hu", value);
}

void zq_string_from_int(char* out, s32 value) {
    snprintf(out, ZQ_STRING_FORMAT_SIZE, "%" PRId32, value);
}

void zq_string_from_uint(char* out, u32 value) {
    snprintf(out, ZQ_STRING_FORMAT_SIZE, "%" PRIu32, value);
}

void zq_string_from_long(char* out, s32 value) {
    // The cast makes the argument match %ld whatever the width of long.
    snprintf(out, ZQ_STRING_FORMAT_SIZE, "%ld", static_cast<long>(value));
}

void zq_string_from_ulong(char* out, u32 value) {
    snprintf(out, ZQ_STRING_FORMAT_SIZE, "%lu", static_cast<unsigned long>(value));
}

void zq_string_from_float(char* out, float value) {
    snprintf(out, ZQ_STRING_FORMAT_SIZE, "%f", static_cast<double>(value));
}

void zq_string_from_double(char* out, double value) {
    // A large value can need more room than the buffer has: 1e300 has 301 digits before the point,
    // so its text is cut at 127 characters.
    snprintf(out, ZQ_STRING_FORMAT_SIZE, "%lf", value);
}

void zq_string_from_char(char* out, u8 value) {
    // A value of 0 writes the terminator itself, leaving an empty text.
    snprintf(out, ZQ_STRING_FORMAT_SIZE, "%c", value);
}

s32 zq_string_to_int(const char* text) {
    return parse_clamped(text);
}

s32 zq_string_to_long(const char* text) {
    return parse_clamped(text);
}

float zq_string_to_float(const char* text) {
    return starts_decimal_number(text) ? strtof(text, nullptr) : 0.0f;
}

double zq_string_to_double(const char* text) {
    return starts_decimal_number(text) ? strtod(text, nullptr) : 0.0;
}
