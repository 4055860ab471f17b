/*
 * Keeps menus behind HMENU handles in one slot table and builds them from the parsed menu
 * resources. A changing call turns its handle into a table entry, finds the item by position or
 * command id, edits the item vector and raises g_revision, so the drawn bar can tell that its
 * picture is old. Loading a resource goes through the same public calls a program uses. A second
 * table ties windows to menu bars; its entries for dead windows are cleared when GetMenu, SetMenu
 * or MenuOwnerOfCommand next runs. Nothing here takes a lock.
 */
#include "menus.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "atomic_file.h"
#include "file_names.h"
#include "menu_resources.h"
#include "messages.h"
#include "ui_layer.h"

namespace {

constexpr size_t kMaxResourceFileBytes = 1 << 20;
// EnableMenuItem and CheckMenuItem replace their part of these bits and leave MF_POPUP and
// MF_SEPARATOR alone, because those two say which kind of item it is.
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;

struct Item {
    UINT flags;        // MF_SEPARATOR, MF_POPUP and the state flags
    UINT id;           // command id of a string item
    std::string text;
    HMENU popup;       // owned by this item
};

// A freed menu leaves its slot in the table: handles hold slot numbers, and erasing an entry would
// shift the ones behind it.
struct Menu {
    bool used = false;
    uint32_t generation = 0;
    std::vector<Item> items;
    WORD language = 0;  // the resource's language it was loaded in; 0 when made item by item
};

struct WindowMenu {
    HWND hwnd;
    HMENU menu;
};

// Every menu, by slot; slots are reused with a new generation. Set by the
// menu calls.
std::vector<Menu> g_menus;
// ResetMenusForTests leaves this running, so a handle from before a reset does not match the menu
// that now has its slot.
uint32_t g_next_generation = 1;
// Which window shows which menu bar; set by SetMenu.
std::vector<WindowMenu> g_window_menus;
// The menu resources, read from the file on first use or given by
// SetMenuResources.
std::vector<menu_resources::Menu> g_resources;
bool g_resources_tried = false;
// Counts changes to any menu, so the drawn bar knows when to draw again.
uint32_t g_revision = 0;

// The low 16 bits hold the slot plus one, the bits above them the generation: slot 2 in generation
// 5 gives 0x50003. Because of the plus one, low bits of zero mean no menu.
HMENU handle_of(size_t slot) {
    return reinterpret_cast<HMENU>((static_cast<uintptr_t>(g_menus[slot].generation) << 16) | (slot + 1));
}

// Null and dead handles give null, so callers may pass a handle unchecked. The result points into
// g_menus and holds only until new_menu grows that vector; look the menu up again after creating
// one.
Menu* lookup(HMENU menu) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(menu);
    const size_t slot = (v & 0xFFFF) - 1;
    if ((v & 0xFFFF) == 0 || slot >= g_menus.size()) return nullptr;
    Menu& m = g_menus[slot];
    if (!m.used || m.generation != static_cast<uint32_t>(v >> 16)) return nullptr;
    return &m;
}

HMENU new_menu() {
    size_t slot = 0;
    while (slot < g_menus.size() && g_menus[slot].used) ++slot;
    // Slot 0xFFFF would need 0x10000 in the handle's 16 slot bits and spill into the generation,
    // so 65,535 menus can live at once.
    if (slot == 0xFFFF) return nullptr;
    if (slot == g_menus.size()) g_menus.emplace_back();
    g_menus[slot] = Menu{true, g_next_generation++ & 0xFFFFFFFF, {}};
    ++g_revision;
    return handle_of(slot);
}

void destroy(HMENU menu) {
    Menu* m = lookup(menu);
    if (!m) return;
    // The items are moved out and the slot freed before the popups go. A popup that leads back to
    // this menu then finds it dead in lookup, which ends the recursion; a popup shared by two
    // items is likewise destroyed once.
    std::vector<Item> items = std::move(m->items);
    *m = Menu{};
    for (const Item& item : items)
        if (item.popup) destroy(item.popup);
    for (size_t i = 0; i < g_window_menus.size();)
        if (g_window_menus[i].menu == menu)
            g_window_menus.erase(g_window_menus.begin() + static_cast<ptrdiff_t>(i));
        else
            ++i;
    ++g_revision;
}

