/*
 * Builds a file image in one growing vector, splitting wider values by shifts with the low half
 * first, so the output is little-endian on whatever host it runs.
 */
#include "byte_writer.h"

#include "atomic_file.h"

void ByteWriter::u8(uint8_t value) { data_.push_back(value); }

void ByteWriter::u16(uint16_t value) {
    u8(static_cast<uint8_t>(value));
    u8(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::u32(uint32_t value) {
    u16(static_cast<uint16_t>(value));
    u16(static_cast<uint16_t>(value >> 16));
}

void ByteWriter::i16(int16_t value) { u16(static_cast<uint16_t>(value)); }

void ByteWriter::i32(int32_t value) { u32(static_cast<uint32_t>(value)); }

// `data` must not point into this writer's own buffer, as the insert may reallocate it.
void ByteWriter::bytes(const void* data, size_t size) {
    const uint8_t* first = static_cast<const uint8_t*>(data);
    data_.insert(data_.end(), first, first + size);
}

void ByteWriter::zeros(size_t count) { data_.resize(data_.size() + count, 0); }

void ByteWriter::fourcc(const char* code) { bytes(code, 4); }

bool ByteWriter::patch_u32(size_t offset, uint32_t value) {
    // Checking the offset first keeps the unsigned subtraction from wrapping; with 10 bytes
    // written, 6 is the last offset accepted.
    if (offset > data_.size() || data_.size() - offset < 4) return false;
    for (int i = 0; i < 4; ++i) data_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return true;
}

bool ByteWriter::save(const std::string& path) const { return write_file_atomically(path, data_.data(), data_.size()); }
