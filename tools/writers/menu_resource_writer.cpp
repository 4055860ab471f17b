/*
 * Turns menu trees into a resource file and proves the result by reading it back.
 * build_menu_resource fills a private buffer menu by menu, with write_items walking each tree
 * depth first, and then hands those bytes to the reader's parser. The caller's buffer receives
 * them after the parser accepts them, so a failure at any stage leaves it unchanged and puts the
 * reason in `error`.
 */
#include "menu_resource_writer.h"

namespace {

using menu_resources::Item;
using menu_resources::Kind;

// Writes one level as a u16 item count and then its items, calling itself for popups. `count` is
// shared by the whole recursion, so the limit applies to a menu's items at every depth together,
// not to each list.
bool write_items(const std::vector<Item>& items, int depth, int& count, ByteWriter& out, std::string& error) {
    count += static_cast<int>(items.size());
    // The comma expression sets the message and then yields false; the same form serves every
    // refusal here.
    if (count > menu_resources::kMaxItems) return error = "too many items", false;
    out.u16(static_cast<uint16_t>(items.size()));
    for (const Item& item : items) {
        if (item.kind != Kind::String && (item.state || item.id))
            return error = "state or id on a separator or popup", false;
        if (item.state & ~menu_resources::kStateBits) return error = "unknown item state", false;
        if (item.kind != Kind::Popup && !item.items.empty()) return error = "items under a string or separator", false;
        out.u8(static_cast<uint8_t>(item.kind));
        out.u8(item.state);
        out.u16(item.id);
        // A separator ends after its kind, state and id, the last two forced to zero by the check
        // above.
        if (item.kind == Kind::Separator) continue;
        // The length is stored in one byte, hence the 255 limit.
        if (item.text.size() > 255 || item.text.find('\0') != std::string::npos)
            return error = "bad item text \"" + item.text.substr(0, 40) + "\"", false;
        out.u8(static_cast<uint8_t>(item.text.size()));
        out.bytes(item.text.data(), item.text.size());
        if (item.kind != Kind::Popup) continue;
        if (depth + 1 > menu_resources::kMaxDepth) return error = "popups nested too deep", false;
        // The children come straight after the popup's text, before its next sibling.
        if (!write_items(item.items, depth + 1, count, out, error)) return false;
    }
    return true;
}

}  // namespace

bool build_menu_resource(const std::vector<menu_resources::Menu>& menus, ByteWriter& out, std::string& error) {
    if (menus.size() > static_cast<size_t>(menu_resources::kMaxMenus)) return error = "too many menus", false;
    ByteWriter file;
    file.bytes(menu_resources::kMagic, sizeof menu_resources::kMagic);
    file.u16(static_cast<uint16_t>(menus.size()));
    for (const menu_resources::Menu& m : menus) {
        if (m.name.empty() || m.name.size() > static_cast<size_t>(menu_resources::kMaxNameLength))
            return error = "bad menu name length", false;
        file.u8(static_cast<uint8_t>(m.name.size()));
        file.bytes(m.name.data(), m.name.size());
        file.u16(m.language);
        int count = 0;
        // Prefixes the menu's name, since write_items doesn't know which menu it is in.
        if (!write_items(m.items, 0, count, file, error)) return error = m.name + ": " + error, false;
    }
    // The reader's own checks (names, duplicates) decide the rest.
    std::vector<menu_resources::Menu> read;
    if (!menu_resources::parse(file.data().data(), file.size(), read, error)) return false;
    out.bytes(file.data().data(), file.size());
    return true;
}

bool save_menu_resource(const std::string& path, const std::vector<menu_resources::Menu>& menus, std::string& error) {
    ByteWriter out;
    if (!build_menu_resource(menus, out, error)) return false;
    if (!out.save(path)) return error = "cannot write " + path, false;
    return true;
}
