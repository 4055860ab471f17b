/*
 * Checks a message layer that offers the Win32 window and message calls on top of a headless host
 * driven by the tests. Input comes in two ways: a test posts messages itself, or pushes host
 * events that the layer turns into messages when the queue is next peeked. Results show in two
 * places: PeekMessage gives what was queued, while g_seen holds what reached the window procedure,
 * sent or dispatched. The fixture installs the host, then registers a class and creates one hidden
 * window. Tests of keys and focus show that window first, since showing makes it active.
 */
#include "messages.h"

#include <gtest/gtest.h>

#include <vector>

#include "host_headless.h"
#include "keymap.h"

namespace {

// One call of log_proc. A message that a test peeks but does not dispatch leaves no entry.
struct Seen {
    UINT msg;
    WPARAM wparam;
    LPARAM lparam;
};

std::vector<Seen> g_seen;
// The exit code that must come back as the wParam of WM_QUIT when the window is closed.
int g_quit_code_on_destroy = 7;

// Logs a message before passing it on, so whatever DefWindowProc sends in turn lands after its
// cause: a dispatched WM_CLOSE is followed in g_seen by WM_DESTROY.
LRESULT log_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    g_seen.push_back({msg, wparam, lparam});
    // Destroying a window of this class leaves a quit pending, which is why drain() has to stop at
    // WM_QUIT.
    if (msg == WM_DESTROY) PostQuitMessage(g_quit_code_on_destroy);
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

// Gives each test a fresh layer, an empty log and one overlapped window that is not yet shown.
class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        // The host goes in first, so that the window created below gets its host window from
        // host_.
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        // Cleared before the window is created, not after, so that WM_CREATE is the first entry a
        // test finds.
        g_seen.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = log_proc;
        wc.lpszClassName = "TestClass";
        ASSERT_NE(RegisterClass(&wc), 0);
        hwnd_ = CreateWindowEx(0, "TestClass", "Test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(IsWindow(hwnd_));
    }
    void TearDown() override {
        // The layer is reset while host_ is still installed; host_ itself is a member and lives
        // until after TearDown.
        ResetMessagesForTests();
        host::set_for_tests(nullptr);
    }

    // Builds a host key event from a key's name. An unknown name fails the test and yields a zero
    // key instead of dereferencing null; EXPECT is used because ASSERT cannot return from a
    // function that has a result.
    host::Event key_event(const char* name, bool down, bool repeat = false) {
        const host::KeyEntry* k = host::key_by_name(name);
        EXPECT_NE(k, nullptr) << name;
        host::Event e;
        e.type = down ? host::EventType::KeyDown : host::EventType::KeyUp;
        e.key = {k ? k->vk : uint8_t(0), k ? k->scan : uint8_t(0), repeat, false};
        return e;
    }

    // Empties the queue, dispatching as a program's loop would, and returns the ids in order.
    // WM_QUIT is listed but not dispatched. Messages sent straight to the window procedure do not
    // appear here; look for those in g_seen.
    std::vector<UINT> drain() {
        std::vector<UINT> ids;
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            ids.push_back(m.message);
            if (m.message == WM_QUIT) break;
            DispatchMessage(&m);
        }
        return ids;
    }

    host::HeadlessHost host_{""};
    HWND hwnd_ = nullptr;
};

