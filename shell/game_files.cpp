#include "shell/game_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "atomic_file.h"
#include "engine/display.h"
#include "engine/message_box.h"
#include "file_names.h"
#include "win_defs.h"

size_t read_game_file(const char* name, u8* buffer, size_t size) {
    FILE* file = open_game_file(name, "rb");
    if (!file) return 0;
    const size_t read = std::fread(buffer, 1, size, file);
    std::fclose(file);
    return read;
}

bool write_game_file(const char* name, const u8* bytes, size_t size, const char* failure_text) {
    if (write_file_atomically(resolve_write_path(name), bytes, size)) return true;
    // The box's text is fixed; the file and the reason go beside it.
    std::fprintf(stderr, "%s cannot be written (%s): the old file stays.\n", name, std::strerror(errno));
    const std::string text = std::string("Error: ") + failure_text;
    zq_message_box(text.c_str(), zq_display_box_title(), MB_OK);
    return false;
}
