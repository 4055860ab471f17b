/*
 * Checks the byte order of the writer's fields, overwriting a value already written, and saving to
 * disk.
 */
#include "byte_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/scratch_dir.h"

namespace {

TEST(ByteWriter, LittleEndianFieldsAndPatching) {
    ByteWriter out;
    out.u8(0x01);
    out.u16(0x0302);
    out.u32(0x07060504);
    out.i16(-2);
    out.i32(-3);
    out.fourcc("WAVE");
    out.zeros(2);
    EXPECT_EQ(out.data(), (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xFE, 0xFF, 0xFD, 0xFF,
                                                0xFF, 0xFF, 'W', 'A', 'V', 'E', 0, 0}));
    // Offset 15 is the last that fits: the four bytes end at 18, in a buffer of 19.
    EXPECT_TRUE(out.patch_u32(15, 0xAABBCCDD));
    EXPECT_EQ(out.data()[15], 0xDD);
    EXPECT_EQ(out.data()[18], 0xAA);
    EXPECT_FALSE(out.patch_u32(16, 0));  // would run past the end
    // Adding 4 to this offset wraps round to 2, so a plain end-of-range sum would accept it.
    EXPECT_FALSE(out.patch_u32(static_cast<size_t>(-2), 0));
    EXPECT_EQ(out.size(), 19u);
}

TEST(ByteWriter, SavesTheBytes) {
    ScratchDir scratch;
    ByteWriter out;
    out.fourcc("data");
    ASSERT_TRUE(out.save(scratch.file("out.bin")));
    EXPECT_EQ(read_text(scratch.file("out.bin")), "data");
    // Saving does not create the absent directory.
    EXPECT_FALSE(out.save(scratch.file("missing/out.bin")));
}

}  // namespace
