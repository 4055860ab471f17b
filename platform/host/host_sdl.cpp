#include "host_sdl.h"

#include "box_panel.h"
#include "frame_convert.h"
#include "keymap.h"
#include "x11_display.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace host {
namespace {

Uint32 sdl_format(PixelFormat format) {
    switch (format) {
    case PixelFormat::Indexed8: return SDL_PIXELFORMAT_RGB888;  // converted through the palette
    case PixelFormat::Rgb565: return SDL_PIXELFORMAT_RGB565;
    case PixelFormat::Rgb555: return SDL_PIXELFORMAT_RGB555;
    case PixelFormat::Bgr24: return SDL_PIXELFORMAT_BGR24;      // memory order B, G, R
    case PixelFormat::Xrgb32: return SDL_PIXELFORMAT_RGB888;
    }
    return SDL_PIXELFORMAT_UNKNOWN;
}

// Decodes one UTF-8 sequence at `s`, advancing it; malformed bytes decode
// as themselves one at a time (they are then out of the accepted range).
uint32_t next_code_point(const unsigned char*& s) {
    const uint32_t lead = *s++;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 3 ? (lead & 0x07) : extra == 2 ? (lead & 0x0F) : extra == 1 ? (lead & 0x1F) : lead;
    for (; extra > 0; --extra) {
        if ((*s & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (*s++ & 0x3F);
    }
    return cp;
}

bool is_latin1_printable(uint32_t cp) { return (cp >= 32 && cp <= 126) || (cp >= 160 && cp <= 255); }

// SDL_Quit runs at exit so the desktop is left as it was found even when a
// program leaves through exit() with windows open. With the display lost
// there is nothing to put back, and SDL would wait for the dead server.
void quit_sdl() {
    if (!x11_connection_lost()) SDL_Quit();
}

void register_sdl_quit() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(quit_sdl);
    }
}

// Set by on_close_signal (on whichever thread takes the signal), taken by
// SdlHost::poll_event.
std::atomic<int> g_close_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");
// Event counters the first host makes, kept to the end: written, they end
// SdlHost::wait_event. The wake counter is written by wake() (any thread),
// the signal counter by on_close_signal; a message box waits on the second
// alone, so that the timers' wakes do not stir it.
int g_wake_fd = -1;
int g_signal_fd = -1;

void write_counter(int fd) {
    const uint64_t one = 1;
    if (fd >= 0 && ::write(fd, &one, sizeof one) < 0) {
        // Full: a wake is pending anyway.
    }
}

void take_counter(int fd) {
    uint64_t count = 0;
    if (::read(fd, &count, sizeof count) < 0) {
        // Taken by another wait meanwhile.
    }
}

void on_close_signal(int) {
    const int interrupted_errno = errno;  // the interrupted code may be about to read it
    g_close_signal = 1;
    write_counter(g_signal_fd);  // write() is safe in a signal handler
    errno = interrupted_errno;
}

// Gives signal `number` to `handler` unless the program's starter set it
// to anything but its default.
void handle_if_default(int number, void (*handler)(int)) {
    struct sigaction old {};
    if (sigaction(number, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
}

// An interrupt, a termination request and a closed terminal end the program
// by a close request, and end a wait for events at once (SDL's own handlers
// would only mark a quit for its next look at its queue). Each is left alone
// when it is ignored (nohup) or taken.
void catch_close_signals() {
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) handle_if_default(number, on_close_signal);
}

// A write to a window server that has just ended fails instead of ending
// the program silently before its close path has saved what it saves. Left
// alone when the program's starter chose otherwise.
void ignore_broken_pipes() { handle_if_default(SIGPIPE, SIG_IGN); }

// True for the GL renderers whose OpenGL is a rasteriser on the CPU. The
// renderer's context is current right after it is made.
bool renders_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER)) : nullptr;
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                    std::strstr(name, "Software Rasterizer"));
}

}  // namespace

SdlHost::SdlHost() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "1");
    // A closed last window reports its own close; SDL_QUIT would repeat it.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Full screen is a desktop-sized window, no video mode to give back:
    // losing the focus leaves it where it is (programs pause themselves).
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The host takes SIGINT and SIGTERM itself, so that they end a wait.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    register_sdl_quit();
    if (g_wake_fd < 0) g_wake_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (g_signal_fd < 0) g_signal_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    counter_frequency_ = SDL_GetPerformanceFrequency();
    counter_start_ = SDL_GetPerformanceCounter();
}

SdlHost::~SdlHost() {
    close_audio();
    for (int i = 0; i < kMaxWindows; ++i) destroy_window(i + 1);
}

// ---------------------------------------------------------------- windows

SdlHost::Window* SdlHost::find(WindowId id) {
    if (id < 1 || id > kMaxWindows || !windows_[id - 1].window) return nullptr;
    // After SDL_Quit (at exit) the windows are gone already; after the
    // display's loss they must not be touched.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || x11_connection_lost()) return nullptr;
    return &windows_[id - 1];
}

WindowId SdlHost::id_from_sdl(uint32_t sdl_id) const {
    for (int i = 0; i < kMaxWindows; ++i)
        if (windows_[i].window && windows_[i].sdl_id == sdl_id) return i + 1;
    return 0;
}