// Where an item lives: its menu and its index there.
struct Found {
    Menu* menu;
    size_t index;
};

// The popup of item i is searched before item i + 1, so among duplicate ids the first on that path
// wins. Popups and separators are no match, because their id field is 0 and a caller may look for
// a real command 0.
Found find_command(Menu& m, UINT id, int depth) {
    for (size_t i = 0; i < m.items.size(); ++i) {
        const Item& item = m.items[i];
        if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == id) return {&m, i};
        // Popups nest only as deep as resources allow; a cycle made by hand
        // must not recurse for ever.
        if (item.popup && depth < 16)
            if (Menu* sub = lookup(item.popup))
                if (Found f = find_command(*sub, id, depth + 1); f.menu) return f;
    }
    return {nullptr, 0};
}

// By command the result may lie in a popup far below `menu`; by position it is in `menu` itself,
// and an index at or past the end finds nothing.
Found find(HMENU menu, UINT item, UINT flags) {
    Menu* m = lookup(menu);
    if (!m) return {nullptr, 0};
    if (flags & MF_BYPOSITION) return item < m->items.size() ? Found{m, item} : Found{nullptr, 0};
    return find_command(*m, item, 0);
}

// An item as AppendMenu, InsertMenu and ModifyMenu make it.
bool make_item(UINT flags, UINT_PTR id_or_popup, const char* text, Item& out) {
    // Other flags, such as MF_BYPOSITION, only address an item and are not stored with it.
    out = Item{flags & (kStateFlags | MF_SEPARATOR | MF_POPUP), 0, {}, nullptr};
    if (flags & MF_SEPARATOR) {
        out.flags = MF_SEPARATOR;
        return true;
    }
    out.text = text ? text : "";
    if (flags & MF_POPUP) {
        out.popup = reinterpret_cast<HMENU>(id_or_popup);
        // A popup must be alive when it is attached; with a dead handle the caller refuses the
        // whole change.
        return lookup(out.popup) != nullptr;
    }
    out.id = static_cast<UINT>(id_or_popup);
    return true;
}

void prune_dead_windows() {
    for (size_t i = 0; i < g_window_menus.size();) {
        if (IsWindow(g_window_menus[i].hwnd)) {
            ++i;
            continue;
        }
        // A destroyed window takes its menu bar with it.
        const HMENU menu = g_window_menus[i].menu;
        g_window_menus.erase(g_window_menus.begin() + static_cast<ptrdiff_t>(i));
        destroy(menu);
        // destroy may have erased further entries that showed the same menu, so the index may no
        // longer fit and the scan starts over.
        i = 0;
    }
}

void load_resource_file() {
    if (g_resources_tried) return;
    // Set before the read, so that a missing or malformed file is tried and reported once, not at
    // every lookup.
    g_resources_tried = true;
    std::vector<uint8_t> bytes;
    if (!read_whole_file(resolve_read_path(kMenuResourceFile), bytes, kMaxResourceFileBytes)) {
        std::fprintf(stderr, "%s cannot be read (%s): the window has no menus.\n", kMenuResourceFile,
                     read_failure_reason(kMaxResourceFileBytes).c_str());
        return;
    }
    std::string error;
    if (!SetMenuResources(bytes.data(), bytes.size(), &error))
        std::fprintf(stderr, "%s: %s\n", kMenuResourceFile, error.c_str());
}

// An exact language match wins wherever it stands. With a German entry followed by a US English
// one, asking for English gives the second; asking for French gives the German one with
// any_language, else null. The result points into g_resources and ends with the next successful
// SetMenuResources.
const menu_resources::Menu* resource(const char* name, WORD language, bool any_language) {
    load_resource_file();
    if (!name) return nullptr;
    const menu_resources::Menu* first = nullptr;
    for (const menu_resources::Menu& m : g_resources) {
        if (!equal_ignoring_ascii_case(m.name, name)) continue;
        if (m.language == language) return &m;
        if (!first) first = &m;
    }
    return any_language ? first : nullptr;
}

