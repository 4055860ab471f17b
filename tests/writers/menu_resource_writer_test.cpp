/*
 * Checks the menu writer against the menu reader. Menus are built as trees of items, written to
 * bytes, parsed back and compared item by item, so writer and reader must agree on names,
 * languages, states, ids, texts and nesting. A second test gives the writer menus that each break
 * one rule and expects a refusal with a message and an untouched output buffer.
 */
#include "menu_resource_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using menu_resources::Item;
using menu_resources::Kind;
using menu_resources::Menu;

// A plain entry, which has no items of its own.
Item command(uint16_t id, const std::string& text, uint8_t state = 0) { return Item{Kind::String, state, id, text, {}}; }
// Popups carry no id, so it is left at 0.
Item popup(const std::string& text, std::vector<Item> items) { return Item{Kind::Popup, 0, 0, text, std::move(items)}; }
const Item kSeparator{Kind::Separator, 0, 0, {}, {}};

// Compares two item lists in depth, recursing into each item's own list. The sizes are checked
// first, so the index is valid in both.
bool same(const std::vector<Item>& a, const std::vector<Item>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].state != b[i].state || a[i].id != b[i].id || a[i].text != b[i].text ||
            !same(a[i].items, b[i].items))
            return false;
    return true;
}

TEST(MenuResourceWriter, TheReaderGetsBackEveryMenuAsWritten) {
    // Covers popups within popups, an empty popup, a separator, states, a tab and Latin-1 letters.
    // The literal is split after \xE9 because the c and a that follow are hexadecimal digits and
    // would be read as part of the escape.
    const std::vector<Item> bar{
        popup("&Game", {popup("&Language", {command(0, "Available Languages", 0x01)}), kSeparator,
                        command(40005, "E&xit")}),
        popup("&Affichage", {command(50003, "&Plein \xE9" "cran\tF4", 0x08), popup("&R\xE9solution", {})}),
    };
    // The same name in two languages counts as two menus, and a menu may have no items.
    const std::vector<Menu> menus{{"ZQMAZRUN", 0x409, bar}, {"ZQMAZRUN", 0x40C, bar}, {"OTHER", 0x409, {}}};
    ByteWriter out;
    std::string error;
    ASSERT_TRUE(build_menu_resource(menus, out, error)) << error;
    std::vector<Menu> read;
    ASSERT_TRUE(menu_resources::parse(out.data().data(), out.size(), read, error)) << error;
    ASSERT_EQ(read.size(), menus.size());
    for (size_t i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(read[i].name, menus[i].name);
        EXPECT_EQ(read[i].language, menus[i].language);
        EXPECT_TRUE(same(read[i].items, menus[i].items)) << i;
    }
}

TEST(MenuResourceWriter, MenusTheReaderWouldRefuseAreNotWritten) {
    Item deep = command(1, "x");
    // Runs kMaxDepth + 1 times, so the command ends up inside one popup more than is allowed.
    for (int i = 0; i <= menu_resources::kMaxDepth; ++i) deep = popup("p", {deep});
    // The text with a NUL is given its length of 3, as it would otherwise end after the first
    // letter. The pair M and m shows that names differing only in case count as the same.
    const struct {
        const char* name;
        std::vector<Menu> menus;
    } cases[] = {
        {"no name", {{"", 0x409, {}}}},
        {"a name too long", {{std::string(64, 'M'), 0x409, {}}}},
        {"a name with a blank", {{"MY MENU", 0x409, {}}}},
        {"a text too long", {{"M", 0x409, {command(1, std::string(256, 'x'))}}}},
        {"a NUL in a text", {{"M", 0x409, {command(1, std::string("a\0b", 3))}}}},
        {"a check mark on a popup", {{"M", 0x409, {Item{Kind::Popup, 0x08, 0, "p", {}}}}}},
        {"an id on a separator", {{"M", 0x409, {Item{Kind::Separator, 0, 5, {}, {}}}}}},
        {"an unknown state", {{"M", 0x409, {command(1, "x", 0x80)}}}},
        {"popups nested too deep", {{"M", 0x409, {deep}}}},
        {"too many items", {{"M", 0x409, std::vector<Item>(menu_resources::kMaxItems + 1, command(1, "x"))}}},
        {"a name and language twice", {{"M", 0x409, {}}, {"m", 0x409, {}}}},
        {"too many menus", std::vector<Menu>(menu_resources::kMaxMenus + 1, Menu{"M", 0x409, {}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteWriter out;
        // A byte already in the buffer shows that a refused build neither adds to the output nor
        // clears it.
        out.u8(7);
        std::string error;
        EXPECT_FALSE(build_menu_resource(c.menus, out, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out.size(), 1u);  // nothing appended
    }
}

}  // namespace
