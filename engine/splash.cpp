#include "engine/splash.h"

#include "engine/fixed_string.h"
#include "engine/memory.h"
#include "engine/pcx.h"
#include "engine/string_file.h"
#include "messages.h"
#include "splash_window.h"

namespace {

constexpr const char* kClassName = "Splash Screen";
constexpr s32 kValueSize = 256;
// The least time the splash stays up, start-up included: long enough to be
// seen, short enough not to hold a player up.
constexpr DWORD kShownAtLeastMs = 2000;

// The splash's state; made by zq_splash_create, released by zq_splash_destroy.
struct Splash {
    ZQ_DISPLAY_CONFIG* config;  // the game's, for the main window and its show command
    HWND window;
    ZQ_IMAGE picture;           // with its palette
    BITMAPINFO* header;         // the bitmap's header and colours (tracked memory)
    HBITMAP bitmap;
    char* text;                 // the text line (tracked memory), or null
    s32 x, y;
    COLORREF colour;
    DWORD shown_at;             // GetTickCount when it was made
};

Splash g_splash = {};  // the one splash of the process; see Splash

// The bitmap header of the picture: top-down rows, 8 bits, its palette as
// the colour table.
BITMAPINFO* make_header(const ZQ_IMAGE& picture) {
    BITMAPINFO* info = static_cast<BITMAPINFO*>(zq_mem_malloc(sizeof(BITMAPINFO)));
    if (!info) return nullptr;
    zq_mem_set(info, 0, sizeof(BITMAPINFO));
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = picture.width;
    h.biHeight = -picture.height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(picture.width) * static_cast<DWORD>(picture.height);
    for (int i = 0; i < 256; ++i)
        info->bmiColors[i] = RGBQUAD{picture.palette[i * 3 + 2], picture.palette[i * 3 + 1], picture.palette[i * 3], 0};
    return info;
}

void read_text(const char* file, const char* section) {
    char text[kValueSize];
    if (zq_io_strfile_get(section, "Text", text, kValueSize, file) == 0 || text[0] == '\0') return;
    const u32 size = static_cast<u32>(zq_string_length(text)) + 1;
    g_splash.text = static_cast<char*>(zq_mem_malloc(size));
    if (!g_splash.text) return;
    zq_mem_copy(g_splash.text, text, size);
    s32 red = 0, green = 0, blue = 0;
    zq_io_strfile_get_int(section, "PosX", &g_splash.x, file);
    zq_io_strfile_get_int(section, "PosY", &g_splash.y, file);
    zq_io_strfile_get_int(section, "ColorR", &red, file);
    zq_io_strfile_get_int(section, "ColorG", &green, file);
    zq_io_strfile_get_int(section, "ColorB", &blue, file);
    // Unsigned, so that components outside 0-255 cannot overflow.
    g_splash.colour = static_cast<u32>(red) + static_cast<u32>(green) * 256u + static_cast<u32>(blue) * 65536u;
}

bool register_class(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    wc.lpfnWndProc = zq_splash_wndproc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc) != 0;
}

// The popup centred on the screen. The layer's border is wider than the
// old one-pixel line, so the window is grown by it to keep the whole
// picture in view.
HWND create_window(const ZQ_IMAGE& picture, HINSTANCE instance) {
    const DWORD style = WS_POPUP | WS_VISIBLE | WS_BORDER;
    RECT r{0, 0, picture.width, picture.height};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - picture.width) / 2 + r.left;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - picture.height) / 2 + r.top;
    return CreateWindowEx(0, kClassName, nullptr, style, x, y, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                          instance, nullptr);
}

}  // namespace

s32 zq_splash_create(const char* file, const char* section, ZQ_DISPLAY_CONFIG* config) {
    if (g_splash.window) zq_splash_destroy();
    g_splash.config = config;
    HINSTANCE instance = config ? config->instance : nullptr;

    char name[kValueSize];
    if (zq_io_strfile_get_file_name(section, "Bitmap", name, kValueSize, file) == 0) return 0;
    zq_image_free(&g_splash.picture);  // left by an attempt that failed after loading it
    if (!zq_image_load_pcx(&g_splash.picture, name, ZQ_PCX_LOAD_PALETTE)) return 0;
    if (!register_class(instance)) return 0;
    HWND window = create_window(g_splash.picture, instance);
    if (!window) return 0;
    g_splash.window = window;
    g_splash.shown_at = GetTickCount();

    // Without the header the splash shows with neither picture nor text.
    g_splash.header = make_header(g_splash.picture);
    if (g_splash.header) {
        g_splash.bitmap = CreateDIBitmap(nullptr, &g_splash.header->bmiHeader, CBM_INIT, g_splash.picture.pixels,
                                         g_splash.header, DIB_RGB_COLORS);
        read_text(file, section);
    }

    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    zq_splash_paint(window);
    zq_display_state.splash = window;
    zq_display_state.box_owner = window;
    return 1;
}

void zq_splash_destroy() {
    if (g_splash.window) HoldSplashWindow(g_splash.window, g_splash.shown_at, kShownAtLeastMs);
    zq_splash_close();
    HWND main_window = g_splash.config ? g_splash.config->main_window : nullptr;
    if (IsWindow(main_window)) ShowWindow(main_window, g_splash.config->show_command);
}

void zq_splash_close() {
    if (g_splash.window) DestroyWindow(g_splash.window);
    g_splash.window = nullptr;
    zq_display_state.splash = nullptr;
    ZQ_DISPLAY_CONFIG* config = g_splash.config;
    HWND main_window = config ? config->main_window : nullptr;
    zq_display_state.box_owner = main_window;
    DeleteObject(g_splash.bitmap);
    if (g_splash.header) zq_mem_free(g_splash.header);
    if (g_splash.text) zq_mem_free(g_splash.text);
    zq_image_free(&g_splash.picture);
    g_splash = Splash{};
    g_splash.config = config;
}

void zq_splash_paint(HWND window) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    PaintSplashWindow(window, g_splash.bitmap, g_splash.text, g_splash.x, g_splash.y, g_splash.colour);
    EndPaint(window, &paint);
}

LRESULT zq_splash_wndproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_PAINT) zq_splash_paint(hwnd);
    return DefWindowProc(hwnd, msg, wparam, lparam);
}