// The window a quit request closes: the program's main window while it
// lives. Without one, the first framed window on the screen (a dialog made
// before it may wait hidden), else the first framed one, else any; never a
// message box.
WindowId SdlHost::main_window() const {
    for (int i = 0; i < kMaxWindows; ++i)
        if (windows_[i].window && windows_[i].main) return i + 1;
    WindowId framed = 0, any = 0;
    for (int i = 0; i < kMaxWindows; ++i) {
        if (!windows_[i].window || i + 1 == box_window_) continue;
        const Uint32 flags = SDL_GetWindowFlags(windows_[i].window);
        if (!(flags & SDL_WINDOW_BORDERLESS)) {
            if (flags & SDL_WINDOW_SHOWN) return i + 1;
            if (!framed) framed = i + 1;
        }
        if (!any) any = i + 1;
    }
    return framed ? framed : any;
}

bool SdlHost::start_video() {
    if (!video_tried_) {
        video_tried_ = true;
        video_thread_ = std::this_thread::get_id();
        video_ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        // Without a display SDL falls back to a driver that shows nothing;
        // a player would get an invisible game, so that is no display
        // unless SDL_VIDEODRIVER asked for it by name.
        const char* driver = video_ok_ ? SDL_GetCurrentVideoDriver() : nullptr;
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
            !std::getenv("SDL_VIDEODRIVER")) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_SetError("no display to show windows on");
            video_ok_ = false;
        }
        if (video_ok_)
            SDL_StartTextInput();
        else
            std::fprintf(stderr, "No display: %s\n", SDL_GetError());
    }
    return video_ok_;
}

bool SdlHost::display_usable() { return start_video() && !x11_connection_lost(); }

void SdlHost::start_input() {
    if (input_started_) return;
    input_started_ = true;
    // Joysticks bring the event queue with them; without them, keep events.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) SDL_InitSubSystem(SDL_INIT_EVENTS);
    catch_close_signals();
    ignore_broken_pipes();
}

