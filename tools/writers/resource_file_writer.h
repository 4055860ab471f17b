// The packed resource file of the 3D games: one data file holding many
// members, looked up by name before any loose file of the same name.
//
// Layout, all numbers little-endian:
//   member data   each member's bytes XORed with its own key byte, members
//                 one after another from offset 0
//   TOC           one entry per member, every byte XORed with the TOC key:
//                 name NUL, alternative name NUL, u32 offset of the member's
//                 first byte, u32 size, u32 reserved (0), u8 key
//   trailer       13 bytes, not coded: u32 magic 0xBABEFACE, u32 offset of
//                 the TOC, u32 entry count, u8 TOC key
//
// Names are written exactly as given, backslashes and case included
// ("DATA\TEXTS.TXT"); the reader upper-cases both sides before it compares,
// and the first entry that matches by either name wins.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "byte_writer.h"

inline constexpr uint32_t kResourceMagic = 0xBABEFACEu;
inline constexpr size_t kResourceTrailerSize = 13;
// The reader looks names up through a 256-byte copy, so a longer name could
// never be found.
inline constexpr size_t kResourceNameMax = 255;

struct ResourceMember {
    std::string name;              // as the games pass it, e.g. "DATA\\TEXTS.TXT"
    std::string alt_name;          // the second name it is found under; empty: the name again
    std::span<const uint8_t> data;
    uint8_t key = 0;               // every data byte is stored XORed with it
};

struct ResourceFile {
    std::span<const ResourceMember> members;
    uint8_t toc_key = 0;
};

// Appends the whole file to `out`. False (nothing appended) with no members
// (the reader needs a TOC of at least one byte), for an empty name or one
// over 255 characters or holding a NUL, or for a file past 4 GiB.
bool build_resource_file(const ResourceFile& file, ByteWriter& out);
bool save_resource_file(const std::string& path, const ResourceFile& file);
