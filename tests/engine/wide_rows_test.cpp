// The vector row converters against the table read one pixel at a time:
// random tables and indices, every row length up to a few steps with the
// tails, and not a byte written past the row. Skipped on processors without
// the instructions (the blits then use the pair tables).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/wide_rows.h"

namespace {

constexpr u8 kGuard = 0xA5;

template <class Entry, class Row>
void check_rows(s32 bytes, Row row) {
    std::mt19937 random(7);
    Entry table[256];
    for (Entry& e : table) e = static_cast<Entry>(random());
    for (s32 n = 0; n <= 200; ++n) {
        std::vector<u8> src(static_cast<size_t>(n));
        for (u8& index : src) index = static_cast<u8>(random());
        if (n > 3) src[0] = 0, src[1] = 255, src[2] = 64, src[3] = 191;  // the table's ends and part edges
        std::vector<u8> got(static_cast<size_t>(n * bytes) + 64, kGuard), want = got;
        row(got.data(), src.data(), n, table);
        for (s32 i = 0; i < n; ++i) std::memcpy(&want[static_cast<size_t>(i * bytes)], &table[src[i]], bytes);
        ASSERT_EQ(got, want) << n << " pixels of " << bytes << " bytes";
    }
}

// A 32-bit table's rows take it as its halves.
template <void (*Row)(u8*, const u8*, s32, const u16*, const u16*)>
void from_halves(u8* dest, const u8* src, s32 n, const u32* table) {
    u16 low[256], high[256];
    for (int i = 0; i < 256; ++i) {
        low[i] = static_cast<u16>(table[i]);
        high[i] = static_cast<u16>(table[i] >> 16);
    }
    Row(dest, src, n, low, high);
}

TEST(WideRows, EveryDepthGivesTheTablesPixelsAndWritesNothingPastTheRow) {
    if (!zq_wide_rows_available()) GTEST_SKIP() << "this processor has no 512-bit byte and word instructions";
    check_rows<u16>(2, zq_wide_row16);
    if (!zq_wide_byte_rows_available()) return;
    check_rows<u32>(3, from_halves<zq_wide_row24>);
    check_rows<u32>(4, from_halves<zq_wide_row32>);
}

}  // namespace
