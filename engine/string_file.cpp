#include "engine/string_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "atomic_file.h"
#include "engine/fixed_string.h"
#include "file_names.h"
#include "profile.h"

namespace {

// The scanner's line buffer; a read stores at most 254 characters.
constexpr s32 kLineBufferSize = 256;
constexpr s32 kLineReadSize = 255;
constexpr s32 kIntValueSize = 256;

// A failed settings write was reported on stderr this run; set by zq_io_strfile_put.
s32 put_failure_reported = 0;

bool starts_with(const char* text, const char* prefix, size_t prefix_length) {
    return strncmp(text, prefix, prefix_length) == 0;
}

// Reads on to the line of `section`; false at the end of the file.
bool find_section(ZQ_FILE* file, const char* section, char* line) {
    const size_t section_length = strlen(section);
    while (zq_io_file_gets(line, kLineReadSize, file)) {
        if (line[0] == '[' && starts_with(line + 1, section, section_length)) {
            return true;
        }
    }
    return false;
}

// Reads on to the first line that starts with `key`; false at the next
// section line or the end of the file.
bool find_key(ZQ_FILE* file, const char* key, char* line) {
    const size_t key_length = strlen(key);
    while (zq_io_file_gets(line, kLineReadSize, file)) {
        if (line[0] == '[') {
            return false;
        }
        if (starts_with(line, key, key_length)) {
            return true;
        }
    }
    return false;
}

void strip_line_end(char* line) {
    for (int i = 0; i < 2; ++i) {
        const size_t length = strlen(line);
        if (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) {
            line[length - 1] = '\0';
        }
    }
}

// zq_io_strfile_get, telling whether the value was cut to fit.
s32 read_value(const char* section, const char* key, char* out, s32 size, const char* file, bool& cut) {
    cut = false;
    if (!out || size <= 0) {
        return 0;
    }
    out[0] = '\0';
    if (!section || !key) {
        return 0;
    }
    ZQ_FILE* stream = zq_io_file_open(file, "rb");
    if (!stream) {
        return 0;
    }
    char line[kLineBufferSize];
    char detail[ZQ_ERROR_TEXT_SIZE];
    if (!find_section(stream, section, line)) {
        zq_error_set_detail(section);
        zq_io_report(ZQ_IO_ERR_NO_SECTION);
        zq_io_file_close(stream);
        return 0;
    }
    const bool found = find_key(stream, key, line);
    zq_io_file_close(stream);
    if (!found) {
        snprintf(detail, sizeof detail, "[%s]%s", section, key);
        zq_error_set_detail(detail);
        zq_io_report(ZQ_IO_ERR_NO_KEY);
        return 0;
    }
    strip_line_end(line);
    // The character after the key (normally '=') is skipped whatever it is.
    const size_t key_length = strlen(key);
    const char* value = strlen(line) > key_length ? line + key_length + 1 : "";
    const size_t value_length = strlen(value);
    if (value_length < static_cast<size_t>(size)) {
        memcpy(out, value, value_length + 1);
        return static_cast<s32>(value_length);
    }
    memcpy(out, value, static_cast<size_t>(size) - 1);
    out[size - 1] = '\0';
    snprintf(detail, sizeof detail, "[%s]%s=%s", section, key, value);
    zq_error_set_detail(detail);
    zq_io_report(ZQ_IO_ERR_VALUE_SIZE);
    cut = true;
    return size - 1;
}

// Why WritePrivateProfileString just failed on `file`. EFBIG stands both
// for an old file too large to take in and for a write the file-size limit
// stopped: the file's size tells them apart.
std::string put_failure_reason(const char* file) {
    const int error = errno;
    if (!error) return "the key or value is empty or holds a line break";
    struct stat state;
    const bool too_large = error == EFBIG && ::stat(resolve_write_path(file).c_str(), &state) == 0 &&
                           static_cast<uint64_t>(state.st_size) > PROFILE_MAX_BYTES;
    errno = error;
    return too_large ? read_failure_reason(PROFILE_MAX_BYTES) : std::strerror(error);
}

}  // namespace

s32 zq_io_strfile_get(const char* section, const char* key, char* out, s32 size, const char* file) {
    bool cut = false;
    return read_value(section, key, out, size, file, cut);
}

s32 zq_io_strfile_has_section(const char* section, const char* file) {
    ZQ_FILE* stream = section ? zq_io_file_open(file, "rb") : nullptr;
    if (!stream) {
        return 0;
    }
    char line[kLineBufferSize];
    const bool found = find_section(stream, section, line);
    zq_io_file_close(stream);
    return found ? 1 : 0;
}

s32 zq_io_strfile_get_int(const char* section, const char* key, s32* out, const char* file) {
    char value[kIntValueSize];
    const s32 length = zq_io_strfile_get(section, key, value, sizeof value, file);
    if (out) {
        *out = zq_string_to_int(value);
    }
    return length;
}

s32 zq_io_strfile_get_file_name(const char* section, const char* key, char* out, s32 size, const char* file) {
    bool cut = false;
    const s32 length = read_value(section, key, out, size, file, cut);
    if (length <= 0 || cut || !is_plain_relative_name(out)) {
        if (out && size > 0) {
            out[0] = '\0';
        }
        return 0;
    }
    return length;
}

void zq_io_strfile_put(const char* section, const char* key, const char* value, const char* file) {
    // No file named: whoever gave none has said why.
    if (!file || !file[0]) return;
    errno = 0;
    if (WritePrivateProfileString(section, key, value, file)) return;
    if (put_failure_reported) return;  // every key of the file fails alike
    put_failure_reported = 1;
    const std::string reason = put_failure_reason(file);
    std::fprintf(stderr, "The settings file %s cannot be written (%s): the settings are not saved.\n", file,
                 reason.c_str());
}

void zq_io_strfile_put_int(const char* section, const char* key, s32 value, const char* file) {
    char text[ZQ_STRING_FORMAT_SIZE];
    zq_string_from_int(text, value);
    zq_io_strfile_put(section, key, text, file);
}