// Accelerated unless OpenGL is a software rasteriser: then SDL's software
// renderer into a shared-memory image costs a fraction of its time. Where
// the display shows beforehand that OpenGL can only be a rasteriser, none
// is loaded at all: its library and threads would stay in the process. A
// renderer asked for by SDL_RENDER_DRIVER is taken as it comes.
SDL_Renderer* SdlHost::create_renderer(SDL_Window* window) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && *asked) {
        if (SDL_strcasecmp(asked, "software") == 0) use_software_renderer();
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0)) return renderer;
    } else if (!software_renderer_ && !x11_gl_may_be_accelerated(window)) {
        use_software_renderer();
    }
    if (!software_renderer_) {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (renderer && !renders_in_software(renderer)) return renderer;
        if (renderer) {
            SDL_DestroyRenderer(renderer);
            use_software_renderer();
        }
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

void SdlHost::use_software_renderer() {
    software_renderer_ = true;
    // Otherwise SDL backs the window's image with a GL texture again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

WindowId SdlHost::create_window(const WindowDesc& desc) {
    if (desc.width < 1 || desc.height < 1 || desc.width > kMaxFrameSide || desc.height > kMaxFrameSide) return 0;
    if (!start_video()) return 0;
    start_input();
    int slot = 0;
    while (slot < kMaxWindows && windows_[slot].window) ++slot;
    if (slot == kMaxWindows) return 0;

    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          desc.width, desc.height, flags);
    if (!window) {
        std::fprintf(stderr, "Cannot create a window: %s\n", SDL_GetError());
        return 0;
    }
    SDL_Renderer* renderer = create_renderer(window);
    if (!renderer) {
        std::fprintf(stderr, "Cannot draw into a window: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        return 0;
    }
    Window& w = windows_[slot];
    w = Window{};
    w.window = window;
    w.renderer = renderer;
    SDL_RendererInfo info;
    w.keeps_drawing = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    w.sdl_id = SDL_GetWindowID(window);
    w.fullscreen = desc.fullscreen;
    w.main = desc.main;
    SDL_GetWindowPosition(window, &w.windowed_x, &w.windowed_y);
    w.windowed_w = desc.width;
    w.windowed_h = desc.height;
    x11_watch_window(window);
    x11_keep_client_in_place(window);
    const WindowId id = slot + 1;
    set_logical_size(id, desc.width, desc.height);
    if (desc.min_width > 0 || desc.min_height > 0)
        SDL_SetWindowMinimumSize(window, std::max(desc.min_width, 1), std::max(desc.min_height, 1));
    return id;
}

void SdlHost::destroy_window(WindowId id) {
    if (id < 1 || id > kMaxWindows) return;
    Window& w = windows_[id - 1];
    if (w.window && SDL_WasInit(SDL_INIT_VIDEO) && !x11_connection_lost()) {
        if (w.texture) SDL_DestroyTexture(w.texture);
        SDL_DestroyRenderer(w.renderer);
        x11_forget_window(w.window);
        SDL_DestroyWindow(w.window);
    }
    w = Window{};
}

void SdlHost::show_window(WindowId id, bool visible) {
    if (Window* w = find(id)) {
        w->stale = true;
        if (visible)
            SDL_ShowWindow(w->window);
        else
            SDL_HideWindow(w->window);
    }
}

void SdlHost::set_window_title(WindowId id, const std::string& title) {
    if (Window* w = find(id)) SDL_SetWindowTitle(w->window, title.c_str());
}

void SdlHost::set_logical_size(WindowId id, int width, int height) {
    Window* w = find(id);
    if (!w || width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide) return;
    w->logical_width = width;
    w->logical_height = height;
    w->stale = true;
    SDL_RenderSetLogicalSize(w->renderer, width, height);
}

void SdlHost::set_window_size(WindowId id, int width, int height) {
    if (Window* w = find(id)) SDL_SetWindowSize(w->window, std::max(width, 1), std::max(height, 1));
}

// SDL would place a frame of a size it may not know yet (before the window
// is first shown, or just out of full screen), putting the client area off
// by the frame; on X11 the client area itself is moved.
void SdlHost::set_window_position(WindowId id, int x, int y) {
    Window* w = find(id);
    if (w && !x11_move_window(w->window, x, y)) SDL_SetWindowPosition(w->window, x, y);
}

void SdlHost::set_resizable(WindowId id, bool resizable, int min_width, int min_height) {
    Window* w = find(id);
    if (!w) return;
    SDL_SetWindowResizable(w->window, resizable ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowMinimumSize(w->window, std::max(min_width, 1), std::max(min_height, 1));
}

// Going full screen waits for the window's next picture, and the switch
// and that picture come together: until then the window keeps showing its
// old picture whole, where the screen would otherwise show it torn, or
// stretched over the screen, for as long as the program takes to draw.
void SdlHost::set_fullscreen(WindowId id, bool fullscreen) {
    Window* w = find(id);
    if (!w) return;
    w->fullscreen_pending = fullscreen && !w->fullscreen;
    if (!w->fullscreen_pending) switch_fullscreen(*w, fullscreen);
}

// Switches at once; into full screen, waits (briefly) until the window
// covers its display, so that the picture drawn next is drawn at that size.
void SdlHost::switch_fullscreen(Window& w, bool fullscreen) {
    if (fullscreen && !w.fullscreen) {
        SDL_GetWindowPosition(w.window, &w.windowed_x, &w.windowed_y);
        SDL_GetWindowSize(w.window, &w.windowed_w, &w.windowed_h);
    }
    SDL_SetWindowFullscreen(w.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (fullscreen != w.fullscreen)
        x11_place_without_window_manager(w.window, fullscreen, w.windowed_x, w.windowed_y, w.windowed_w,
                                         w.windowed_h);
    SDL_Rect bounds{};
    if (fullscreen && !w.fullscreen && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w.window), &bounds) == 0) {
        const uint64_t deadline = ticks_us() + kFullscreenSettleUs;
        int width = 0, height = 0;
        for (;;) {
            SDL_PumpEvents();  // the window's new size; its events stay queued
            SDL_GetWindowSize(w.window, &width, &height);
            if ((width >= bounds.w && height >= bounds.h) || ticks_us() >= deadline) break;
            sleep_us(1000);
        }
    }
    w.fullscreen = fullscreen;
    w.stale = true;
}

void SdlHost::raise_window(WindowId id) {
    if (Window* w = find(id)) SDL_RaiseWindow(w->window);
}

void SdlHost::set_topmost(WindowId id, bool on) {
    if (Window* w = find(id)) SDL_SetWindowAlwaysOnTop(w->window, on ? SDL_TRUE : SDL_FALSE);
}

void SdlHost::desktop_size(int& width, int& height) {
    width = 0;
    height = 0;
    SDL_DisplayMode mode;
    if (display_usable() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        width = mode.w;
        height = mode.h;
    }
}

// ---------------------------------------------------------------- frames

bool SdlHost::ensure_texture(Window& w, const Frame& frame) {
    if (w.texture && w.texture_width == frame.width && w.texture_height == frame.height &&
        w.texture_format == frame.format)
        return true;
    if (w.texture) SDL_DestroyTexture(w.texture);
    w.texture = SDL_CreateTexture(w.renderer, sdl_format(frame.format), SDL_TEXTUREACCESS_STREAMING, frame.width,
                                  frame.height);
    w.texture_width = frame.width;
    w.texture_height = frame.height;
    w.texture_format = frame.format;
    w.shown_pixels.resize((size_t)frame.width * (size_t)bytes_per_pixel(frame.format) * (size_t)frame.height);
    w.kept = false;
    w.stale = true;
    return w.texture != nullptr;
}

// Takes the frame (of the texture's size and format) into the window's
// copy of what it shows; the rows that differed (all when no copy was kept
// or the palette changed).
RowSpan SdlHost::keep_frame(Window& w, const Frame& frame) {
    RowSpan changed;
    if (!w.kept) changed = RowSpan{0, frame.height};
    w.kept = true;
    if (frame.format == PixelFormat::Indexed8 && std::memcmp(w.shown_palette, frame.palette, sizeof w.shown_palette)) {
        std::memcpy(w.shown_palette, frame.palette, sizeof w.shown_palette);
        changed = RowSpan{0, frame.height};
    }
    const size_t row_bytes = (size_t)frame.width * (size_t)bytes_per_pixel(frame.format);
    const uint8_t* src = static_cast<const uint8_t*>(frame.pixels);
    uint8_t* row = w.shown_pixels.data();
    for (int y = 0; y < frame.height; ++y, src += frame.pitch, row += row_bytes) {
        if (std::memcmp(row, src, row_bytes) == 0) continue;
        std::memcpy(row, src, row_bytes);
        changed = changed.with(RowSpan{y, y + 1});
    }
    return changed;
}

// Puts `rows` of the frame into the window's texture: 8-bit frames through
// their palette, the others as they are, which is what their textures hold.
bool SdlHost::upload(Window& w, const Frame& frame, RowSpan rows) {
    void* locked = nullptr;
    int locked_pitch = 0;
    const SDL_Rect part{0, rows.top, frame.width, rows.bottom - rows.top};
    if (SDL_LockTexture(w.texture, &part, &locked, &locked_pitch) != 0) return false;
    Frame band = frame;
    band.pixels = static_cast<const uint8_t*>(frame.pixels) + (ptrdiff_t)rows.top * frame.pitch;
    band.height = part.h;
    if (frame.format == PixelFormat::Indexed8) {
        convert_frame_to_xrgb(band, locked, (size_t)locked_pitch);
    } else {
        const uint8_t* src = static_cast<const uint8_t*>(band.pixels);
        uint8_t* dst = static_cast<uint8_t*>(locked);
        const size_t row_bytes = (size_t)frame.width * (size_t)bytes_per_pixel(frame.format);
        for (int y = 0; y < band.height; ++y)
            std::memcpy(dst + (size_t)y * (size_t)locked_pitch, src + (size_t)y * (size_t)frame.pitch, row_bytes);
    }
    SDL_UnlockTexture(w.texture);
    return true;
}

// The whole texture, on black letterbox bars where it leaves any.
void SdlHost::draw_texture(Window& w) {
    SDL_Rect viewport{};
    SDL_RenderGetViewport(w.renderer, &viewport);
    float scale_x = 0, scale_y = 0;
    SDL_RenderGetScale(w.renderer, &scale_x, &scale_y);
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(w.renderer, &out_w, &out_h);
    const bool covers = viewport.x == 0 && viewport.y == 0 && std::lround(viewport.w * scale_x) >= out_w &&
                        std::lround(viewport.h * scale_y) >= out_h;
    if (!covers) {
        SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
        SDL_RenderClear(w.renderer);
    }
    SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
}

// Draws `rows` of the texture where they show; all of it, on black, unless
// the window's image keeps the rest and shows the texture pixel for pixel.
void SdlHost::draw_rows(Window& w, RowSpan rows) {
    float scale_x = 0, scale_y = 0;
    SDL_RenderGetScale(w.renderer, &scale_x, &scale_y);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(w.renderer, &viewport);
    const bool in_place = w.keeps_drawing && scale_x == 1.0f && scale_y == 1.0f && viewport.x == 0 &&
                          viewport.y == 0 && viewport.w == w.texture_width && viewport.h == w.texture_height;
    if (!in_place || (rows.top == 0 && rows.bottom == w.texture_height)) {
        draw_texture(w);
        return;
    }
    const SDL_Rect part{0, rows.top, w.texture_width, rows.bottom - rows.top};
    SDL_RenderCopy(w.renderer, w.texture, &part, &part);
}

void SdlHost::present(WindowId id, const Frame& frame) {
    Window* w = find(id);
    if (!w || !frame_is_valid(frame)) return;
    if (w->fullscreen_pending) {
        w->fullscreen_pending = false;
        switch_fullscreen(*w, true);
    }
    if (!ensure_texture(*w, frame)) return;
    RowSpan rows;
    if (frame.changes_known) {
        if (!frame.unchanged)
            rows = RowSpan{std::clamp(frame.changed.top, 0, frame.height), std::clamp(frame.changed.bottom, 0, frame.height)};
        w->kept = false;  // a caller that does not know compares afresh
    } else {
        rows = keep_frame(*w, frame);
    }
    if (w->stale) rows = RowSpan{0, frame.height};
    if (rows.empty()) return;
    w->stale = !upload(*w, frame, rows);
    if (w->stale) return;
    draw_rows(*w, rows);
    SDL_RenderPresent(w->renderer);
}

bool SdlHost::read_back(WindowId id, std::vector<uint32_t>& pixels, int& width, int& height) {
    Window* w = find(id);
    if (!w || !w->texture) return false;
    draw_texture(*w);
    // With a logical size set, SDL reads the letterboxed picture (the
    // viewport) at output resolution into the top-left of the buffer; each
    // logical pixel is then sampled at its centre.
    int out_w = 0, out_h = 0;
    if (SDL_GetRendererOutputSize(w->renderer, &out_w, &out_h) != 0 || out_w < 1 || out_h < 1) return false;
    read_scratch_.assign((size_t)out_w * (size_t)out_h, 0);
    if (SDL_RenderReadPixels(w->renderer, nullptr, SDL_PIXELFORMAT_RGB888, read_scratch_.data(), out_w * 4) != 0)
        return false;
    float scale_x = 1, scale_y = 1;
    SDL_RenderGetScale(w->renderer, &scale_x, &scale_y);
    width = w->logical_width;
    height = w->logical_height;
    pixels.resize((size_t)width * (size_t)height);
    for (int y = 0; y < height; ++y) {
        const int sy = std::min((int)((y + 0.5f) * scale_y), out_h - 1);
        for (int x = 0; x < width; ++x) {
            const int sx = std::min((int)((x + 0.5f) * scale_x), out_w - 1);
            pixels[(size_t)y * width + x] = read_scratch_[(size_t)sy * out_w + sx] & 0x00FFFFFFu;
        }
    }
    return true;
}

// ---------------------------------------------------------------- events

void SdlHost::push(const Event& event) {
    if (pending_count_ == kPendingEvents) return;
    pending_[(pending_head_ + pending_count_) % kPendingEvents] = event;
    ++pending_count_;
}

// Closes the main window, as the window manager's close button would.
void SdlHost::push_close() {
    Event out;
    out.type = EventType::Close;
    out.window = main_window();
    push(out);
}

// SDL's next event, unless the display is lost. What the connection has
// is read first, so that an end of the connection is found here rather than
// inside SDL, which would go on using the dead connection (as it may still
// when the end comes just between the two).
bool SdlHost::next_sdl_event(SDL_Event& e) {
    x11_events_queued();
    return !x11_connection_lost() && SDL_PollEvent(&e);
}

bool SdlHost::poll_event(Event& event) {
    start_input();
    if (g_close_signal.exchange(0)) {
        ending_ = true;
        push_close();
    }
    // Polling SDL would read from a lost display: only its close is left.
    SDL_Event e;
    while (pending_count_ == 0 && next_sdl_event(e)) translate(e);
    if (x11_connection_lost() && !loss_reported_) {
        push_close();
        loss_reported_ = true;
    }
    if (pending_count_ == 0) return false;
    event = pending_[pending_head_];
    pending_head_ = (pending_head_ + 1) % kPendingEvents;
    --pending_count_;
    return true;
}

void SdlHost::translate(const SDL_Event& e) {
    Event out;
    switch (e.type) {
    case SDL_QUIT: push_close(); return;
    case SDL_WINDOWEVENT:
        out.window = id_from_sdl(e.window.windowID);
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = EventType::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.type = EventType::FocusLost; break;
        case SDL_WINDOWEVENT_MINIMIZED: out.type = EventType::Minimized; break;
        case SDL_WINDOWEVENT_RESTORED: out.type = EventType::Restored; break;
        case SDL_WINDOWEVENT_MAXIMIZED: out.type = EventType::Maximized; break;
        case SDL_WINDOWEVENT_EXPOSED: out.type = EventType::Exposed; break;
        case SDL_WINDOWEVENT_CLOSE: out.type = EventType::Close; break;
        // SIZE_CHANGED comes for every change, RESIZED only for some.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.type = EventType::Resized;
            out.size.w = e.window.data1;
            out.size.h = e.window.data2;
            break;
        case SDL_WINDOWEVENT_MOVED:
            out.type = EventType::Moved;
            out.size.x = e.window.data1;
            out.size.y = e.window.data2;
            break;
        default: return;
        }
        // The window no longer shows its last frame: the next present draws.
        if (out.type == EventType::Exposed || out.type == EventType::Resized || out.type == EventType::Restored ||
            out.type == EventType::Maximized)
            mark_stale(out.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const KeyEntry* key = key_by_hid(e.key.keysym.scancode);
        if (!key) return;
        out.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        out.window = id_from_sdl(e.key.windowID);
        out.key.vk = key->vk;
        // Letter virtual keys follow the keyboard layout, as they do on the
        // original system (the key labelled Z is 'Z' on any layout); scan
        // codes stay positional.
        const SDL_Keycode sym = e.key.keysym.sym;
        if (sym >= SDLK_a && sym <= SDLK_z) out.key.vk = (uint8_t)('A' + (sym - SDLK_a));
        out.key.scan = key->scan;
        out.key.repeat = e.key.repeat != 0;
        out.key.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        break;
    }
    case SDL_TEXTINPUT: {
        out.type = EventType::Text;
        out.window = id_from_sdl(e.text.windowID);
        const unsigned char* s = reinterpret_cast<const unsigned char*>(e.text.text);
        while (*s) {
            out.ch = next_code_point(s);
            if (is_latin1_printable(out.ch)) push(out);
        }
        return;
    }
    case SDL_MOUSEMOTION:
        // The renderer has already turned the coordinates into logical ones.
        out.type = EventType::MouseMotion;
        out.window = id_from_sdl(e.motion.windowID);
        out.mouse.x = e.motion.x;
        out.mouse.y = e.motion.y;
        out.mouse.dx = e.motion.xrel;
        out.mouse.dy = e.motion.yrel;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
        out.window = id_from_sdl(e.button.windowID);
        out.mouse.x = e.button.x;
        out.mouse.y = e.button.y;
        out.mouse.button = e.button.button;
        break;
    case SDL_MOUSEWHEEL:
        out.type = EventType::MouseWheel;
        out.window = id_from_sdl(e.wheel.windowID);
        out.mouse.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        break;
    case SDL_JOYAXISMOTION:
        out.type = EventType::JoyAxis;
        out.joy = {e.jaxis.which, e.jaxis.axis, e.jaxis.value};
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        out.type = EventType::JoyButton;
        out.joy = {e.jbutton.which, e.jbutton.button, e.jbutton.state == SDL_PRESSED ? 1 : 0};
        break;
    case SDL_JOYHATMOTION:  // SDL's hat bits are HatBits
        out.type = EventType::JoyHat;
        out.joy = {e.jhat.which, e.jhat.hat, e.jhat.value};
        break;
    case SDL_JOYDEVICEADDED: {
        // `which` is a device index here; from now on the instance id names it.
        SDL_Joystick* joystick = SDL_JoystickOpen(e.jdevice.which);
        if (!joystick) return;
        out.type = EventType::JoyAdded;
        out.joy.device = SDL_JoystickInstanceID(joystick);
        break;
    }
    case SDL_JOYDEVICEREMOVED:
        if (SDL_Joystick* joystick = SDL_JoystickFromInstanceID(e.jdevice.which)) SDL_JoystickClose(joystick);
        out.type = EventType::JoyRemoved;
        out.joy.device = e.jdevice.which;
        break;
    case SDL_RENDER_TARGETS_RESET:
        for (WindowId id = 1; id <= kMaxWindows; ++id) mark_stale(id);
        return;
    case SDL_RENDER_DEVICE_RESET:
        // Textures died with the device; the next present makes new ones.
        for (Window& w : windows_) {
            if (w.texture) SDL_DestroyTexture(w.texture);
            w.texture = nullptr;
        }
        return;
    default: return;
    }
    push(out);
}

void SdlHost::mark_stale(WindowId id) {
    if (id >= 1 && id <= kMaxWindows) windows_[id - 1].stale = true;
}

void SdlHost::set_relative_mouse(bool on) {
    if (display_usable()) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void SdlHost::show_cursor(bool on) {
    if (display_usable()) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

// ---------------------------------------------------------------- time

uint32_t SdlHost::ticks_ms() { return (uint32_t)SDL_GetTicks64(); }

uint64_t SdlHost::ticks_us() {
    const uint64_t d = SDL_GetPerformanceCounter() - counter_start_;
    // Split so that d * 1e6 cannot overflow on nanosecond counters.
    return d / counter_frequency_ * 1000000u + d % counter_frequency_ * 1000000u / counter_frequency_;
}

void SdlHost::sleep_us(uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); }

// With joysticks, which SDL reads only when pumped, the host polls.
void SdlHost::wait_event(uint64_t timeout_us) {
    start_input();
    if (pending_count_ > 0 || g_close_signal || (x11_connection_lost() && !loss_reported_)) return;
    if (SDL_NumJoysticks() > 0) {
        sleep_us(std::min<uint64_t>(timeout_us, kPollStepUs));
        return;
    }
    sleep_on_display(timeout_us, true);
}

// Sleeps on the display connection, the close signals' counter and, when
// `woken`, the wake-up counter; what SDL or the connection already holds
// (read off the socket by an earlier call, or by OpenGL drivers through
// xcb) counts as pending. Off X11 the host polls.
void SdlHost::sleep_on_display(uint64_t timeout_us, bool woken) {
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || x11_events_queued()) return;
    // Looking at the connection may have found it lost: no waiting on it then.
    const int display_fd = x11_connection_fd();
    if (display_fd < 0 || g_wake_fd < 0 || g_signal_fd < 0) {
        sleep_us(std::min<uint64_t>(timeout_us, kPollStepUs));
        return;
    }
    pollfd fds[3] = {{display_fd, POLLIN, 0}, {g_signal_fd, POLLIN, 0}, {g_wake_fd, POLLIN, 0}};
    const int timeout_ms = (int)std::clamp<uint64_t>((timeout_us + 999) / 1000, 1, kLongestWaitMs);
    if (::poll(fds, woken ? 3 : 2, timeout_ms) <= 0) return;
    for (int i = 1; i < 3; ++i)
        if (fds[i].revents & POLLIN) take_counter(fds[i].fd);
}

void SdlHost::wake() { write_counter(g_wake_fd); }

// ---------------------------------------------------------------- audio

void SdlHost::device_callback(void* self, uint8_t* stream, int len) {
    SdlHost* host = static_cast<SdlHost*>(self);
    host->audio_cb_(reinterpret_cast<int16_t*>(stream), len / (int)(sizeof(int16_t) * kAudioChannels),
                    host->audio_user_);
}

AudioOpen SdlHost::open_audio(AudioCallback cb, void* user) {
    close_audio();
    if (!cb) return AudioOpen::Failed;
    audio_cb_ = cb;
    audio_user_ = user;
    if (SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = kAudioRate;
        want.format = AUDIO_S16SYS;
        want.channels = kAudioChannels;
        want.samples = kDeviceBufferFrames;
        want.callback = device_callback;
        want.userdata = this;
        // No changes allowed: SDL converts to whatever the hardware plays.
        audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (audio_device_) {
            SDL_PauseAudioDevice(audio_device_, 0);
            return AudioOpen::Device;
        }
    }
    std::fprintf(stderr, "No sound device (%s); sound is computed but not played.\n", SDL_GetError());
    // Without a device SDL's sound drivers would only go on looking for one.
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    silent_stop_ = false;
    silent_thread_ = SDL_CreateThread(
        [](void* self) {
            static_cast<SdlHost*>(self)->silent_loop();
            return 0;
        },
        "silent audio", this);
    if (!silent_thread_) {
        audio_cb_ = nullptr;
        return AudioOpen::Failed;
    }
    return AudioOpen::Silent;
}

// Pulls the callback at the rate a device would, a buffer of the size the
// device is opened with at a time, against absolute deadlines so the pace
// does not drift; the samples are thrown away.
void SdlHost::silent_loop() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kPeriod = std::chrono::microseconds(int64_t{kDeviceBufferFrames} * 1000000 / kAudioRate);
    constexpr int64_t kMaxBurstFrames = kAudioRate / 4;  // after a stall, skip like an underrun
    const Clock::time_point start = Clock::now();
    Clock::time_point deadline = start;
    int64_t frames_done = 0;
    std::unique_lock<std::mutex> lock(silent_lock_);
    for (;;) {
        deadline += kPeriod;
        if (silent_wake_.wait_until(lock, deadline, [this] { return silent_stop_; })) return;
        const Clock::time_point now = Clock::now();
        if (now - deadline > 10 * kPeriod) deadline = now;
        const int64_t elapsed_us = std::chrono::duration_cast<std::chrono::microseconds>(now - start).count();
        const int64_t due = elapsed_us * kAudioRate / 1000000;
        int64_t owed = std::min(due - frames_done, kMaxBurstFrames);
        frames_done = due;
        lock.unlock();
        while (owed > 0) {
            const int n = (int)std::min<int64_t>(owed, kDeviceBufferFrames);
            audio_cb_(silent_scratch_.data(), n, audio_user_);
            owed -= n;
        }
        lock.lock();
    }
}

