/*
 * Joins lines into CR LF text, checking them all before appending any.
 */
#include "text_file_writer.h"

bool build_text_file(std::span<const std::string> lines, ByteWriter& out) {
    // The explicit length 3 keeps the NUL in the search set, where a plain literal would end
    // before it.
    for (const std::string& line : lines)
        if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return false;
    for (const std::string& line : lines) {
        out.bytes(line.data(), line.size());
        out.u8('\r');
        out.u8('\n');
    }
    return true;
}

bool save_text_file(const std::string& path, std::span<const std::string> lines) {
    ByteWriter out;
    return build_text_file(lines, out) && out.save(path);
}
