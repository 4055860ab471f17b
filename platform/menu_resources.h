// The menu resource file: every menu bar of a program, once per language.
//
// Layout, little-endian:
//   "ZQMENUS1"                      8 bytes
//   u16 menu count                  at most kMaxMenus
//   per menu:
//     u8 name length, the name       1..kMaxNameLength printable ASCII characters
//     u16 language                   e.g. 0x0409
//     u16 item count, the items      the menu bar's items
//   per item:
//     u8 kind                        Kind below
//     u8 state                       MF_GRAYED, MF_DISABLED, MF_CHECKED (strings only)
//     u16 id                         strings only; 0 for the others
//     u8 text length, the text       Latin-1, none for separators
//     popups: u16 item count, then the popup's items
// A menu holds at most kMaxItems items in all, popups nest at most
// kMaxDepth deep, no two menus share a name and a language, and nothing
// follows the last menu.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace menu_resources {

constexpr char kMagic[8] = {'Z', 'Q', 'M', 'E', 'N', 'U', 'S', '1'};
constexpr int kMaxMenus = 64;
constexpr int kMaxNameLength = 63;
constexpr int kMaxItems = 1024;
constexpr int kMaxDepth = 8;

enum class Kind : uint8_t { String = 0, Separator = 1, Popup = 2 };

struct Item {
    Kind kind = Kind::String;
    uint8_t state = 0;
    uint16_t id = 0;
    std::string text;
    std::vector<Item> items;  // a popup's
};

struct Menu {
    std::string name;
    uint16_t language = 0;
    std::vector<Item> items;
};

// Reads a whole file. False with the reason in `error` for anything that
// breaks the layout or its limits; `menus` is then left empty.
bool parse(const uint8_t* bytes, size_t size, std::vector<Menu>& menus, std::string& error);

// The state bits an item may carry.
constexpr uint8_t kStateBits = 0x01 | 0x02 | 0x08;

}  // namespace menu_resources