// On failure the items appended so far stay in `menu`, and the caller destroys it.
bool append_resource_items(HMENU menu, const std::vector<menu_resources::Item>& items) {
    for (const menu_resources::Item& item : items) {
        bool ok = false;
        switch (item.kind) {
        case menu_resources::Kind::String:
            ok = AppendMenu(menu, MF_STRING | item.state, item.id, item.text.c_str());
            break;
        case menu_resources::Kind::Separator: ok = AppendMenu(menu, MF_SEPARATOR, 0, nullptr); break;
        case menu_resources::Kind::Popup: {
            const HMENU popup = CreatePopupMenu();
            // The popup is filled before it is attached. Until AppendMenu succeeds no item owns
            // it, hence the DestroyMenu below, which just returns FALSE for a null popup.
            ok = popup && append_resource_items(popup, item.items) &&
                 AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), item.text.c_str());
            if (!ok) DestroyMenu(popup);
            break;
        }
        }
        if (!ok) return false;
    }
    return true;
}

HMENU build(const menu_resources::Menu* source) {
    if (!source) return nullptr;
    HMENU menu = CreateMenu();
    if (menu && !append_resource_items(menu, source->items)) {
        DestroyMenu(menu);
        return nullptr;
    }
    // Only the bar carries the language; its popups keep 0.
    if (Menu* m = lookup(menu)) m->language = source->language;
    return menu;
}

}  // namespace

// ---------------------------------------------------------------- menus

HMENU CreateMenu() { return new_menu(); }

HMENU CreatePopupMenu() { return new_menu(); }

