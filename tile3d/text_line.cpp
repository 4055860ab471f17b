#include "tile3d/text_line.h"

#include <limits>

#include "tile3d/error_box.h"

namespace {

constexpr s32 kCarriageReturn = 13;
constexpr s32 kLineFeed = 10;
constexpr s32 kEndOfFile = -1;

// The next byte, or kEndOfFile; a resource member ends at its own end, not
// at the end of the resource file it lies in.
s32 next_byte(ZQ_FILE* file) { return zq_io_file_eof(file) ? kEndOfFile : zq_io_file_getc(file); }

// The number of the line that ends at `position`: one more than the
// carriage returns before it. Only a fatal path reads the file again.
s32 line_number_at(ZQ_FILE* file, s32 position) {
    if (position < 0 || zq_io_file_seek(file, 0, 0) != 0) return 0;
    s32 returns = 0;
    u8 chunk[4096];
    for (s32 left = position; left > 0;) {
        const u32 want = left < static_cast<s32>(sizeof chunk) ? static_cast<u32>(left) : sizeof chunk;
        const u32 got = zq_io_file_read(file, chunk, 1, want);
        for (u32 i = 0; i < got; ++i) returns += chunk[i] == kCarriageReturn;
        if (got != want) break;
        left -= static_cast<s32>(got);
    }
    return returns + 1;
}

[[noreturn]] void line_too_long(ZQ_FILE* file, size_t limit) {
    file_problem_line(zq_io_file_found_name(file), "line %d is longer than the %zu bytes a line may hold",
                      line_number_at(file, zq_io_file_tell(file)), limit);
    fatal_error("ERROR : Line is too long! ( maximun 9999 )");
}

}  // namespace

s32 read_text_line(ZQ_FILE* file, char* buffer, size_t size) {
    const size_t limit = size - 1 < static_cast<size_t>(TEXT_LINE_MAX) ? size - 1 : TEXT_LINE_MAX;
    size_t counted = 0;
    size_t stored = 0;
    s32 c = next_byte(file);
    for (; c != kEndOfFile && c != kCarriageReturn; c = next_byte(file)) {
        if (++counted > limit) {
            buffer[stored] = '\0';
            line_too_long(file, limit);
        }
        if (c >= 32) buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = '\0';
    if (c == kEndOfFile) return counted == 0 ? 1 : 0;
    // A lone carriage return keeps the next line whole.
    const s32 next = next_byte(file);
    if (next != kLineFeed && next != kEndOfFile) zq_io_file_seek(file, -1, 1);
    return 0;
}

void upcase_string(char* text) {
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

s32 saturating_number(std::string_view token) {
    size_t at = 0;
    while (at < token.size() && static_cast<unsigned char>(token[at]) <= 0x20) ++at;
    bool negative = false;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) negative = token[at++] == '-';
    long long value = 0;
    for (; at < token.size() && token[at] >= '0' && token[at] <= '9'; ++at)
        if (value <= std::numeric_limits<s32>::max()) value = value * 10 + (token[at] - '0');
    if (negative) value = -value;
    if (value > std::numeric_limits<s32>::max()) return std::numeric_limits<s32>::max();
    if (value < std::numeric_limits<s32>::min()) return std::numeric_limits<s32>::min();
    return static_cast<s32>(value);
}
