/*
 * Reads the player's loose files into a caller's buffer and replaces them whole, keeping a missing
 * file apart from one that is there but fails to read. Both directions resolve the name first, and
 * the resolved path is what stderr shows. A missing file is reported only through the result, and
 * a failed write also opens a box. Neither failure ends the program, so the caller must act on the
 * result.
 */
#include "shell/game_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "atomic_file.h"
#include "engine/display.h"
#include "engine/message_box.h"
#include "file_names.h"
#include "regular_file.h"
#include "win_defs.h"

namespace {

GameFileRead report_unreadable(const std::string& path, int error, const char* consequence) {
    if (consequence) std::fprintf(stderr, "%s: %s; %s\n", path.c_str(), std::strerror(error), consequence);
    else std::fprintf(stderr, "%s: %s\n", path.c_str(), std::strerror(error));
    return GameFileRead::Unreadable;
}

}  // namespace

GameFileRead read_game_file(const char* name, u8* buffer, size_t size, size_t& read, const char* consequence) {
    read = 0;
    const std::string path = resolve_read_path(name);
    FILE* file = fopen_regular_file(path.c_str(), "rb");
    if (!file) return errno == ENOENT ? GameFileRead::Missing : report_unreadable(path, errno, consequence);
    // fread need not set errno, so it is cleared first, and a failure that leaves it 0 is reported
    // as EIO.
    errno = 0;
    const size_t got = std::fread(buffer, 1, size, file);
    const bool failed = std::ferror(file);
    // Taken before fclose, which may change errno.
    const int error = errno ? errno : EIO;
    std::fclose(file);
    if (failed) return report_unreadable(path, error, consequence);
    // Set only on success: bytes that arrived before a read error are not counted.
    read = got;
    return GameFileRead::Read;
}

bool write_game_file(const char* name, const u8* bytes, size_t size, const char* failure_text) {
    const std::string path = resolve_write_path(name);
    if (write_file_atomically(path, bytes, size)) return true;
    // The box's text is fixed; the file, named as the read names it, and the
    // reason go beside it.
    std::fprintf(stderr, "%s cannot be written (%s): the old file stays.\n", path.c_str(), std::strerror(errno));
    const std::string text = std::string("Error: ") + failure_text;
    zq_message_box(text.c_str(), zq_display_box_title(), MB_OK);
    return false;
}