BOOL DestroyMenu(HMENU menu) {
    if (!lookup(menu)) return FALSE;
    destroy(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return lookup(menu) != nullptr; }

HMENU GetSubMenu(HMENU menu, int position) {
    const Found f = position < 0 ? Found{nullptr, 0} : find(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return f.menu ? f.menu->items[f.index].popup : nullptr;
}

int GetMenuItemCount(HMENU menu) {
    const Menu* m = lookup(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    const Found f = position < 0 ? Found{nullptr, 0} : find(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (!f.menu || (f.menu->items[f.index].flags & MF_POPUP)) return kMenuNoItem;
    return f.menu->items[f.index].id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    const Found f = find(menu, item, flags);
    if (!f.menu) return kMenuNoItem;
    const Item& it = f.menu->items[f.index];
    UINT state = it.flags;
    // A popup with 3 items gives 0x0010 | 0x0300 = 0x0310. The count stops at 255 to stay within
    // its eight bits.
    if (const Menu* sub = it.popup ? lookup(it.popup) : nullptr)
        state |= static_cast<UINT>(std::min<size_t>(sub->items.size(), 0xFF)) << 8;
    return state;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int max, UINT flags) {
    const Found f = find(menu, item, flags);
    if (!f.menu) {
        if (buffer && max > 0) buffer[0] = '\0';
        return 0;
    }
    const std::string& text = f.menu->items[f.index].text;
    if (!buffer) return static_cast<int>(text.size());
    if (max <= 0) return 0;
    // One place is kept for the NUL: with max 5, "Options" is cut to "Opti" and 4 is returned.
    const size_t n = std::min(text.size(), static_cast<size_t>(max - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id_or_popup, const char* text) {
    return InsertMenu(menu, kMenuNoItem, flags | MF_BYPOSITION, id_or_popup, text);
}

BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT_PTR id_or_popup, const char* text) {
    Item made;
    // The item is made and checked before the menu is touched, so a refusal leaves the menu as it
    // was.
    if (!make_item(flags, id_or_popup, text, made) || made.popup == menu) return FALSE;
    Found at = find(menu, item, flags);
    // A position that misses means the end, which is how AppendMenu works with kMenuNoItem. An
    // unknown command id names no place, so the insert fails.
    if (!at.menu && (flags & MF_BYPOSITION)) at = Found{lookup(menu), lookup(menu) ? lookup(menu)->items.size() : 0};
    if (!at.menu) return FALSE;
    at.menu->items.insert(at.menu->items.begin() + static_cast<ptrdiff_t>(at.index), std::move(made));
    ++g_revision;
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR id_or_popup, const char* text) {
    const Found f = find(menu, item, flags);
    Item made;
    if (!f.menu || !make_item(flags, id_or_popup, text, made) || made.popup == menu) return FALSE;
    Item& old = f.menu->items[f.index];
    // The old popup dies with its item unless the new item carries it on, as when only the text
    // changes.
    if (old.popup && old.popup != made.popup) destroy(old.popup);
    old = std::move(made);
    ++g_revision;
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
    const Found f = find(menu, item, flags);
    if (!f.menu) return FALSE;
    // From here on the caller owns a popup item's menu and has to attach it again or destroy it.
    f.menu->items.erase(f.menu->items.begin() + static_cast<ptrdiff_t>(f.index));
    ++g_revision;
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    const Found f = find(menu, item, flags);
    if (!f.menu) return FALSE;
    // Read before the erase ends the item. For an item without a popup, destroy gets null and does
    // nothing.
    const HMENU popup = f.menu->items[f.index].popup;
    f.menu->items.erase(f.menu->items.begin() + static_cast<ptrdiff_t>(f.index));
    destroy(popup);
    ++g_revision;
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    const Found f = find(menu, item, flags);
    if (!f.menu) return kMenuNoItem;
    Item& it = f.menu->items[f.index];
    const DWORD before = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~static_cast<UINT>(MF_CHECKED)) | (flags & MF_CHECKED);
    ++g_revision;
    return before;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    const Found f = find(menu, item, flags);
    if (!f.menu) return static_cast<BOOL>(kMenuNoItem);
    Item& it = f.menu->items[f.index];
    const UINT before = it.flags & (MF_GRAYED | MF_DISABLED);
    it.flags = (it.flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    ++g_revision;
    return static_cast<BOOL>(before);
}

HMENU GetMenu(HWND hwnd) {
    prune_dead_windows();
    for (const WindowMenu& wm : g_window_menus)
        if (wm.hwnd == hwnd) return wm.menu;
    return nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    prune_dead_windows();
    if (!IsWindow(hwnd) || (menu && !lookup(menu))) return FALSE;
    std::erase_if(g_window_menus, [&](const WindowMenu& wm) { return wm.hwnd == hwnd; });
    if (menu) g_window_menus.push_back({hwnd, menu});
    // The window may have been made without room for the strip. The table entry is already in
    // place because this call can send WM_SIZE, whose handler may ask GetMenu.
    if (menu) GiveWindowMenuStrip(hwnd);
    ++g_revision;
    return DrawMenuBar(hwnd);
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    ui_layer::redraw(hwnd);
    return TRUE;
}

HWND MenuOwnerOfCommand(UINT id) {
    prune_dead_windows();
    for (const WindowMenu& wm : g_window_menus)
        if (find(wm.menu, id, MF_BYCOMMAND).menu) return wm.hwnd;
    return nullptr;
}

uint32_t MenuRevision() { return g_revision; }

// ---------------------------------------------------------------- resources

BOOL EnumResourceLanguages(HINSTANCE module, WORD type, const char* name, ENUMRESLANGPROC proc, LONG_PTR param) {
    // The resource call also loads the file if that has not been tried; with any_language set, the
    // 0 does not narrow the search.
    if (type != RT_MENU || !proc || !resource(name, 0, true)) return FALSE;
    // Copied first: the callback may load menus, or even replace the resources.
    std::vector<WORD> languages;
    for (const menu_resources::Menu& m : g_resources)
        if (equal_ignoring_ascii_case(m.name, name)) languages.push_back(m.language);
    // A callback that stops early still leaves the result TRUE.
    for (const WORD language : languages)
        if (!proc(module, type, name, language, param)) break;
    return TRUE;
}

HMENU LoadMenuLanguage(HINSTANCE, const char* name, WORD language) { return build(resource(name, language, false)); }

WORD menu_language(HMENU menu) {
    const Menu* m = lookup(menu);
    return m ? m->language : 0;
}

HMENU LoadMenu(HINSTANCE, const char* name) { return build(resource(name, LANG_ENGLISH_US, true)); }

BOOL MenuResourceExists(const char* name) { return resource(name, LANG_ENGLISH_US, true) != nullptr; }

bool SetMenuResources(const uint8_t* bytes, size_t size, std::string* error) {
    std::vector<menu_resources::Menu> menus;
    std::string why;
    if (!menu_resources::parse(bytes, size, menus, why)) {
        if (error) *error = why;
        return false;
    }
    g_resources = std::move(menus);
    // Bytes handed in count as the load, so the menu file is not read over them later.
    g_resources_tried = true;
    return true;
}

void ResetMenusForTests() {
    g_menus.clear();
    g_window_menus.clear();
    g_resources.clear();
    g_resources_tried = false;
    ++g_revision;
}
