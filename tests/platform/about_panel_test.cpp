/*
 * Drives the modal About dialog through the Win32-style calls a program would make and checks its
 * result, its drawing and its effect on the owner window. Each test queues input or sets a global
 * hook first, because DialogBoxParam returns only once the dialog has ended. While it runs,
 * about_proc fills in the texts, records commands, calls the hook and ends the dialog. The tests
 * then compare the returned value, the recorded commands, the pixels counted by the hook and the
 * messages the owner received.
 */
#include "about_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "panel_fixture.h"
#include "ui_canvas.h"

namespace {

using panel_fixture::Seen;

// The panel, 300 x 180, centred in the 400 x 300 client area below the
// strip; its button 50 x 22 at (125, 151) inside it.
constexpr int kPanelX = (400 - 300) / 2, kPanelY = kMenuBarHeight + (300 - 180) / 2;
// The centre of the button: 3 + 122 = 125 and 3 + 18 + 130 = 151 give its corner, and 25 and 11
// are half its width and height. In x that is 50 + 125 + 25 = 200.
constexpr int kButtonX = kPanelX + 3 + 122 + 25, kButtonY = kPanelY + 3 + 18 + 130 + 11;

// What the dialog procedure did and saw; set by about_proc.
std::vector<WPARAM> g_commands;
std::function<void(HWND)> g_on_command;  // runs before the dialog ends
// Makes about_proc post a quit with code 3 while the dialog is still being initialised.
bool g_quit_at_init = false;

INT_PTR about_proc(HWND dialog, UINT msg, WPARAM wparam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetWindowText(dialog, "About the test");
        SetDlgItemText(dialog, 101, "Test Game");
        SetDlgItemText(dialog, 107, "Memory: 4096 bytes");
        if (g_quit_at_init) PostQuitMessage(3);
        return TRUE;
    }
    // Compares the whole wparam, so a command with a nonzero notification code in its high word
    // would not match.
    if (msg == WM_COMMAND && (wparam == IDOK || wparam == IDCANCEL)) {
        g_commands.push_back(wparam);
        if (g_on_command) g_on_command(dialog);
        // The offset of 100 keeps a normal end apart from the 0 and -1 of the other endings: IDOK
        // gives 101, IDCANCEL 102.
        EndDialog(dialog, 100 + static_cast<INT_PTR>(wparam));
        return TRUE;
    }
    return FALSE;
}

class AboutPanel : public panel_fixture::Window {
protected:
    void SetUp() override {
        Window::SetUp();
        panel_fixture::g_kept = {WM_ACTIVATE, WM_LBUTTONDOWN};
        // The globals outlive a test, and a leftover hook would hold references to the locals of a
        // finished one.
        g_commands.clear();
        g_on_command = nullptr;
        g_quit_at_init = false;
    }
    INT_PTR run() { return DialogBoxParam(nullptr, "AboutBox", hwnd_, about_proc, 0); }
};

TEST_F(AboutPanel, ReturnEscAndTheButtonEndTheDialog) {
    struct Case {
        const char* name;
        std::function<void(AboutPanel&)> input;
        INT_PTR result;
    };
    const Case cases[] = {
        {"Return", [](AboutPanel& t) { t.press("Return"); }, 100 + IDOK},
        {"Esc", [](AboutPanel& t) { t.press("Escape"); }, 100 + IDCANCEL},
        {"Space on the button", [](AboutPanel& t) { t.press("Space"); }, 100 + IDOK},
        {"the button's mnemonic", [](AboutPanel& t) { t.press("O"); }, 100 + IDOK},
        {"a click on the button", [](AboutPanel& t) { t.click(kButtonX, kButtonY); }, 100 + IDOK},
        {"pressed on the button, let go beside it, then Esc",
         [](AboutPanel& t) {
             t.push(host::EventType::MouseDown, nullptr, kButtonX, kButtonY);
             // The button reaches 25 pixels right of its centre, so 60 lands 35 pixels beyond its
             // edge.
             t.push(host::EventType::MouseUp, nullptr, kButtonX + 60, kButtonY);
             t.press("Escape");
         },
         100 + IDCANCEL},
        {"a click beside the panel is the panel's", [](AboutPanel& t) {
             t.click(5, kMenuBarHeight + 5);
             t.press("Return");
         },
         100 + IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel_fixture::g_seen.clear();
        g_commands.clear();
        c.input(*this);
        EXPECT_EQ(run(), c.result);
        EXPECT_EQ(g_commands.size(), 1u);
        // The owner lost the focus to the panel and got it back; no click
        // reached it.
        EXPECT_EQ(drain(), (std::vector<Seen>{{WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATE, WA_ACTIVE}}));
        EXPECT_FALSE(about_panel::is_open(hwnd_));
    }
}

TEST_F(AboutPanel, ThePanelShowsItsCaptionLinesAndButtonOverThePicture) {
    int caption = 0, line = 0, memory = 0, button_edge = 0, picture_left = 0;
    // Counts while the panel is still on screen; after run() the picture is back.
    g_on_command = [&](HWND) {
        caption = count_line(kPanelY + 3 + 2, kPanelX, kPanelX + 300, ui_canvas::kCaptionText);
        line = count_line(kPanelY + 3 + 18 + 16, kPanelX, kPanelX + 300, ui_canvas::kText);
        memory = count_line(kPanelY + 3 + 18 + 113, kPanelX, kPanelX + 300, ui_canvas::kText);
        button_edge = count(kButtonY - 11, kButtonX - 25, kButtonX + 25, ui_canvas::kDarkShadow);
        picture_left = count(kPanelY + 50, 0, kPanelX, kPicture);
    };
    press("Return");
    EXPECT_EQ(run(), 100 + IDOK);
    EXPECT_GT(caption, 100);  // "About the test"
    EXPECT_GT(line, 60);      // "Test Game"
    EXPECT_GT(memory, 100);   // "Memory: 4096 bytes"
    EXPECT_EQ(button_edge, 50);
    EXPECT_EQ(picture_left, kPanelX);
    // Gone with the dialog.
    EXPECT_EQ(count(kPanelY + 50, 0, 400, kPicture), 400);
}

TEST_F(AboutPanel, ControlsHoldTheirTextsAndOthersDoNotExist) {
    std::string line, button;
    // Starts TRUE, so the final check also fails if the hook never ran.
    BOOL missing = TRUE;
    g_on_command = [&](HWND dialog) {
        char buffer[32];
        GetDlgItemText(dialog, 101, buffer, sizeof buffer);
        line = buffer;
        GetDlgItemText(dialog, IDOK, buffer, sizeof buffer);
        button = buffer;
        missing = SetDlgItemText(dialog, 108, "an icon has no text");
    };
    press("Return");
    run();
    EXPECT_EQ(line, "Test Game");
    EXPECT_EQ(button, "&Ok");
    EXPECT_FALSE(missing);
}

TEST_F(AboutPanel, UnknownTemplatesAndAQuitEndAtOnce) {
    EXPECT_EQ(DialogBoxParam(nullptr, "OtherBox", hwnd_, about_proc, 0), -1);
    EXPECT_EQ(DialogBoxParam(nullptr, "AboutBox", hwnd_, nullptr, 0), -1);
    // Neither failed call may have taken the activation from the owner.
    EXPECT_TRUE(drain().empty());

    g_quit_at_init = true;
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(g_commands.empty());
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    // Skips whatever precedes the quit; an empty queue ends the loop too, and the check below then
    // fails instead of hanging.
    while (m.message != WM_QUIT && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));  // passed on to the program's loop
    EXPECT_EQ(m.wParam, 3u);
}

}  // namespace
