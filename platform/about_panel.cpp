/*
 * Runs one modal dialog as a panel painted into its owner's picture, with its whole state in the
 * single global g. DialogBoxParam creates a window to receive messages, fills g and pumps messages
 * until g.ended is set; draw and take_event do nothing while g holds no window. Keys and clicks
 * that choose a command reach the dialog procedure as WM_COMMAND, and the procedure finishes by
 * calling EndDialog. Painting and hit testing take their rectangles from the same helpers, so the
 * drawn button and the clickable one coincide.
 */
#include "about_panel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "file_names.h"
#include "messages.h"
#include "ui_font.h"
#include "ui_layer.h"

using ui_canvas::Canvas;

namespace {

constexpr const char* kTemplate = "AboutBox";
constexpr const char* kDialogClass = "#32770";
constexpr int kFirstLine = 101;
constexpr int kLines = 7;
constexpr int kBorder = 3;
constexpr int kCaptionHeight = ui_font::kHeight + 5;

// Dialog units in pixels of the layer's font.
constexpr int dlu_x(int units) { return units * ui_font::kWidth / 4; }
// Multiplies before dividing, so only the final pixel count is rounded down.
constexpr int dlu_y(int units) { return units * ui_font::kHeight / 8; }

constexpr int kBodyWidth = dlu_x(168), kBodyHeight = dlu_y(96);
constexpr int kPanelWidth = kBodyWidth + 2 * kBorder;
constexpr int kPanelHeight = kBodyHeight + kCaptionHeight + 2 * kBorder;

struct Rect {
    int x, y, w, h;
    // The right and bottom edges lie outside: with x 10 and w 5, pixels 10 to 14 are inside.
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The open dialog, if any: its window, owner and procedure, the texts of
// its controls, and how its loop ends. Set by DialogBoxParam and the
// panel's input.
struct Dialog {
    HWND window = nullptr;
    HWND owner = nullptr;
    DLGPROC proc = nullptr;
    std::string lines[kLines];
    std::string button = "&Ok";
    bool button_pressed = false;  // the left button went down on it
    bool ended = false;
    INT_PTR result = 0;
};
Dialog g;

LRESULT dialog_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    // While CreateWindowEx runs, g.window is still null, so creation messages take the fallback
    // below, where 0 for WM_CREATE lets creation go on.
    if (g.window == hwnd && g.proc) return g.proc(hwnd, msg, wparam, lparam);
    return msg == WM_CREATE ? 0 : DefWindowProc(hwnd, msg, wparam, lparam);
}

// Registers the dialogs' window class; it stays registered, so this fails
// harmlessly after the first time.
void register_class() {
    WNDCLASS wc{};
    wc.lpfnWndProc = dialog_window_proc;
    wc.lpszClassName = kDialogClass;
    RegisterClass(&wc);
}

std::string* control_text(HWND dialog, int id) {
    if (!dialog || dialog != g.window) return nullptr;
    if (id == IDOK) return &g.button;
    // Id 103 gives lines[2]; 108, the icon, is past the last line and gets nullptr.
    if (id >= kFirstLine && id < kFirstLine + kLines) return &g.lines[id - kFirstLine];
    return nullptr;
}

// Centred in the client area, moved to stay inside the picture of the
// whole window (width x height).
Rect panel_rect(int width, int height, const RECT& client) {
    const int cw = client.right - client.left, ch = client.bottom - client.top;
    int x = client.left + (cw - kPanelWidth) / 2, y = client.top + (ch - kPanelHeight) / 2;
    // The outer max wins when the picture is smaller than the panel: 20 pixels too narrow makes
    // the limit -20, and x becomes 0, so the panel's left edge stays visible.
    x = std::max(0, std::min(x, width - kPanelWidth));
    y = std::max(0, std::min(y, height - kPanelHeight));
    return Rect{x, y, kPanelWidth, kPanelHeight};
}

Rect body_of(const Rect& panel) {
    return Rect{panel.x + kBorder, panel.y + kBorder + kCaptionHeight, kBodyWidth, kBodyHeight};
}

Rect button_of(const Rect& panel) {
    const Rect body = body_of(panel);
    return Rect{body.x + dlu_x(70), body.y + dlu_y(80), dlu_x(29), dlu_y(14)};
}

// The text cut to `width` pixels and centred in it.
void centred_text(Canvas& c, int x, int y, int width, const std::string& text, uint32_t colour, bool label) {
    // The label flag must select the same kind of measuring as of drawing, or the cut and the
    // centring would be off. Text 60 wide in a width of 100 starts 20 pixels in.
    std::string shown = text;
    while (!shown.empty() && (label ? ui_canvas::label_width(shown) : ui_font::text_width(shown)) > width)
        shown.pop_back();
    const int w = label ? ui_canvas::label_width(shown) : ui_font::text_width(shown);
    if (label)
        c.label(x + (width - w) / 2, y, shown, colour);
    else
        c.text(x + (width - w) / 2, y, shown, colour);
}

void press_button(int command) { SendMessage(g.window, WM_COMMAND, static_cast<WPARAM>(command), 0); }

}  // namespace