void SdlHost::close_audio() {
    if (audio_device_) {
        // Closing waits for SDL's audio thread, so the callback is done.
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_CloseAudioDevice(audio_device_);
        audio_device_ = 0;
    }
    if (silent_thread_) {
        {
            std::lock_guard<std::mutex> lock(silent_lock_);
            silent_stop_ = true;
        }
        silent_wake_.notify_all();
        SDL_WaitThread(silent_thread_, nullptr);
        silent_thread_ = nullptr;
    }
    audio_cb_ = nullptr;
    audio_user_ = nullptr;
}

// ---------------------------------------------------------------- boxes

// A message box while it is up.
struct SdlHost::BoxRun {
    WindowId id = 0;
    WindowId owner = 0;             // the main window, when the box stands over it
    bool owner_had_focus = false;   // then given the focus back
    box_panel::Layout layout;
    std::vector<uint32_t> picture;  // what the box shows, layout.width x layout.height
    bool pressed = false;           // the left button went down on OK and is held
    bool on_button = false;         // the pointer is over OK
    bool ended = false;             // answered, or the main window closed
};

void SdlHost::message_box(const std::string& title, const std::string& text, BoxIcon icon) {
    BoxRun box;
    box.layout = box_panel::lay_out(text, icon, title);
    const bool shows = display_usable() && std::this_thread::get_id() == video_thread_ && !ending_ &&
                       !g_close_signal && open_box(box, title);
    if (shows) {
        const SDL_bool relative = SDL_GetRelativeMouseMode();
        const int cursor = SDL_ShowCursor(SDL_QUERY);
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
        run_box(box);
        close_box(box);
        if (!x11_connection_lost()) {
            SDL_ShowCursor(cursor);
            SDL_SetRelativeMouseMode(relative);
        }
    }
    // What the player may not have read is kept on stderr.
    if (!box.ended) std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

// Makes the box's window and shows it, over the main window where that
// shows, and above every other window.
bool SdlHost::open_box(BoxRun& box, const std::string& title) {
    const WindowId owner = main_window();
    WindowDesc desc;
    desc.title = title;
    desc.width = box.layout.width;
    desc.height = box.layout.height;
    box.id = create_window(desc);
    if (!box.id) return false;
    box_window_ = box.id;
    box.picture.assign((size_t)desc.width * (size_t)desc.height, 0);
    SDL_Window* window = windows_[box.id - 1].window;
    const Uint32 owner_flags = owner ? SDL_GetWindowFlags(windows_[owner - 1].window) : 0;
    if ((owner_flags & SDL_WINDOW_SHOWN) && !(owner_flags & SDL_WINDOW_MINIMIZED)) {
        box.owner = owner;
        box.owner_had_focus = (owner_flags & SDL_WINDOW_INPUT_FOCUS) != 0;
        SDL_SetWindowModalFor(window, windows_[owner - 1].window);
        place_box(box.id, owner);
    }
    SDL_SetWindowAlwaysOnTop(window, SDL_TRUE);
    x11_mark_as_dialog(window);
    show_window(box.id, true);
    SDL_RaiseWindow(window);
    x11_focus_window(window);
    draw_box(box);
    return true;
}

// Centres the box over the owner's client area, inside the usable part of
// the owner's display.
void SdlHost::place_box(WindowId box, WindowId owner) {
    SDL_Window* over = windows_[owner - 1].window;
    const int width = windows_[box - 1].logical_width, height = windows_[box - 1].logical_height;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(over, &x, &y);
    SDL_GetWindowSize(over, &w, &h);
    x += (w - width) / 2;
    y += (h - height) / 2;
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(over), &area) == 0) {
        x = std::clamp(x, area.x, std::max(area.x, area.x + area.w - width));
        y = std::clamp(y, area.y, std::max(area.y, area.y + area.h - height));
    }
    set_window_position(box, x, y);
}

