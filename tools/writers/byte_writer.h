// A little-endian byte builder: every writer lays its format out field by
// field here, then saves the bytes atomically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteWriter {
public:
    void u8(uint8_t value);
    void u16(uint16_t value);
    void u32(uint32_t value);
    void i16(int16_t value);
    void i32(int32_t value);
    void bytes(const void* data, size_t size);
    void zeros(size_t count);
    // Four characters, e.g. "RIFF"; exactly four are taken.
    void fourcc(const char* code);
    // Overwrites four bytes already written (a size known only at the end).
    // False when they lie past the end.
    bool patch_u32(size_t offset, uint32_t value);

    size_t size() const { return data_.size(); }
    const std::vector<uint8_t>& data() const { return data_; }

    // Writes a temporary beside `path` and renames it over the target.
    bool save(const std::string& path) const;

private:
    std::vector<uint8_t> data_;
};
