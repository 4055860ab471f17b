/*
 * Exercises the menu functions against a headless host, from loading a bar out of resource bytes,
 * through finding and changing its items, to destroying it. Six of the tests first install the
 * small English and French resource; the last two read one from the working folder and from the
 * games' generated data. A loaded bar is walked with GetSubMenu by position or searched by command
 * number, and a change made through one handle is read back through another. Resources, menus and
 * windows are state shared by the whole process, so the fixture resets them around each test.
 */
#include "menus.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host_headless.h"
#include "menu_fixture.h"
#include "messages.h"
#include "platform/scratch_dir.h"
#include "test_paths.h"
#include "ui_layer.h"

namespace {

namespace mf = menu_fixture;

// Reads an item's text as a string so that it can be compared with a literal. The flags decide
// whether item is a position or a command number. The buffer holds 63 characters and the
// terminator, so longer texts can't be compared through it.
std::string text_of(HMENU menu, UINT item, UINT flags) {
    char buffer[64];
    GetMenuString(menu, item, buffer, sizeof buffer, flags);
    return buffer;
}

LRESULT plain_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

// Puts the headless host in first and takes it out last, so the resets before and after a test run
// with it in place.
class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        ResetMenusForTests();
        ui_layer::reset_for_tests();
    }
    void TearDown() override {
        ResetMessagesForTests();
        ResetMenusForTests();
        ui_layer::reset_for_tests();
        // The host is a member of the fixture, so the global pointer to it is cleared here, before
        // the object goes.
        host::set_for_tests(nullptr);
    }

    HWND make_window() {
        WNDCLASS wc{};
        wc.lpfnWndProc = plain_proc;
        wc.lpszClassName = "MenuTest";
        // The class names the fixture's menu, but the test still sets the bar itself with SetMenu,
        // because it needs to choose the language.
        wc.lpszMenuName = mf::kName;
        RegisterClass(&wc);
        return CreateWindowEx(0, "MenuTest", "Menus", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                              nullptr);
    }

    host::HeadlessHost host_{""};
};