// SetUp has already registered "TestClass", so the second registration collides with it.
TEST_F(Messages, ClassRegisteredTwiceFails) {
    WNDCLASS wc{};
    wc.lpfnWndProc = log_proc;
    wc.lpszClassName = "testclass";  // names match without regard to case
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// Creation and showing send their messages directly: they are in g_seen although nothing has
// pumped the queue.
TEST_F(Messages, CreateAndShowSendTheirMessagesInOrder) {
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen[0].msg, static_cast<UINT>(WM_CREATE));
    EXPECT_FALSE(IsWindowVisible(hwnd_));
    g_seen.clear();
    // ShowWindow returns whether the window was visible before, hence false on the first show.
    EXPECT_FALSE(ShowWindow(hwnd_, SW_SHOWNORMAL));
    std::vector<UINT> ids;
    for (const Seen& s : g_seen) ids.push_back(s.msg);
    EXPECT_EQ(ids, (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_EQ(GetActiveWindow(), hwnd_);
    RECT r;
    ASSERT_TRUE(GetClientRect(hwnd_, &r));
    // CW_USEDEFAULT yields a 640x480 client area; with the frame the outer size is 648x507, which
    // later tests build on.
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
}

// The program's first window that is no popup is its main window (closes
// from the desktop go to it), and the next one made is while it lives.
TEST_F(Messages, TheFirstWindowThatIsNoPopupIsTheMainOne) {
    // Creates a window of the given style and reads the main flag from its host window. The
    // windows made here stay alive, so each later call runs beside the earlier ones.
    const auto made_main = [this](DWORD style) {
        const HWND hwnd = CreateWindowEx(0, "TestClass", "", style, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        const host::HeadlessWindow* w = host_.window(HostWindowOf(hwnd));
        return w && w->main;
    };
    EXPECT_TRUE(host_.window(HostWindowOf(hwnd_))->main);
    EXPECT_FALSE(made_main(WS_POPUP | WS_CAPTION | WS_SYSMENU)) << "a dialog's frame";
    EXPECT_FALSE(made_main(WS_OVERLAPPEDWINDOW)) << "a second window";
    // Ends the main window's life. The second overlapped window still exists but is not promoted;
    // the role stays free for the next suitable window created, and the splash popup in between
    // must not take it.
    DestroyWindow(hwnd_);
    EXPECT_FALSE(made_main(WS_POPUP | WS_BORDER)) << "a splash window";
    EXPECT_TRUE(made_main(WS_OVERLAPPEDWINDOW));
}

// A minimised window shown again is restored through the system command, as
// the player's restore does, then activated.
TEST_F(Messages, ShowingAMinimisedWindowRestoresIt) {
    ShowWindow(hwnd_, SW_SHOWMINIMIZED);
    EXPECT_TRUE(IsIconic(hwnd_));
    // A minimised window is not active, so restoring it has to activate it again.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    g_seen.clear();
    ShowWindow(hwnd_, SW_SHOW);
    EXPECT_FALSE(IsIconic(hwnd_));
    std::vector<UINT> ids;
    for (const Seen& s : g_seen) ids.push_back(s.msg);
    // The list is exact: the window already counted as shown, so no WM_SHOWWINDOW is sent.
    EXPECT_EQ(ids, (std::vector<UINT>{WM_SYSCOMMAND, WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_EQ(g_seen[0].wparam, static_cast<WPARAM>(SC_RESTORE));
}

TEST_F(Messages, PostedMessagesComeBeforeLaterHostEventsAndKeepTheirOrder) {
    ShowWindow(hwnd_, SW_SHOW);
    PostMessage(hwnd_, WM_USER + 1, 0, 0);
    host_.push_event(key_event("Return", true));
    PostMessage(hwnd_, WM_USER + 2, 0, 0);  // posted before the pump sees the key
    host_.push_event(key_event("Return", false));

    MSG m;
    // PM_NOREMOVE leaves the message in place, so drain() below must report WM_USER + 1 again.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    // WM_CHAR stands between the key's down and up although both host events were waiting before
    // the first peek: the character is placed right behind its own key down.
    EXPECT_EQ(drain(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
}

TEST_F(Messages, FiltersByWindowAndRange) {
    PostMessage(hwnd_, WM_USER + 1, 0, 0);
    PostMessage(nullptr, WM_USER + 2, 0, 0);
    PostMessage(hwnd_, WM_USER + 3, 0, 0);
    MSG m;
    // Both ends of the range count. WM_USER + 1 is older but out of range, so it is passed over
    // and stays queued; a null window filter lets messages without a window through too.
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 2, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_EQ(m.hwnd, nullptr);
    // A range of 0 to 0 means no range filter, so this finds the message skipped above.
    ASSERT_TRUE(PeekMessage(&m, hwnd_, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    // WM_USER + 3 is still queued for this window, yet it lies below the range and must not be
    // returned.
    EXPECT_FALSE(PeekMessage(&m, hwnd_, WM_USER + 4, WM_USER + 9, PM_REMOVE));
}

// Checks how lParam is packed: repeat count in the low word, scan code in bits 16 to 23, extended
// flag in bit 24, previous state in bit 30 and release in bit 31. For Left, scan 0x4B and the
// extended bit give 0x014B0001; a repeat adds 0x40000000, and a release adds 0xC0000000. F10 is a
// system key even without Alt.
TEST_F(Messages, KeyMessagesCarryTheirBits) {
    struct Case {
        const char* key;
        bool down, repeat;
        UINT msg;
        WPARAM vk;
        uint32_t lparam;
    };
    const Case cases[] = {
        {"Left", true, false, WM_KEYDOWN, VK_LEFT, 0x014B0001},           // extended
        {"Left", true, true, WM_KEYDOWN, VK_LEFT, 0x414B0001},            // repeat: previous state set
        {"Left", false, false, WM_KEYUP, VK_LEFT, 0xC14B0001},
        {"Z", true, false, WM_KEYDOWN, 'Z', 0x002C0001},
        {"KP_Enter", true, false, WM_KEYDOWN, VK_RETURN, 0x011C0001},
        {"F10", true, false, WM_SYSKEYDOWN, VK_F10, 0x00440001},
    };
    ShowWindow(hwnd_, SW_SHOW);
    for (const Case& c : cases) {
        host_.push_event(key_event(c.key, c.down, c.repeat));
        MSG m;
        ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) << c.key;
        EXPECT_EQ(m.message, c.msg) << c.key;
        EXPECT_EQ(m.wParam, c.vk) << c.key;
        // Compared as 32 bits without sign, because a release sets the top bit and a wider signed
        // LPARAM could carry it upwards.
        EXPECT_EQ(static_cast<uint32_t>(m.lParam), c.lparam) << c.key;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {}  // the made WM_CHAR
    }
}

// Characters have two sources: a Text event gives 'q' without a key message being needed, and
// Escape's key down gives 27 without a Text event.
TEST_F(Messages, TypedTextBecomesCharacters) {
    ShowWindow(hwnd_, SW_SHOW);
    host::Event e;
    e.type = host::EventType::Text;
    e.ch = 'q';
    host_.push_event(e);
    host_.push_event(key_event("Escape", true));
    MSG m;
    std::vector<WPARAM> chars;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message == WM_CHAR) chars.push_back(m.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{'q', 27}));
}

// Host focus events arrive as queued messages, unlike the ones ShowWindow sends directly, so they
// are read here with PeekMessage.
TEST_F(Messages, FocusChangesActivateOnceAndReportLoss) {
    ShowWindow(hwnd_, SW_SHOW);
    host::Event e;
    e.type = host::EventType::FocusGained;  // already active: nothing new
    host_.push_event(e);
    e.type = host::EventType::FocusLost;
    host_.push_event(e);
    e.type = host::EventType::FocusGained;
    host_.push_event(e);
    std::vector<UINT> ids;
    std::vector<WPARAM> params;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        ids.push_back(m.message);
        params.push_back(m.wParam);
    }
    EXPECT_EQ(ids, (std::vector<UINT>{WM_KILLFOCUS, WM_ACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
    // Entries 1 and 2 are the two WM_ACTIVATE messages, first for the loss and then for the return
    // of focus.
    EXPECT_EQ(params[1], static_cast<WPARAM>(WA_INACTIVE));
    EXPECT_EQ(params[2], static_cast<WPARAM>(WA_ACTIVE));
}

// The window system keeps Alt+Tab: a full-screen window that loses the
// focus while Alt is held gets Tab's release with Alt after its
// deactivation; without Alt, or in a window, nothing more.
TEST_F(Messages, FocusLostWithAltInFullScreenIsAltTab) {
    struct Case {
        const char* name;
        bool fullscreen, alt;
        std::vector<UINT> want;
    };
    const Case cases[] = {
        {"full screen with Alt", true, true, {WM_KILLFOCUS, WM_ACTIVATE, WM_SYSKEYUP}},
        {"full screen without Alt", true, false, {WM_KILLFOCUS, WM_ACTIVATE}},
        {"a window with Alt", false, true, {WM_KILLFOCUS, WM_ACTIVATE}},
    };
    // The cases share one window and run in order. No release of Alt is pushed after the first
    // case, so the second also requires that an Alt held at the focus loss no longer counts
    // afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowWindow(hwnd_, SW_SHOW);
        SetHostFullscreen(hwnd_, c.fullscreen);
        if (c.alt) host_.push_event(key_event("LAlt", true));
        host::Event e;
        e.type = host::EventType::FocusLost;
        host_.push_event(e);
        std::vector<UINT> ids;
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_SYSKEYDOWN) continue;  // Alt itself
            ids.push_back(m.message);
            if (m.message == WM_SYSKEYUP) {
                EXPECT_EQ(m.wParam, static_cast<WPARAM>(VK_TAB));
            }
        }
        EXPECT_EQ(ids, c.want);
        // Puts the window back in its windowed, active state with an empty queue, ready for the
        // next case.
        SetHostFullscreen(hwnd_, FALSE);
        host::Event gained;
        gained.type = host::EventType::FocusGained;
        host_.push_event(gained);
        drain();
    }
}

// Closing runs the whole chain: WM_CLOSE, the default handler destroys the
// window, WM_DESTROY posts the quit, and WM_QUIT comes after every message
// still queued, carrying the exit code.
TEST_F(Messages, CloseDestroysAndQuitComesLast) {
    ShowWindow(hwnd_, SW_SHOW);
    host::Event e;
    e.type = host::EventType::Close;
    host_.push_event(e);
    MSG m;
    // The host's close request is queued first; the window lives until this message is dispatched.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(m.message, static_cast<UINT>(WM_CLOSE));
    // Posted without a window, so it does not depend on hwnd_ surviving the dispatch below.
    PostMessage(nullptr, WM_USER + 5, 0, 0);
    DispatchMessage(&m);
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_EQ(g_seen.back().msg, static_cast<UINT>(WM_DESTROY));
    EXPECT_FALSE(PostMessage(hwnd_, WM_USER, 0, 0));  // a dead handle stays dead

    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 5));
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    // GetMessage returns FALSE for WM_QUIT but still fills in the message, so the exit code can be
    // read from it.
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0) == FALSE);
    EXPECT_EQ(m.wParam, 7u);
    // The quit is delivered once; after it the queue is empty.
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

// The host's reports of the window's client size and place: the layer's own
// geometry echoed back changes nothing; anything else is the user sizing or
// moving the window, bracketed as a size-move; in full screen the host
// window covers the desktop and its reports are not the program's.
TEST_F(Messages, HostGeometryReportsAreTheUsersMovesUnlessTheyEchoTheLayer) {
    struct Case {
        const char* name;
        host::EventType type;
        host::SizeInfo size;
        bool fullscreen;
        std::vector<UINT> want;
        RECT want_rect;
    };
    // The window: 640x480 client at 0,0 under a caption and a border.
    const Case cases[] = {
        {"a new size", host::EventType::Resized, {0, 0, 800, 600}, false,
         {WM_ENTERSIZEMOVE, WM_SIZE, WM_EXITSIZEMOVE}, {0, 0, 808, 627}},
        {"the size the layer set", host::EventType::Resized, {0, 0, 640, 480}, false, {}, {0, 0, 648, 507}},
        {"a new place", host::EventType::Moved, {54, 73, 0, 0}, false,
         {WM_ENTERSIZEMOVE, WM_MOVE, WM_EXITSIZEMOVE}, {50, 50, 698, 557}},
        {"the place the layer set", host::EventType::Moved, {4, 23, 0, 0}, false, {}, {0, 0, 648, 507}},
        {"the desktop size in full screen", host::EventType::Resized, {0, 0, 1024, 768}, true, {}, {0, 0, 648, 507}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns to the starting rectangle, since an earlier case may have moved or sized the
        // window; the drain below then removes leftovers, so that the next one sees just this
        // case's messages.
        ASSERT_TRUE(SetWindowPos(hwnd_, nullptr, 0, 0, 648, 507, SWP_NOZORDER));
        SetHostFullscreen(hwnd_, c.fullscreen);
        drain();
        host::Event e;
        e.type = c.type;
        e.size = c.size;
        host_.push_event(e);
        EXPECT_EQ(drain(), c.want);
        RECT r;
        GetWindowRect(hwnd_, &r);
        EXPECT_EQ(r.left, c.want_rect.left);
        EXPECT_EQ(r.top, c.want_rect.top);
        EXPECT_EQ(r.right, c.want_rect.right);
        EXPECT_EQ(r.bottom, c.want_rect.bottom);
        SetHostFullscreen(hwnd_, FALSE);
    }
    host::Event e;
    e.type = host::EventType::Minimized;
    host_.push_event(e);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>(SC_MINIMIZE));
    // The window already counts as minimised once the command has been peeked, before it is
    // dispatched.
    EXPECT_TRUE(IsIconic(hwnd_));
}

// A move or a size reads back at once, sends WM_MOVE and WM_SIZE before the
// call returns, and the host window follows (its client area at the
// client's place); a new style reframes the same outer rectangle.
TEST_F(Messages, GeometryIsTheLayersOwnAndTheHostFollows) {
    ShowWindow(hwnd_, SW_SHOW);
    g_seen.clear();
    // The outer 336x257 loses 8 across and 27 down, leaving a 328x230 client. Its corner is at 30
    // + 4 and 40 + 23, that is 34,63, which is also where the host window must be.
    ASSERT_TRUE(SetWindowPos(hwnd_, HWND_TOP, 30, 40, 336, 257, SWP_NOZORDER));
    RECT w, c;
    GetWindowRect(hwnd_, &w);
    GetClientRect(hwnd_, &c);
    EXPECT_EQ(w.left, 30);
    EXPECT_EQ(w.bottom, 297);
    EXPECT_EQ(c.right, 328);
    EXPECT_EQ(c.bottom, 230);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].msg, static_cast<UINT>(WM_MOVE));
    EXPECT_EQ(g_seen[0].lparam, MAKELPARAM(34, 63));
    EXPECT_EQ(g_seen[1].msg, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(g_seen[1].lparam, MAKELPARAM(328, 230));
    const host::HeadlessWindow* hw = host_.window(HostWindowOf(hwnd_));
    ASSERT_NE(hw, nullptr);
    EXPECT_EQ(hw->x, 34);
    EXPECT_EQ(hw->y, 63);
    EXPECT_EQ(hw->width, 328);
    EXPECT_EQ(hw->height, 230);

    g_seen.clear();
    // The zero position and size are ignored because of the flags; without SWP_NOSIZE this would
    // shrink the window.
    ASSERT_TRUE(SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_TRUE(g_seen.empty()) << "nothing changed, nothing sent";

    const LONG style = GetWindowLong(hwnd_, GWL_STYLE);
    EXPECT_TRUE(style & WS_VISIBLE);
    // WS_CAPTION contains the WS_BORDER bit, so clearing the caption also clears the border; it
    // has to be added back after the mask.
    SetWindowLong(hwnd_, GWL_STYLE, (style & ~static_cast<LONG>(WS_THICKFRAME | WS_CAPTION)) | WS_BORDER);
    GetWindowRect(hwnd_, &w);
    GetClientRect(hwnd_, &c);
    EXPECT_EQ(w.right - w.left, 336);
    EXPECT_EQ(c.right, 328);
    // Without the caption's 19 rows only the 4 pixel border remains: 257 - 8 = 249, and the width
    // stays 336 - 8 = 328.
    EXPECT_EQ(c.bottom, 249);
    EXPECT_FALSE(hw->resizable);

    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.right, 1024);
    // The work area is 30 rows shorter than the 768 row screen.
    EXPECT_EQ(work.bottom, 738);
}

// A loop that polls without pause sleeps a millisecond on an empty queue
// once it asks to; otherwise an empty peek returns at once.
TEST_F(Messages, AnEmptyPeekWaitsAMillisecondOnlyWithTheIdleWait) {
    MSG m;
    const uint64_t start = host_.ticks_us();
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(host_.ticks_us(), start);
    SetPeekMessageIdleWait(TRUE);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(host_.ticks_us(), start + 1000);
    PostMessage(hwnd_, WM_USER, 0, 0);
    EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    // A peek that finds a message does not wait, even with the idle wait on.
    EXPECT_EQ(host_.ticks_us(), start + 1000);
}

}  // namespace
