// Menus: the menu model the programs build and change, and the menu
// resources they load per language.
//
// A menu is a list of items (strings, separators and popups, each popup a
// menu of its own), reached through an HMENU handle. Handles carry a slot and
// a generation, so a handle kept past DestroyMenu is recognised as dead and
// every call on it fails instead of reaching a reused slot. Items are
// addressed by position (MF_BYPOSITION) or by command id (MF_BYCOMMAND, the
// default), and a command id is looked for in the menu and, depth first, in
// all its popups, so code that keeps only the menu bar and command ids never
// holds a handle a menu reload could make stale.
//
// The layer draws the menu bar itself (menu_bar.h): a strip of
// kMenuBarHeight pixels at the top of a windowed window that has a menu,
// above its client area; an overlay over the picture in full screen while a
// menu is open. A choice sends WM_EXITMENULOOP and posts WM_COMMAND with the
// item's id, as the programs expect.
//
// Texts are Latin-1 ("Fran\xE7" "ais"); '&' marks the next character as the
// item's mnemonic ("&&" is a plain '&'), and a '\t' puts the rest of the
// text (an accelerator such as "F4") right-aligned. A UTF-8 encoded Latin-1
// character is accepted as that character, so texts written in UTF-8
// source files show the same.
//
// Menu resources come from the program's menu resource file (kMenuResourceFile
// in its working folder) the first time a program asks for one, or from bytes
// handed to SetMenuResources (a packed resource file's member, tests).
//
// Main thread only: the programs touch menus from their window procedure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "win_defs.h"

struct HMENU__;
using HMENU = HMENU__*;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;

// The height of the drawn menu strip, and of the menu allowance in a framed
// window's outer size (AdjustWindowRectEx with a menu, SM_CYMENU): the window
// geometry and the drawn strip agree through this one number.
constexpr int kMenuBarHeight = 19;

// The file the menus are read from, in the program's working folder.
constexpr const char* kMenuResourceFile = "MENUS.RES";

// ---------------------------------------------------------------- flags

enum : UINT {
    MF_BYCOMMAND = 0x0000,
    MF_STRING = 0x0000,
    MF_ENABLED = 0x0000,
    MF_UNCHECKED = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_CHECKED = 0x0008,
    MF_POPUP = 0x0010,
    MF_BYPOSITION = 0x0400,
    MF_SEPARATOR = 0x0800,
};

// GetMenuState, CheckMenuItem and EnableMenuItem for an item that does not
// exist; GetMenuItemID for a popup or a missing item.
constexpr UINT kMenuNoItem = 0xFFFFFFFFu;

// Resource types for EnumResourceLanguages: menus are the only resources the
// layer keeps.
constexpr WORD RT_MENU = 4;

// Languages the programs name their menus by.
enum : WORD {
    LANG_ENGLISH_US = 0x0409,
    LANG_GERMAN = 0x0407,
    LANG_SPANISH = 0x040A,
    LANG_FRENCH = 0x040C,
    LANG_ITALIAN = 0x0410,
};

// ---------------------------------------------------------------- menus

// An empty menu bar, or an empty popup.
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu with all its popups. A window whose menu it was has no
// menu afterwards.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// The popup at `position`, or null when the item is not a popup.
HMENU GetSubMenu(HMENU menu, int position);
// -1 for a dead handle.
int GetMenuItemCount(HMENU menu);
// The command id at `position`; kMenuNoItem for a popup or no item.
UINT GetMenuItemID(HMENU menu, int position);
// The item's flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR,
// MF_POPUP); for a popup the number of its items in bits 8-15 as well.
// kMenuNoItem when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the item's text (at most max - 1 characters and a NUL); returns
// the characters copied, 0 when there is no such item. A null buffer gives
// the text's length.
int GetMenuString(HMENU menu, UINT item, char* buffer, int max, UINT flags);

// `id_or_popup` is a command id, or with MF_POPUP the popup's HMENU (the
// menu takes ownership of it). MF_SEPARATOR needs no text.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id_or_popup, const char* text);
// Inserts before the item (by position: at the end when past it).
BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT_PTR id_or_popup, const char* text);
// Replaces the item with a new one made as AppendMenu makes it.
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR id_or_popup, const char* text);
// Takes the item out; a popup item's menu is kept (its handle stays valid).
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
// Takes the item out; a popup item's menu is destroyed.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
// MF_CHECKED or MF_UNCHECKED; returns the previous one, kMenuNoItem when
// there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// MF_ENABLED, MF_GRAYED or MF_DISABLED; returns the previous one,
// kMenuNoItem when there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);

// The window's menu bar (null when it has none). Setting one does not
// destroy the one it replaces.
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
// Shows the window's menu bar as it now is.
BOOL DrawMenuBar(HWND hwnd);

// The first window whose menu bar holds the command `id`; null when none.
HWND MenuOwnerOfCommand(UINT id);

// Changes whenever any menu or window menu changes: the drawn bar keeps its
// picture until then.
uint32_t MenuRevision();

// ---------------------------------------------------------------- resources

// Called once per language of the resource; FALSE stops the enumeration.
using ENUMRESLANGPROC = BOOL (*)(HINSTANCE module, WORD type, const char* name, WORD language, LONG_PTR param);

// Every language the menu `name` exists in, in the order of the resource
// file. FALSE when there is no such menu (or `type` is not RT_MENU).
BOOL EnumResourceLanguages(HINSTANCE module, WORD type, const char* name, ENUMRESLANGPROC proc, LONG_PTR param);
// A new menu bar made from the resource `name` in `language`; null when
// the resource has no such menu. The name matches without regard to case.
HMENU LoadMenuLanguage(HINSTANCE module, const char* name, WORD language);
// The language of the resource `menu` was loaded from: the language a
// window's menu bar speaks (help follows it). 0 for a menu made item by
// item, or no menu.
WORD menu_language(HMENU menu);
// The same, in US English when the resource has it, else its first language.
HMENU LoadMenu(HINSTANCE module, const char* name);
// Whether the resource holds the menu `name` in any language. A window whose
// class names a menu the resource lacks has no menu, so no strip.
BOOL MenuResourceExists(const char* name);

// Takes the menu resources from the bytes of a menu resource file in place
// of whatever was loaded before. A malformed file is refused as a whole
// (the resources loaded before stay), with the reason in `error` when given.
bool SetMenuResources(const uint8_t* bytes, size_t size, std::string* error = nullptr);

// Forgets every menu, window menu and resource (tests).
void ResetMenusForTests();
