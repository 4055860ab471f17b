/*
 * Turns a line-based menu description into nested menus and saves them as a menu resource.
 * write_menus_from_source reads the file, parse_menu_source feeds it line by line to a Parser, and
 * the output is written once the whole source has parsed. The Parser keeps a stack of open item
 * lists: `menu` starts it afresh, `popup` pushes a list and `end` pops it. The first bad line
 * stops the work, and its number goes into the message.
 */
#include "menu_source.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "menu_resource_writer.h"

namespace {

using menu_resources::Item;
using menu_resources::Kind;

// UTF-8 to Latin-1, with the escapes \t and \\. False for characters
// outside Latin-1 and malformed UTF-8 or escapes.
bool decode_text(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        if (c == '\\') {
            if (i + 1 >= in.size() || (in[i + 1] != 't' && in[i + 1] != '\\')) return false;
            out.push_back(in[++i] == 't' ? '\t' : '\\');
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < in.size() && (in[i + 1] & 0xC0) == 0x80) {
            // Lead bytes C2 and C3 cover U+0080 to U+00FF: C3 A9 gives 0xC0 | 0x29 = 0xE9.
            out.push_back(static_cast<char>(((c & 0x03) << 6) | (in[++i] & 0x3F)));
        } else {
            return false;
        }
    }
    // Empty text counts as a failure, so a popup or item without a caption is refused.
    return !out.empty();
}

struct Parser {
    std::vector<menu_resources::Menu>& menus;
    // Only the innermost list grows. An outer one gets no items until the lists inside it are
    // popped, so its growth cannot leave a pointer here dangling.
    std::vector<std::vector<Item>*> open;  // the item lists being filled, innermost last
    std::string why;

    bool fail(const std::string& reason) {
        why = reason;
        return false;
    }

    bool line(const std::string& raw) {
        std::istringstream words(raw);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#') return true;
        std::string rest;
        std::getline(words >> std::ws, rest);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
        if (keyword == "menu") return menu(rest);
        if (open.empty()) return fail("'" + keyword + "' before any 'menu'");
        if (keyword == "end") {
            // The one list left is the menu's own, which the next `menu` or the end of the source
            // closes.
            if (open.size() == 1) return fail("'end' without a popup");
            open.pop_back();
            return true;
        }
        if (keyword == "separator")
            return rest.empty() ? add(Item{Kind::Separator, 0, 0, {}, {}}) : fail("text after 'separator'");
        if (keyword == "popup") return popup(rest);
        if (keyword == "item") return item(rest);
        return fail("unknown statement '" + keyword + "'");
    }

    bool menu(const std::string& rest) {
        if (open.size() > 1) return fail("'menu' inside a popup");
        std::istringstream words(rest);
        std::string name, language, extra;
        if (!(words >> name >> language) || (words >> extra)) return fail("'menu' needs a name and a language");
        char* end = nullptr;
        // Base 0 accepts both 1033 and 0x409, and reads a leading 0 as octal.
        const unsigned long id = std::strtoul(language.c_str(), &end, 0);
        if (*end || id == 0 || id > 0xFFFF) return fail("bad language '" + language + "'");
        menus.push_back(menu_resources::Menu{name, static_cast<uint16_t>(id), {}});
        open.assign(1, &menus.back().items);
        return true;
    }

    bool add(Item item) {
        open.back()->push_back(std::move(item));
        return true;
    }

    bool popup(const std::string& rest) {
        Item item{Kind::Popup, 0, 0, {}, {}};
        if (!decode_text(rest, item.text)) return fail("bad popup text");
        add(std::move(item));
        // Points into the stored item, since the local one has been moved from.
        open.push_back(&open.back()->back().items);
        return true;
    }

    bool item(const std::string& rest) {
        std::istringstream words(rest);
        unsigned long id = 0;
        std::string text;
        if (!(words >> id) || id > 0xFFFF) return fail("'item' needs a command id");
        Item item{Kind::String, 0, static_cast<uint16_t>(id), {}, {}};
        std::getline(words >> std::ws, text);
        for (;;) {
            // Flags may come in any order before the text: "[grayed] [checked] Sound" gives state
            // 0x09 and the text "Sound". Further on, a bracketed word is ordinary text.
            if (text.rfind("[grayed]", 0) == 0) item.state |= 0x01;
            else if (text.rfind("[checked]", 0) == 0) item.state |= 0x08;
            else break;
            text.erase(0, text.find(']') + 1);
            text.erase(0, text.find_first_not_of(' '));
        }
        if (!decode_text(text, item.text)) return fail("bad item text");
        return add(std::move(item));
    }
};

}  // namespace

bool parse_menu_source(const std::string& text, std::vector<menu_resources::Menu>& menus, std::string& error) {
    menus.clear();
    menus.reserve(menu_resources::kMaxMenus + 1);  // `open` points into it
    Parser p{menus, {}, {}};
    std::istringstream lines(text);
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        // Checked before each line, and a line adds at most one menu, so the reserved room for
        // kMaxMenus + 1 is never outgrown and `open` stays valid.
        if (menus.size() > static_cast<size_t>(menu_resources::kMaxMenus)) return error = "too many menus", false;
        if (!p.line(raw)) return error = "line " + std::to_string(number) + ": " + p.why, false;
    }
    // One open list is the last menu's own; more means a popup was left open.
    if (p.open.size() > 1) return error = "a popup without its 'end'", false;
    return true;
}

bool write_menus_from_source(const char* program, const std::string& source_path, const std::string& output_path) {
    std::ifstream in(source_path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<menu_resources::Menu> menus;
    std::string error;
    if (!in || !parse_menu_source(text.str(), menus, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", program, source_path.c_str(), in ? error.c_str() : "cannot read");
        return false;
    }
    if (!save_menu_resource(output_path, menus, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", program, output_path.c_str(), error.c_str());
        return false;
    }
    return true;
}
