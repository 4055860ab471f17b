/*
 * Checks the key table and its three lookups, by name, by HID usage and by scan code. One test
 * compares chosen keys with fixed numbers; another walks the whole table for duplicates and looks
 * every entry up again. The rest cover letter case and inputs that match no key. Entries are
 * compared by address, so every lookup has to return a pointer into the one table.
 */
#include "keymap.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

// The expected numbers for one key. scan is a single byte in which extended keys have 0x80 added:
// Up is 0xC8, which is KP_8's 0x48 with that bit set. Virtual keys may be shared, as both Shifts
// are 0x10 and both Enters 0x0D.
struct KeyCase {
    const char* name;
    int hid;
    int vk;
    int scan;
};

// Keys whose numbers game code and data files depend on, and the ones that
// are easy to get wrong: extended keys, both sides of the modifiers, the
// keypad with its own Enter and slash.
const KeyCase kCases[] = {
    {"A", 4, 0x41, 0x1E},          {"Z", 29, 0x5A, 0x2C},          {"X", 27, 0x58, 0x2D},
    {"Q", 20, 0x51, 0x10},         {"1", 30, 0x31, 0x02},          {"0", 39, 0x30, 0x0B},
    {"Return", 40, 0x0D, 0x1C},    {"Escape", 41, 0x1B, 0x01},     {"Space", 44, 0x20, 0x39},
    {"Backspace", 42, 0x08, 0x0E}, {"Tab", 43, 0x09, 0x0F},        {"F1", 58, 0x70, 0x3B},
    {"F10", 67, 0x79, 0x44},       {"F11", 68, 0x7A, 0x57},        {"F12", 69, 0x7B, 0x58},
    {"Up", 82, 0x26, 0xC8},        {"Down", 81, 0x28, 0xD0},       {"Left", 80, 0x25, 0xCB},
    {"Right", 79, 0x27, 0xCD},     {"Home", 74, 0x24, 0xC7},       {"End", 77, 0x23, 0xCF},
    {"PageUp", 75, 0x21, 0xC9},    {"PageDown", 78, 0x22, 0xD1},   {"Insert", 73, 0x2D, 0xD2},
    {"Delete", 76, 0x2E, 0xD3},    {"PrintScreen", 70, 0x2C, 0xB7}, {"Pause", 72, 0x13, 0xC5},
    {"LShift", 225, 0x10, 0x2A},   {"RShift", 229, 0x10, 0x36},    {"LCtrl", 224, 0x11, 0x1D},
    {"RCtrl", 228, 0x11, 0x9D},    {"LAlt", 226, 0x12, 0x38},      {"RAlt", 230, 0x12, 0xB8},
    {"LWin", 227, 0x5B, 0xDB},     {"RWin", 231, 0x5C, 0xDC},      {"Apps", 101, 0x5D, 0xDD},
    {"NumLock", 83, 0x90, 0x45},   {"KP_Enter", 88, 0x0D, 0x9C},   {"KP_Divide", 84, 0x6F, 0xB5},
    {"KP_Multiply", 85, 0x6A, 0x37}, {"KP_Minus", 86, 0x6D, 0x4A}, {"KP_Plus", 87, 0x6B, 0x4E},
    {"KP_Period", 99, 0x6E, 0x53}, {"KP_0", 98, 0x60, 0x52},       {"KP_2", 90, 0x62, 0x50},
    {"KP_4", 92, 0x64, 0x4B},      {"KP_5", 93, 0x65, 0x4C},       {"KP_6", 94, 0x66, 0x4D},
    {"KP_8", 96, 0x68, 0x48},      {"KP_9", 97, 0x69, 0x49},       {"Semicolon", 51, 0xBA, 0x27},
    {"Apostrophe", 52, 0xDE, 0x28}, {"Grave", 53, 0xC0, 0x29},     {"IntlBackslash", 100, 0xE2, 0x56},
};

TEST(KeyMap, KnownKeysHaveTheirNumbersByEveryLookup) {
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const host::KeyEntry* by_name = host::key_by_name(c.name);
        // Stops here on a missing name, since the lines below read through the pointer.
        ASSERT_NE(by_name, nullptr);
        EXPECT_EQ(by_name->hid, c.hid);
        EXPECT_EQ(by_name->vk, c.vk);
        EXPECT_EQ(by_name->scan, c.scan);
        EXPECT_EQ(host::key_by_hid(c.hid), by_name);
        EXPECT_EQ(host::key_by_scan((uint8_t)c.scan), by_name);
    }
}

TEST(KeyMap, TableCoversTheWholeKeyboardWithUniqueNamesAndCodes) {
    int count = 0;
    const host::KeyEntry* table = host::key_table(count);
    EXPECT_EQ(count, 105);  // the ISO PC keyboard
    std::set<std::string> names;
    std::set<int> hids, scans;
    for (int i = 0; i < count; ++i) {
        const host::KeyEntry& k = table[i];
        SCOPED_TRACE(k.name);
        std::string lower = k.name;
        // Names are looked up without regard to case, so two that differ only in case would hide
        // one another. The cast matters because tolower is undefined for negative char values.
        for (char& ch : lower) ch = (char)std::tolower((unsigned char)ch);
        EXPECT_TRUE(names.insert(lower).second) << "name used twice, ignoring case";
        EXPECT_TRUE(hids.insert(k.hid).second) << "HID usage used twice";
        EXPECT_TRUE(scans.insert(k.scan).second) << "scan code used twice";
        // Only zero is ruled out, not repeats: left and right modifiers share a virtual key, so it
        // cannot identify an entry.
        EXPECT_NE(k.vk, 0);
        EXPECT_EQ(host::key_by_hid(k.hid), &k);
        EXPECT_EQ(host::key_by_scan(k.scan), &k);
        EXPECT_EQ(host::key_by_name(k.name), &k);
    }
}

TEST(KeyMap, NamesMatchWithoutRegardToCase) {
    const host::KeyEntry* ret = host::key_by_name("Return");
    // Without this, a failed lookup would pass the comparisons below as null equal to null.
    ASSERT_NE(ret, nullptr);
    EXPECT_EQ(host::key_by_name("RETURN"), ret);
    EXPECT_EQ(host::key_by_name("return"), ret);
    EXPECT_EQ(host::key_by_name("kp_enter"), host::key_by_name("KP_Enter"));
    EXPECT_EQ(host::key_by_name("a"), host::key_by_name("A"));
}

TEST(KeyMap, UnknownCodesAndNamesFindNothing) {
    // One letter short and one too many: a name has to match over its full length, not just as a
    // prefix.
    EXPECT_EQ(host::key_by_name("Retur"), nullptr);
    EXPECT_EQ(host::key_by_name("Returnx"), nullptr);
    EXPECT_EQ(host::key_by_name(""), nullptr);
    EXPECT_EQ(host::key_by_name(nullptr), nullptr);
    // Gaps and edges of the table: 3 lies just below A at 4, 223 just below LCtrl at 224 and 232
    // just above RWin at 231. Negative numbers and those past a byte must find nothing either, so
    // the lookup cannot use the number as an unchecked index.
    for (int hid : {-1, 0, 3, 50, 102, 223, 232, 255, 256, 100000}) EXPECT_EQ(host::key_by_hid(hid), nullptr) << hid;
    // 0x54 follows KP_Period at 0x53, and 0x80 is the extended bit with no key under it.
    for (int scan : {0x00, 0x54, 0x80, 0xFF}) EXPECT_EQ(host::key_by_scan((uint8_t)scan), nullptr) << scan;
}

}  // namespace
