#include "keymap.h"

#include <array>

namespace host {
namespace {

// The PC 105-key keyboard. Both Shift, Ctrl and Alt keys carry the generic
// virtual key (VK_SHIFT, VK_CONTROL, VK_MENU) because that is what a key
// message reports; keypad Enter reports VK_RETURN. Scan codes are set-1 make
// codes with 0x80 added for the extended (E0-prefixed) keys.
constexpr KeyEntry kKeys[] = {
    {"A", 4, 0x41, 0x1E}, {"B", 5, 0x42, 0x30}, {"C", 6, 0x43, 0x2E}, {"D", 7, 0x44, 0x20},
    {"E", 8, 0x45, 0x12}, {"F", 9, 0x46, 0x21}, {"G", 10, 0x47, 0x22}, {"H", 11, 0x48, 0x23},
    {"I", 12, 0x49, 0x17}, {"J", 13, 0x4A, 0x24}, {"K", 14, 0x4B, 0x25}, {"L", 15, 0x4C, 0x26},
    {"M", 16, 0x4D, 0x32}, {"N", 17, 0x4E, 0x31}, {"O", 18, 0x4F, 0x18}, {"P", 19, 0x50, 0x19},
    {"Q", 20, 0x51, 0x10}, {"R", 21, 0x52, 0x13}, {"S", 22, 0x53, 0x1F}, {"T", 23, 0x54, 0x14},
    {"U", 24, 0x55, 0x16}, {"V", 25, 0x56, 0x2F}, {"W", 26, 0x57, 0x11}, {"X", 27, 0x58, 0x2D},
    {"Y", 28, 0x59, 0x15}, {"Z", 29, 0x5A, 0x2C},

    {"1", 30, 0x31, 0x02}, {"2", 31, 0x32, 0x03}, {"3", 32, 0x33, 0x04}, {"4", 33, 0x34, 0x05},
    {"5", 34, 0x35, 0x06}, {"6", 35, 0x36, 0x07}, {"7", 36, 0x37, 0x08}, {"8", 37, 0x38, 0x09},
    {"9", 38, 0x39, 0x0A}, {"0", 39, 0x30, 0x0B},

    {"Return", 40, 0x0D, 0x1C}, {"Escape", 41, 0x1B, 0x01}, {"Backspace", 42, 0x08, 0x0E},
    {"Tab", 43, 0x09, 0x0F}, {"Space", 44, 0x20, 0x39},

    // Punctuation: VK_OEM_MINUS, VK_OEM_PLUS, VK_OEM_4, VK_OEM_6, VK_OEM_5,
    // VK_OEM_1, VK_OEM_7, VK_OEM_3, VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_2.
    {"Minus", 45, 0xBD, 0x0C}, {"Equals", 46, 0xBB, 0x0D}, {"LeftBracket", 47, 0xDB, 0x1A},
    {"RightBracket", 48, 0xDD, 0x1B}, {"Backslash", 49, 0xDC, 0x2B}, {"Semicolon", 51, 0xBA, 0x27},
    {"Apostrophe", 52, 0xDE, 0x28}, {"Grave", 53, 0xC0, 0x29}, {"Comma", 54, 0xBC, 0x33},
    {"Period", 55, 0xBE, 0x34}, {"Slash", 56, 0xBF, 0x35},
    {"CapsLock", 57, 0x14, 0x3A},

    {"F1", 58, 0x70, 0x3B}, {"F2", 59, 0x71, 0x3C}, {"F3", 60, 0x72, 0x3D}, {"F4", 61, 0x73, 0x3E},
    {"F5", 62, 0x74, 0x3F}, {"F6", 63, 0x75, 0x40}, {"F7", 64, 0x76, 0x41}, {"F8", 65, 0x77, 0x42},
    {"F9", 66, 0x78, 0x43}, {"F10", 67, 0x79, 0x44}, {"F11", 68, 0x7A, 0x57}, {"F12", 69, 0x7B, 0x58},

    {"PrintScreen", 70, 0x2C, 0xB7}, {"ScrollLock", 71, 0x91, 0x46}, {"Pause", 72, 0x13, 0xC5},
    {"Insert", 73, 0x2D, 0xD2}, {"Home", 74, 0x24, 0xC7}, {"PageUp", 75, 0x21, 0xC9},
    {"Delete", 76, 0x2E, 0xD3}, {"End", 77, 0x23, 0xCF}, {"PageDown", 78, 0x22, 0xD1},
    {"Right", 79, 0x27, 0xCD}, {"Left", 80, 0x25, 0xCB}, {"Down", 81, 0x28, 0xD0}, {"Up", 82, 0x26, 0xC8},

    {"NumLock", 83, 0x90, 0x45}, {"KP_Divide", 84, 0x6F, 0xB5}, {"KP_Multiply", 85, 0x6A, 0x37},
    {"KP_Minus", 86, 0x6D, 0x4A}, {"KP_Plus", 87, 0x6B, 0x4E}, {"KP_Enter", 88, 0x0D, 0x9C},
    {"KP_1", 89, 0x61, 0x4F}, {"KP_2", 90, 0x62, 0x50}, {"KP_3", 91, 0x63, 0x51},
    {"KP_4", 92, 0x64, 0x4B}, {"KP_5", 93, 0x65, 0x4C}, {"KP_6", 94, 0x66, 0x4D},
    {"KP_7", 95, 0x67, 0x47}, {"KP_8", 96, 0x68, 0x48}, {"KP_9", 97, 0x69, 0x49},
    {"KP_0", 98, 0x60, 0x52}, {"KP_Period", 99, 0x6E, 0x53},

    // The extra key left of Z on ISO keyboards (VK_OEM_102).
    {"IntlBackslash", 100, 0xE2, 0x56}, {"Apps", 101, 0x5D, 0xDD},

    {"LCtrl", 224, 0x11, 0x1D}, {"LShift", 225, 0x10, 0x2A}, {"LAlt", 226, 0x12, 0x38},
    {"LWin", 227, 0x5B, 0xDB}, {"RCtrl", 228, 0x11, 0x9D}, {"RShift", 229, 0x10, 0x36},
    {"RAlt", 230, 0x12, 0xB8}, {"RWin", 231, 0x5C, 0xDC},
};

constexpr int kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

// Index arrays from a code to its entry (-1: none), built at compile time so
// a key event costs one array read. A code used twice fails the build.
using CodeIndex = std::array<int8_t, 256>;

template <typename CodeOf>
constexpr CodeIndex build_index(CodeOf code_of) {
    CodeIndex index{};
    for (int8_t& slot : index) slot = -1;
    for (int i = 0; i < kKeyCount; ++i) {
        const int code = code_of(kKeys[i]);
        if (code < 1 || code > 255 || index[code] != -1) return CodeIndex{};  // all zero: rejected below
        index[code] = (int8_t)i;
    }
    return index;
}

constexpr CodeIndex kByHid = build_index([](const KeyEntry& k) { return (int)k.hid; });
constexpr CodeIndex kByScan = build_index([](const KeyEntry& k) { return (int)k.scan; });
static_assert(kKeyCount < 128, "entries are indexed by int8_t");
static_assert(kByHid[0] == -1, "a HID usage on the key table is out of range or used twice");
static_assert(kByScan[0] == -1, "a scan code on the key table is zero or used twice");

const KeyEntry* entry_at(const CodeIndex& index, int code) {
    if (code < 0 || code > 255 || index[code] < 0) return nullptr;
    return &kKeys[index[code]];
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

bool same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (ascii_lower(*a) != ascii_lower(*b)) return false;
    return *a == *b;
}

}  // namespace

const KeyEntry* key_by_hid(int hid) { return entry_at(kByHid, hid); }

const KeyEntry* key_by_scan(uint8_t scan) { return entry_at(kByScan, scan); }

const KeyEntry* key_by_name(const char* name) {
    if (!name) return nullptr;
    for (const KeyEntry& k : kKeys)
        if (same_name(k.name, name)) return &k;
    return nullptr;
}

const KeyEntry* key_table(int& count) {
    count = kKeyCount;
    return kKeys;
}

}  // namespace host