INT_PTR DialogBoxParam(HINSTANCE instance, const char* template_name, HWND owner, DLGPROC proc, LPARAM param) {
    if (!template_name || !equal_ignoring_ascii_case(template_name, kTemplate) || !proc || g.window) return -1;
    register_class();
    const HWND dialog = CreateWindowEx(0, kDialogClass, "", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, kPanelWidth,
                                       kPanelHeight, owner, nullptr, instance, nullptr);
    if (!dialog) return -1;
    // Replaced only once the window exists, so a failed creation leaves no dialog marked open.
    // This also clears the previous texts and restores the "&Ok" label.
    g = Dialog{};
    g.window = dialog;
    g.owner = owner;
    g.proc = proc;
    if (IsWindow(owner)) SendMessage(owner, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(dialog));
    // g must be filled by now, since the procedure may set control texts here. If it already calls
    // EndDialog, the loop below never runs.
    SendMessage(dialog, WM_INITDIALOG, 0, param);
    ui_layer::redraw(owner);
    while (!g.ended && IsWindow(dialog) && (!owner || IsWindow(owner))) {
        MSG m;
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (m.message == WM_QUIT) {
            // PeekMessage has removed the quit from the queue, so it is posted again for the
            // caller's own loop to see.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    const INT_PTR result = g.result;
    // The result is copied out first, as this wipes it. Clearing g before DestroyWindow keeps the
    // destruction messages away from the dialog procedure.
    g = Dialog{};
    DestroyWindow(dialog);
    if (IsWindow(owner)) {
        ui_layer::redraw(owner);
        SendMessage(owner, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(dialog));
    }
    return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    if (!dialog || dialog != g.window) return FALSE;
    // Only sets the flag; the window lives on until DialogBoxParam's loop tests it, so the
    // procedure can call this while handling a message.
    g.ended = true;
    g.result = result;
    return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    std::string* control = control_text(dialog, id);
    if (!control) return FALSE;
    *control = text ? text : "";
    ui_layer::redraw(g.owner);
    return TRUE;
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int max) {
    const std::string* control = control_text(dialog, id);
    if (!buffer || max <= 0) return 0;
    // One byte is kept for the NUL: "&Ok" with max 3 gives "&O". An unknown control gives an empty
    // string and 0.
    const size_t n = control ? std::min(control->size(), static_cast<size_t>(max - 1)) : 0;
    if (n) std::memcpy(buffer, control->data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

namespace about_panel {

bool is_open(HWND hwnd) { return hwnd && g.window && (hwnd == g.owner || hwnd == g.window); }

void draw(HWND hwnd, Canvas& c, const RECT& client) {
    if (!g.window || hwnd != g.owner) return;
    const Rect p = panel_rect(c.width, c.height, client);
    c.fill(p.x, p.y, p.w, p.h, ui_canvas::kFace);
    c.edge(p.x, p.y, p.w, p.h, true);
    c.fill(p.x + kBorder, p.y + kBorder, p.w - 2 * kBorder, kCaptionHeight - 1, ui_canvas::kCaption);
    char title[256];
    GetWindowText(g.window, title, sizeof title);
    std::string caption = title;
    while (!caption.empty() && ui_font::text_width(caption) > p.w - 2 * kBorder - 8) caption.pop_back();
    c.text(p.x + kBorder + 4, p.y + kBorder + 2, caption, ui_canvas::kCaptionText);

    const Rect body = body_of(p);
    // The lines start at 10, 20, ... 70 units; the last ends at 78, just above the button at 80.
    for (int i = 0; i < kLines; ++i)
        centred_text(c, body.x + dlu_x(4), body.y + dlu_y(10 * (i + 1)), dlu_x(160), g.lines[i], ui_canvas::kText,
                     false);
    const Rect b = button_of(p);
    c.fill(b.x, b.y, b.w, b.h, ui_canvas::kDarkShadow);  // the default button's outline
    c.fill(b.x + 1, b.y + 1, b.w - 2, b.h - 2, ui_canvas::kFace);
    c.edge(b.x + 1, b.y + 1, b.w - 2, b.h - 2, !g.button_pressed);
    const int shift = g.button_pressed ? 1 : 0;
    centred_text(c, b.x + shift, b.y + (b.h - ui_font::kHeight) / 2 + shift, b.w, g.button, ui_canvas::kText, true);
}

bool take_event(HWND hwnd, const host::Event& e, int x, int y, const RECT& client) {
    if (!g.window) return false;
    switch (e.type) {
    case host::EventType::KeyDown:
        // The mnemonic is read from the button's current text, so changing the label changes the
        // key.
        if (e.key.vk == VK_RETURN || e.key.vk == VK_SPACE || e.key.vk == ui_canvas::mnemonic(g.button))
            press_button(IDOK);
        else if (e.key.vk == VK_ESCAPE)
            press_button(IDCANCEL);
        return true;
    case host::EventType::KeyUp:
    case host::EventType::Text:
    case host::EventType::MouseMotion:
    case host::EventType::MouseWheel: return true;
    case host::EventType::MouseDown:
    case host::EventType::MouseUp: {
        if (e.mouse.button != host::ButtonLeft || hwnd != g.owner) return true;
        // The client area reaches the picture's right and bottom edges.
        const bool on_button = button_of(panel_rect(client.right, client.bottom, client)).contains(x, y);
        const bool was_pressed = g.button_pressed;
        // A release always clears the pressed state, so the earlier value is kept in was_pressed.
        // A click needs both press and release on the button; releasing elsewhere cancels it.
        g.button_pressed = e.type == host::EventType::MouseDown && on_button;
        if (g.button_pressed != was_pressed) ui_layer::redraw(g.owner);
        if (e.type == host::EventType::MouseUp && was_pressed && on_button) press_button(IDOK);
        return true;
    }
    default: return false;
    }
}

// Clears the state only; a window still open is not destroyed.
void reset_for_tests() { g = Dialog{}; }

}  // namespace about_panel