// Takes events until the box ends, sleeping while there are none: the
// timers' wakes do not end that sleep, a close signal does.
void SdlHost::run_box(BoxRun& box) {
    SDL_Event e;
    while (!box.ended && !g_close_signal && !x11_connection_lost()) {
        if (next_sdl_event(e))
            box_event(box, e);
        else if (!x11_connection_lost())
            sleep_on_display(kLongestWaitMs * 1000, false);
    }
}

void SdlHost::box_event(BoxRun& box, const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        // Nothing draws to a window while the box waits: one hidden may be
        // one destroyed, which a request on it finds.
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN) x11_check_window(SDL_GetWindowFromID(e.window.windowID));
        if (id_from_sdl(e.window.windowID) != box.id) break;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) box.ended = true;
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) box_pointer(box, -1, -1);
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            mark_stale(box.id);
            draw_box(box);
        }
        return;
    case SDL_KEYDOWN: {
        const SDL_Scancode key = e.key.keysym.scancode;
        if (id_from_sdl(e.key.windowID) == box.id && !e.key.repeat &&
            (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER || key == SDL_SCANCODE_SPACE ||
             key == SDL_SCANCODE_ESCAPE))
            box.ended = true;
        return;
    }
    case SDL_MOUSEMOTION:
        if (id_from_sdl(e.motion.windowID) == box.id) box_pointer(box, e.motion.x, e.motion.y);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (id_from_sdl(e.button.windowID) != box.id) {
            // A click on another of the program's windows: the box first.
            if (e.type == SDL_MOUSEBUTTONDOWN) SDL_RaiseWindow(windows_[box.id - 1].window);
            return;
        }
        if (e.button.button != SDL_BUTTON_LEFT) return;
        box_pointer(box, e.button.x, e.button.y);
        box.ended = e.type == SDL_MOUSEBUTTONUP && box.pressed && box.on_button;
        box.pressed = e.type == SDL_MOUSEBUTTONDOWN && box.on_button;
        draw_box(box);
        return;
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEWHEEL: return;  // the program's windows take no input meanwhile
    default: break;
    }
    // The rest is the program's; the main window's close ends the box too.
    translate(e);
    const bool main_closed = e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
                             id_from_sdl(e.window.windowID) == main_window() && main_window() != 0;
    if (e.type == SDL_QUIT || main_closed) box.ended = true;
}

