// Any bytes as the packed resource file: the loader must take a well-formed
// table of contents whole or not at all. Every member it found is then
// opened, read, read by lines, sought and written the ways the games and the
// stream operations allow.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_engine.h"
#include "fuzz_file.h"

namespace {

void use_member(const char* name) {
    ZQ_FILE* file = zq_io_file_open(name, "rb");
    if (!file) {
        return;
    }
    zq_io_file_seek(file, 0, 2);
    const s32 size = zq_io_file_tell(file);
    zq_io_file_eof(file);
    zq_io_file_seek(file, 0, 0);
    // The write below asks for 8 bytes past what was read, to run into the
    // member's end: those 8 bytes are part of the buffer too.
    constexpr s32 kReadAtMost = 512;
    u8 bytes[kReadAtMost + 8] = {};
    const u32 wanted = static_cast<u32>(std::clamp<s32>(size, 0, kReadAtMost));
    zq_io_file_read(file, bytes, 1, wanted);
    zq_io_file_seek(file, -3, 2);
    zq_io_file_getc(file);
    zq_io_file_seek(file, 5, 1);
    zq_io_file_tell(file);
    zq_io_file_eof(file);
    zq_io_file_rewind(file);
    char line[256];
    for (int lines = 0; lines < 64 && zq_io_file_gets(line, sizeof line, file); ++lines) {
    }
    zq_io_file_close(file);

    file = zq_io_file_open(name, "wb");
    if (!file) {
        return;
    }
    zq_io_file_write(file, bytes, 1, wanted + 8);
    zq_io_file_seek(file, -2, 2);
    zq_io_file_puts("end", file);
    zq_io_file_putc(file, 'x');
    zq_io_file_close(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string resource_name = fuzz_write_input(data, size, ".dat");
    ZQ_IO_CONFIG config{0, resource_name.data(), nullptr};
    fuzz_engine_start(&config);
    const s32 members = std::min(zq_io_member_count(), 32);
    for (s32 i = 0; i < members; ++i) {
        use_member(zq_io_member_name(i, 0));
        use_member(zq_io_member_name(i, 1));
    }
    fuzz_engine_stop();
    std::remove(resource_name.c_str());
    return 0;
}
