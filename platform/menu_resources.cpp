/*
 * Reads menus from a byte image: a magic, a menu count, then for each menu its name, language and
 * tree of items. parse drives a Parse, whose methods pull the fields in file order through the
 * bounded Reader and return false at the first error, which their callers pass straight up. The
 * result is built aside and handed over only when the whole image has been read, so a failure
 * leaves menus empty and the reason in error.
 */
#include "menu_resources.h"

#include <cstring>

#include "file_names.h"

namespace menu_resources {
namespace {

// A bounded reader: every read checks what is left first.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : p_(bytes), left_(size) {}

    bool u8(uint8_t& v) {
        if (left_ < 1) return false;
        v = *p_++;
        --left_;
        return true;
    }
    bool u16(uint16_t& v) {
        if (left_ < 2) return false;
        // Little-endian: the bytes 0x34 0x12 give 0x1234.
        v = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
        p_ += 2;
        left_ -= 2;
        return true;
    }
    bool text(size_t n, std::string& out) {
        if (left_ < n) return false;
        out.assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        left_ -= n;
        return true;
    }
    size_t left() const { return left_; }

private:
    const uint8_t* p_;
    size_t left_;
};

struct Parse {
    Reader in;
    std::string& error;
    int items = 0;  // items of the menu being read, against kMaxItems

    bool fail(const std::string& why) {
        error = why;
        return false;
    }

    bool items_of(std::vector<Item>& out, int depth) {
        uint16_t count = 0;
        if (!in.u16(count)) return fail("truncated item count");
        // Tested before the resize, so a count beyond the room left fails before it allocates
        // anything.
        if (count > kMaxItems - items) return fail("too many items");
        out.resize(count);
        for (Item& item : out)
            if (!one_item(item, depth)) return false;
        return true;
    }

    bool one_item(Item& item, int depth) {
        ++items;
        uint8_t kind = 0, length = 0;
        if (!in.u8(kind) || !in.u8(item.state) || !in.u16(item.id)) return fail("truncated item");
        if (kind > static_cast<uint8_t>(Kind::Popup)) return fail("unknown item kind");
        item.kind = static_cast<Kind>(kind);
        if (item.state & ~kStateBits) return fail("unknown item state");
        if (item.kind != Kind::String && (item.state || item.id)) return fail("state or id on a separator or popup");
        // A separator ends here, after four bytes: kind, state and a two-byte id. Reading a text
        // length would eat into the next item.
        if (item.kind == Kind::Separator) return true;
        if (!in.u8(length) || !in.text(length, item.text)) return fail("truncated item text");
        if (item.text.find('\0') != std::string::npos) return fail("NUL in an item text");
        if (item.kind != Kind::Popup) return true;
        // The menu's own items are at depth 0 and each nested popup adds one, so the limit also
        // bounds the recursion through items_of.
        if (depth + 1 > kMaxDepth) return fail("popups nested too deep");
        return items_of(item.items, depth + 1);
    }

    bool name(std::string& out) {
        uint8_t length = 0;
        if (!in.u8(length) || !in.text(length, out)) return fail("truncated menu name");
        if (length < 1 || length > kMaxNameLength) return fail("bad menu name length");
        for (const char c : out)
            if (c < 0x21 || c > 0x7E) return fail("menu name not printable ASCII");
        return true;
    }
};

}  // namespace

bool parse(const uint8_t* bytes, size_t size, std::vector<Menu>& menus, std::string& error) {
    menus.clear();
    if (!bytes || size < sizeof kMagic || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
        error = "not a menu resource file";
        return false;
    }
    Parse p{Reader(bytes + sizeof kMagic, size - sizeof kMagic), error};
    uint16_t count = 0;
    bool ok = p.in.u16(count) || p.fail("truncated menu count");
    if (ok && count > kMaxMenus) ok = p.fail("too many menus");
    std::vector<Menu> read(ok ? count : 0);
    for (size_t i = 0; ok && i < read.size(); ++i) {
        Menu& m = read[i];
        // The item count starts afresh for each menu but runs on through its popups.
        p.items = 0;
        ok = p.name(m.name) && (p.in.u16(m.language) || p.fail("truncated language")) && p.items_of(m.items, 0);
        // Compares with the menus already read: Main and MAIN clash within one language, but may
        // stand side by side in two different ones.
        for (size_t j = 0; ok && j < i; ++j)
            if (read[j].language == m.language && equal_ignoring_ascii_case(read[j].name, m.name))
                ok = p.fail("menu " + m.name + " given twice in one language");
    }
    if (ok && p.in.left() != 0) ok = p.fail("bytes after the last menu");
    if (ok) menus = std::move(read);
    return ok;
}

}  // namespace menu_resources
