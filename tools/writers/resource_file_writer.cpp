/*
 * Packs named members into one file with a table of contents behind them. build_resource_file
 * validates names and total size first, then grows two buffers in one pass: the coded data, and a
 * plain table whose offsets come from the data buffer's current size. The table is coded as a
 * whole, appended, and located by the trailer.
 */
#include "resource_file_writer.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace {

// Three u32 values and the key byte: 4 + 4 + 4 + 1.
constexpr size_t kEntryNumbersSize = 13;  // offset, size, reserved, key

bool name_is_storable(const std::string& name) {
    return !name.empty() && name.size() <= kResourceNameMax && name.find('\0') == std::string::npos;
}

const std::string& alt_name_of(const ResourceMember& member) {
    return member.alt_name.empty() ? member.name : member.alt_name;
}

// XOR is its own inverse, so the reader decodes with the same key; a key of 0 leaves the bytes
// unchanged.
void append_coded(ByteWriter& out, std::span<const uint8_t> bytes, uint8_t key) {
    for (uint8_t byte : bytes) out.u8(static_cast<uint8_t>(byte ^ key));
}

void append_name(ByteWriter& toc, const std::string& name) {
    toc.bytes(name.data(), name.size());
    toc.u8(0);
}

}  // namespace

bool build_resource_file(const ResourceFile& file, ByteWriter& out) {
    if (file.members.empty()) return false;
    size_t total = 0;
    for (const ResourceMember& member : file.members) {
        if (!name_is_storable(member.name) || !name_is_storable(alt_name_of(member))) return false;
        // The 2 counts the NULs that end both names.
        total += member.data.size() + member.name.size() + alt_name_of(member).size() + 2 + kEntryNumbersSize;
        // Keeping the whole file within 32 bits makes the u32 casts of offsets and sizes below
        // lossless.
        if (total > std::numeric_limits<uint32_t>::max() - kResourceTrailerSize) return false;
    }

    ByteWriter body;
    ByteWriter toc;
    for (const ResourceMember& member : file.members) {
        append_name(toc, member.name);
        append_name(toc, alt_name_of(member));
        // Must be taken before append_coded grows the body, as the size now is where this member
        // starts.
        toc.u32(static_cast<uint32_t>(body.size()));
        toc.u32(static_cast<uint32_t>(member.data.size()));
        toc.u32(0);
        toc.u8(member.key);
        append_coded(body, member.data, member.key);
    }
    const uint32_t toc_offset = static_cast<uint32_t>(body.size());
    append_coded(body, toc.data(), file.toc_key);
    body.u32(kResourceMagic);
    body.u32(toc_offset);
    body.u32(static_cast<uint32_t>(file.members.size()));
    body.u8(file.toc_key);
    out.bytes(body.data().data(), body.size());
    return true;
}

bool save_resource_file(const std::string& path, const ResourceFile& file) {
    ByteWriter out;
    return build_resource_file(file, out) && out.save(path);
}