// The pointer at (x, y) of the box: a held button shows pressed only while
// the pointer is over it.
void SdlHost::box_pointer(BoxRun& box, int x, int y) {
    const bool on = box.layout.button.contains(x, y);
    if (on == box.on_button) return;
    box.on_button = on;
    if (box.pressed) draw_box(box);
}

void SdlHost::draw_box(BoxRun& box) {
    ui_canvas::Canvas canvas{box.picture.data(), box.layout.width, box.layout.height, box.layout.width};
    box_panel::draw(box.layout, canvas, box.pressed && box.on_button);
    present(box.id, xrgb32_frame(box.picture.data(), box.layout.width, box.layout.height));
}

void SdlHost::close_box(BoxRun& box) {
    destroy_window(box.id);
    box_window_ = 0;
    if (box.owner_had_focus && find(box.owner)) x11_focus_window(windows_[box.owner - 1].window);
}

// ---------------------------------------------------------------- services

bool SdlHost::has_service(Service service) {
    switch (service) {
    case Service::Video: return display_usable();
    case Service::Displays: return display_usable() && SDL_GetNumVideoDisplays() > 0;
    case Service::Events: start_input(); return SDL_WasInit(SDL_INIT_EVENTS) != 0;
    case Service::Joystick: start_input(); return SDL_WasInit(SDL_INIT_JOYSTICK) != 0;
    }
    return false;
}

std::string SdlHost::window_place() const {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return std::string(variable) + "=" + value;
    }
    return "local";
}

Host* make_sdl_host() { return new SdlHost(); }

}  // namespace host