TEST_F(Menus, ItemsByPositionAndByCommandThroughPopups) {
    mf::install();
    const HMENU bar = LoadMenuLanguage(nullptr, mf::kName, LANG_ENGLISH_US);
    ASSERT_TRUE(IsMenu(bar));
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    const HMENU display = GetSubMenu(bar, 1);
    EXPECT_EQ(GetMenuItemCount(display), 6);
    EXPECT_EQ(GetMenuItemID(display, 1), mf::kToggle);
    // Position 5 is the Resolution popup. A popup has no command number, so the answer is the same
    // value as for a missing item.
    EXPECT_EQ(GetMenuItemID(display, 5), kMenuNoItem);  // a popup
    EXPECT_EQ(text_of(display, 1, MF_BYPOSITION), "&Fullscreen\tF4");
    EXPECT_EQ(GetMenuState(display, 4, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    // For a popup the state carries its number of items in the high byte: Display has 6, so the
    // result is 0x600 with MF_POPUP set.
    EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (6 << 8)));

    // By command, from the bar, into popups of popups.
    EXPECT_EQ(GetMenuState(bar, mf::kColors, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    // The return value is the state before the call. The first call reports unchecked and the
    // second reports checked, which shows that the first one reached the item two popups below the
    // bar.
    EXPECT_EQ(CheckMenuItem(bar, mf::kMode640, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(bar, mf::kMode640, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(bar, mf::kColors, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(bar, mf::kColors, MF_BYCOMMAND), 0u);
    // The change goes in through the bar by command and is read back through the Display popup's
    // own handle, so both must lead to the same item.
    EXPECT_TRUE(ModifyMenu(bar, mf::kToggle, MF_BYCOMMAND | MF_STRING, mf::kToggle, "&Window\tF4"));
    EXPECT_EQ(text_of(display, 1, MF_BYPOSITION), "&Window\tF4");

    // Missing items fail without touching anything.
    EXPECT_EQ(GetMenuState(bar, 12345, MF_BYCOMMAND), kMenuNoItem);
    EXPECT_EQ(CheckMenuItem(bar, 12345, MF_CHECKED), static_cast<DWORD>(kMenuNoItem));
    // Display has positions 0 to 5, so 6 is the first one past the end.
    EXPECT_EQ(GetMenuState(display, 6, MF_BYPOSITION), kMenuNoItem);
    // Position 0 of Display is a plain command, which has no submenu to return.
    EXPECT_EQ(GetSubMenu(display, 0), nullptr);
    EXPECT_FALSE(DeleteMenu(bar, 12345, MF_BYCOMMAND));
}

TEST_F(Menus, InsertRemoveAndDeleteRebuildAPopupAsTheDisplayDoes) {
    mf::install();
    const HMENU bar = LoadMenuLanguage(nullptr, mf::kName, LANG_ENGLISH_US);
    const HMENU modes = GetSubMenu(GetSubMenu(bar, 1), 5);
    // The placeholder goes, items are appended, one is inserted before it.
    ASSERT_TRUE(RemoveMenu(modes, 0, MF_BYPOSITION));
    ASSERT_TRUE(AppendMenu(modes, MF_STRING | MF_CHECKED, 50100, "320x200"));
    ASSERT_TRUE(AppendMenu(modes, MF_SEPARATOR, 0, nullptr));
    // By command, the first number names the item to insert before, and 50006 is the new item's
    // own number. The popup goes from 50100, separator to 50006, 50100, separator; the next call
    // then adds 50102 at the end, which gives the order checked below.
    ASSERT_TRUE(InsertMenu(modes, 50100, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 50006, "(Default)"));
    ASSERT_TRUE(InsertMenu(modes, 99, MF_BYPOSITION | MF_STRING, 50102, "800x600"));  // past the end: appended
    ASSERT_EQ(GetMenuItemCount(modes), 4);
    EXPECT_EQ(GetMenuItemID(modes, 0), 50006u);
    EXPECT_EQ(GetMenuItemID(modes, 1), 50100u);
    EXPECT_EQ(GetMenuState(modes, 2, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(GetMenuItemID(modes, 3), 50102u);

    // Removing a popup item keeps its menu; deleting one destroys it.
    const HMENU game = GetSubMenu(bar, 0);
    const HMENU languages = GetSubMenu(game, 0);
    ASSERT_TRUE(RemoveMenu(game, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(languages));
    // With MF_POPUP the argument that otherwise holds a command number holds the submenu's handle.
    // The handle can go back in because RemoveMenu left the menu alive.
    ASSERT_TRUE(InsertMenu(game, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(languages), "&Language"));
    ASSERT_TRUE(DeleteMenu(game, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(languages));
    // Game began with two items. The popup was taken out, put back and deleted, so the Back to
    // Game command is left.
    EXPECT_EQ(GetMenuItemCount(game), 1);
}

TEST_F(Menus, DestroyedMenusAndTheirPopupsAreDeadHandles) {
    mf::install();
    const HMENU bar = LoadMenuLanguage(nullptr, mf::kName, LANG_ENGLISH_US);
    const HMENU display = GetSubMenu(bar, 1);
    ASSERT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(bar));
    // Destroying the bar also destroys the popups below it, so a handle fetched earlier with
    // GetSubMenu dies too. The calls that follow must fail cleanly on such a handle, with -1,
    // kMenuNoItem or FALSE.
    EXPECT_FALSE(IsMenu(display));
    EXPECT_EQ(GetMenuItemCount(display), -1);
    EXPECT_EQ(CheckMenuItem(display, mf::kToggle, MF_CHECKED), static_cast<DWORD>(kMenuNoItem));
    EXPECT_FALSE(AppendMenu(display, MF_STRING, 1, "x"));
    EXPECT_FALSE(DestroyMenu(bar));
    // A new menu in the freed slot is not reached through the old handle.
    const HMENU next = CreatePopupMenu();
    // The new menu must get a different handle value even if it takes the destroyed bar's place;
    // otherwise a stale handle would act on someone else's menu.
    EXPECT_NE(next, bar);
    EXPECT_FALSE(IsMenu(bar));
}

TEST_F(Menus, ResourceLanguagesAreEnumeratedAndLoaded) {
    mf::install();
    std::vector<WORD> languages;
    // The lambda captures nothing, so it can be passed as a plain callback; the vector to fill
    // travels through the LONG_PTR parameter. Returning TRUE asks for the next language.
    auto collect = [](HINSTANCE, WORD, const char*, WORD language, LONG_PTR param) -> BOOL {
        reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
        return TRUE;
    };
    // The name is given in lower case while the resource holds TESTMENU, so the lookup must ignore
    // case.
    ASSERT_TRUE(EnumResourceLanguages(nullptr, RT_MENU, "testmenu", collect, reinterpret_cast<LONG_PTR>(&languages)));
    EXPECT_EQ(languages, (std::vector<WORD>{LANG_ENGLISH_US, LANG_FRENCH}));
    // The parameter is 0 here and in the next call, so the callback must not run at all when the
    // name or the resource type doesn't match.
    EXPECT_FALSE(EnumResourceLanguages(nullptr, RT_MENU, "NOSUCH", collect, 0));
    EXPECT_FALSE(EnumResourceLanguages(nullptr, 5, mf::kName, collect, 0));

    const HMENU french = LoadMenuLanguage(nullptr, mf::kName, LANG_FRENCH);
    // The literal is split after \xE9 because a hex escape takes in the hex digits that follow it,
    // and the c of cran is one.
    EXPECT_EQ(text_of(GetSubMenu(french, 1), 1, MF_BYPOSITION), "&Plein \xE9" "cran\tF4");
    // A language that the resource lacks gives null and doesn't fall back to another. LoadMenu,
    // which takes no language, gives the English bar here.
    EXPECT_EQ(LoadMenuLanguage(nullptr, mf::kName, LANG_GERMAN), nullptr);
    EXPECT_EQ(text_of(LoadMenu(nullptr, mf::kName), 0, MF_BYPOSITION), "&Game");
}

TEST_F(Menus, AReloadedMenuBarIsReachedByCommandAndOldHandlesDie) {
    mf::install();
    const HWND hwnd = make_window();
    ASSERT_TRUE(SetMenu(hwnd, LoadMenuLanguage(nullptr, mf::kName, LANG_ENGLISH_US)));
    const HMENU old_modes = GetSubMenu(GetSubMenu(GetMenu(hwnd), 1), 5);
    CheckMenuItem(GetMenu(hwnd), mf::kMode640, MF_CHECKED);

    // A language change: the old bar goes, the new one comes without marks,
    // and whoever keeps marks sets them again through the window's bar.
    DestroyMenu(GetMenu(hwnd));
    // Destroying a bar that is still attached must also detach it, so the window doesn't keep a
    // dead handle.
    EXPECT_EQ(GetMenu(hwnd), nullptr);
    ASSERT_TRUE(SetMenu(hwnd, LoadMenuLanguage(nullptr, mf::kName, LANG_FRENCH)));
    EXPECT_FALSE(IsMenu(old_modes));
    // A mark set through the old popup's handle must fail and not land on the French bar; the next
    // check finds the new item still unmarked.
    EXPECT_EQ(CheckMenuItem(old_modes, mf::kMode640, MF_CHECKED), static_cast<DWORD>(kMenuNoItem));
    EXPECT_EQ(GetMenuState(GetMenu(hwnd), mf::kMode640, MF_BYCOMMAND), 0u);
    EXPECT_EQ(CheckMenuItem(GetMenu(hwnd), mf::kMode640, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(GetSubMenu(GetSubMenu(GetMenu(hwnd), 1), 5), 0, MF_BYPOSITION),
              static_cast<UINT>(MF_CHECKED));
    // The window is found from a command number alone, through the bar attached to it. Once the
    // window is destroyed, the same search gives null.
    EXPECT_EQ(MenuOwnerOfCommand(mf::kMode640), hwnd);

    // The window's end takes its bar with it.
    const HMENU bar = GetMenu(hwnd);
    DestroyWindow(hwnd);
    EXPECT_EQ(GetMenu(hwnd), nullptr);
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_EQ(MenuOwnerOfCommand(mf::kMode640), nullptr);
}

TEST_F(Menus, MalformedResourceFilesAreRefusedWholeAndTheOldOnesStay) {
    mf::install();
    const std::vector<uint8_t> good = mf::bytes();
    // Takes the bytes by value, so a caller's copy stays as it was. A refusal must return false
    // and also leave a message in error.
    auto refused = [&](std::vector<uint8_t> bytes, const char* what) {
        std::string error;
        EXPECT_FALSE(SetMenuResources(bytes.data(), bytes.size(), &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    };
    // Tries each proper prefix of a good file, from no bytes at all to one byte short, so a cut
    // inside any field is covered.
    for (size_t n = 0; n < good.size(); ++n) refused({good.begin(), good.begin() + static_cast<ptrdiff_t>(n)}, "cut");
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    refused(longer, "a byte after the last menu");
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    refused(magic, "magic");
    std::vector<uint8_t> kind = good;
    // The offset adds up the fields before the first item: 8 bytes of magic, 2 for the menu count,
    // 1 for the name's length, 8 for TESTMENU, 2 for the language and 2 for the item count, which
    // makes 23. It must change if the fixture's name changes length.
    kind[8 + 2 + 1 + 8 + 2 + 2] = 3;  // the first item's kind
    refused(kind, "kind");
    std::vector<uint8_t> count = good;
    count[8] = 65;  // menus
    refused(count, "menu count");

    const std::vector<uint8_t> twice = mf::bytes({mf::bar(LANG_FRENCH, true)});
    std::vector<uint8_t> doubled = twice;
    doubled[8] = 2;
    // Skips the 8 bytes of magic and the 2 of the count, so the second copy starts at its name's
    // length. With the count set to 2 the file is well formed apart from the repeated French menu.
    doubled.insert(doubled.end(), twice.begin() + 10, twice.end());
    refused(doubled, "a name and language given twice");

    // Popups nested past the limit.
    mf::Item deep = mf::command(1, "x");
    // The loop runs kMaxDepth + 1 times, so the command ends up inside one popup more than the
    // limit.
    for (int i = 0; i <= menu_resources::kMaxDepth; ++i) deep = mf::popup("p", {deep});
    ByteWriter raw;
    raw.bytes(menu_resources::kMagic, 8);
    raw.u16(1);
    raw.u8(1);
    raw.bytes("M", 1);
    raw.u16(0x409);
    raw.u16(1);
    // Writes an item in the resource's field order, then calls itself for a popup's items. It is a
    // std::function because a lambda can't name itself in its own body.
    std::function<void(const mf::Item&)> put = [&](const mf::Item& item) {
        raw.u8(static_cast<uint8_t>(item.kind));
        raw.u8(item.state);
        raw.u16(item.id);
        raw.u8(static_cast<uint8_t>(item.text.size()));
        raw.bytes(item.text.data(), item.text.size());
        if (item.kind != mf::Kind::Popup) return;
        raw.u16(static_cast<uint16_t>(item.items.size()));
        for (const mf::Item& sub : item.items) put(sub);
    };
    put(deep);
    refused(raw.data(), "depth");

    // The French menu comes from the install at the top of the test, so none of the refused files
    // may have replaced or emptied the resources.
    EXPECT_NE(LoadMenuLanguage(nullptr, mf::kName, LANG_FRENCH), nullptr);  // the old resources stay
}

TEST_F(Menus, TheResourceFileIsReadFromTheWorkingFolderOnFirstUse) {
    ScratchDir dir;
    const std::vector<uint8_t> b = mf::bytes();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load below reads it.
    std::ofstream(dir.file("menus.res"), std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                                  static_cast<std::streamsize>(b.size()));
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // Nothing is installed in this test, so the load has to find menus.res in the current folder.
    // The old folder is restored straight afterwards, before the text is checked, so a failed
    // check can't leave later tests in the scratch folder.
    const HMENU french = LoadMenuLanguage(nullptr, mf::kName, LANG_FRENCH);
    ASSERT_EQ(chdir(before), 0);
    EXPECT_EQ(text_of(french, 0, MF_BYPOSITION), "&Jeu");
}

// The games' generated menus: all five languages, each in the layout the
// display and sound code address by position.
TEST_F(Menus, GeneratedMenusHoldFiveLanguagesInTheFixedLayout) {
    for (const char* game : {"mazegame", "spacegame"}) {
        SCOPED_TRACE(game);
        std::ifstream in(TestDataDir() + "/" + game + "/" + kMenuResourceFile, std::ios::binary);
        ASSERT_TRUE(in) << "generated data missing under " << TestDataDir();
        const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        ASSERT_TRUE(SetMenuResources(b.data(), b.size(), &error)) << error;
        const char* name = std::string(game) == "mazegame" ? "ZQMAZRUN" : "ZQSPACE";
        std::vector<WORD> languages;
        EnumResourceLanguages(
            nullptr, RT_MENU, name,
            [](HINSTANCE, WORD, const char*, WORD language, LONG_PTR param) -> BOOL {
                reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&languages));
        // Compares the order as well as the set: English, French, Spanish, German, Italian.
        EXPECT_EQ(languages, (std::vector<WORD>{0x409, 0x40C, 0x40A, 0x407, 0x410}));
        for (const WORD language : languages) {
            SCOPED_TRACE(language);
            const HMENU bar = LoadMenuLanguage(nullptr, name, language);
            ASSERT_EQ(GetMenuItemCount(bar), 4);
            const HMENU game_menu = GetSubMenu(bar, 0), display = GetSubMenu(bar, 1), sound = GetSubMenu(bar, 2),
                        help = GetSubMenu(bar, 3);
            // Game: the Language popup first, holding its placeholder.
            ASSERT_NE(GetSubMenu(game_menu, 0), nullptr);
            EXPECT_EQ(GetMenuItemCount(GetSubMenu(game_menu, 0)), 1);
            EXPECT_NE(GetMenuState(bar, 40004, MF_BYCOMMAND), kMenuNoItem);
            EXPECT_NE(GetMenuState(bar, 40005, MF_BYCOMMAND), kMenuNoItem);
            // Display: 50001-50005 and 50007, the Resolution popup eighth.
            const UINT display_ids[] = {50001, 50002, 50003, 50004, 50005, 50007};
            // Checks positions 0 to 5. Position 6 is left unchecked, and the Resolution popup must
            // sit at position 7.
            for (int i = 0; i < 6; ++i) EXPECT_EQ(GetMenuItemID(display, i), display_ids[i]);
            ASSERT_NE(GetSubMenu(display, 7), nullptr);
            EXPECT_EQ(GetMenuItemCount(GetSubMenu(display, 7)), 1);
            // Sound: 51001, 51002, the quality popup fourth.
            EXPECT_EQ(GetMenuItemID(sound, 0), 51001u);
            EXPECT_EQ(GetMenuItemID(sound, 1), 51002u);
            const HMENU quality = GetSubMenu(sound, 3);
            ASSERT_NE(quality, nullptr);
            // The quality popup holds 51003, 51004 and 51005 at positions 0 to 2.
            for (int i = 0; i < 3; ++i) EXPECT_EQ(GetMenuItemID(quality, i), 51003u + i);
            EXPECT_NE(GetMenuState(help, 41001, MF_BYCOMMAND), kMenuNoItem);
            EXPECT_NE(GetMenuState(help, 41002, MF_BYCOMMAND), kMenuNoItem);
        }
        const HMENU english = LoadMenuLanguage(nullptr, name, 0x409);
        EXPECT_EQ(text_of(english, 50004, MF_BYCOMMAND), "256 &Colors (Faster)");
        EXPECT_EQ(text_of(english, 50005, MF_BYCOMMAND), "Default &Size");
        EXPECT_EQ(text_of(english, 40004, MF_BYCOMMAND), "&Back to Game");
        EXPECT_EQ(text_of(english, 40005, MF_BYCOMMAND), "E&xit");
        // Compares the 12 characters of "&Help Topics", so a shortcut after the text doesn't
        // matter.
        EXPECT_EQ(text_of(english, 41001, MF_BYCOMMAND).substr(0, 12), "&Help Topics");
        EXPECT_EQ(text_of(english, 41002, MF_BYCOMMAND), "&About");
        EXPECT_EQ(text_of(english, 50003, MF_BYCOMMAND), "&Fullscreen\tF4");
        // The placeholders are read by position, the way the code that replaces them finds them.
        EXPECT_EQ(text_of(GetSubMenu(GetSubMenu(english, 0), 0), 0, MF_BYPOSITION), "Available Languages");
        EXPECT_EQ(text_of(GetSubMenu(GetSubMenu(english, 1), 7), 0, MF_BYPOSITION), "Available Modes");
        EXPECT_EQ(text_of(LoadMenuLanguage(nullptr, name, 0x40C), 50003, MF_BYCOMMAND), "&Plein \xE9" "cran\tF4");
        EXPECT_EQ(text_of(LoadMenuLanguage(nullptr, name, 0x40A), 50003, MF_BYCOMMAND), "&Pantalla completa\tF4");
    }
}

}  // namespace
