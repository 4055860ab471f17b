// The host for players: real windows, input, clock and sound through SDL2.
// SDL types are only named here, never included, so that code including
// this header needs no SDL headers.
//
// SDL subsystems start lazily: video with the first window, joysticks and
// events with the first window or poll, audio with open_audio. A program on
// a machine without a display therefore still runs far enough to report
// its own error.
//
// SIGINT, SIGTERM and SIGHUP (a closed terminal) close the main window (the
// one made as such, else the first framed window on the screen), and so
// does the loss of the display (the X server ends, our connection is
// killed, or another client destroys one of our windows): a program ends
// through its own close path, saving what it saves there. After that loss
// nothing touches the display again, and the SDL shutdown at exit is
// skipped, since it would wait for the dead server. A broken pipe to the
// dead server is ignored, so it cannot end the program before that close
// path has run.
//
// A message box is a window of this process (box_panel.h draws it),
// centred over the main window, or the screen while that is hidden, and
// kept above it; the pointer shows while it is up. Return, Enter, Space,
// Esc, a click on OK or the box's close answer it. It also ends, so that a
// box never holds up the program's end, on a close signal (whose close of
// the main window follows at the next poll; boxes after it do not wait),
// on the main window's close (kept for the program), and on the display's
// loss (a killed box window is one). Meanwhile keyboard and mouse input for
// the program's windows is dropped, a click on them brings the box back to
// the front, and their other events are kept for the program. Boxes show
// on the thread that started the video, which makes every window; a box
// asked for on another thread, or without a display, is a line on stderr.
//
// Where OpenGL is only a software rasteriser, windows draw with SDL's own
// software renderer into shared-memory images, which costs a fraction of the
// rasteriser's time (an X server without direct rendering tells so before
// any OpenGL is loaded); and a frame that has not changed since the last present
// to a window is neither uploaded nor drawn again.
#pragma once

#include "host.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Thread;
union SDL_Event;

namespace host {

class SdlHost : public Host {
public:
    SdlHost();
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    const char* name() const override { return "sdl"; }

    WindowId create_window(const WindowDesc& desc) override;
    void destroy_window(WindowId id) override;
    void show_window(WindowId id, bool visible) override;
    void set_window_title(WindowId id, const std::string& title) override;
    void set_logical_size(WindowId id, int width, int height) override;
    void set_window_size(WindowId id, int width, int height) override;
    void set_window_position(WindowId id, int x, int y) override;
    void set_resizable(WindowId id, bool resizable, int min_width, int min_height) override;
    void set_fullscreen(WindowId id, bool fullscreen) override;
    void raise_window(WindowId id) override;
    void set_topmost(WindowId id, bool on) override;
    void desktop_size(int& width, int& height) override;

    void present(WindowId id, const Frame& frame) override;
    // Draws the last presented frame again and reads it before the next
    // present: after RenderPresent the back buffer is undefined on
    // accelerated renderers, so reading it then would be unreliable.
    bool read_back(WindowId id, std::vector<uint32_t>& pixels, int& width, int& height) override;

    bool poll_event(Event& event) override;
    void set_relative_mouse(bool on) override;
    void show_cursor(bool on) override;

    uint32_t ticks_ms() override;
    uint64_t ticks_us() override;
    void sleep_us(uint64_t us) override;
    void wait_event(uint64_t timeout_us) override;
    void wake() override;
    bool virtual_clock() const override { return false; }

    AudioOpen open_audio(AudioCallback cb, void* user) override;
    void close_audio() override;

    void message_box(const std::string& title, const std::string& text, BoxIcon icon) override;

    bool has_service(Service service) override;
    // The X display, else the Wayland display, else "local" (a console).
    std::string window_place() const override;

private:
    static constexpr int kMaxWindows = 8;
    static constexpr int kPendingEvents = 64;  // > the characters of one text event
    static constexpr int kDeviceBufferFrames = 1024;  // a sound buffer, real device or silent pull
    static constexpr uint64_t kLongestWaitMs = 60000;  // a wait_event's timeout, at most
    static constexpr uint64_t kFullscreenSettleUs = 200000;  // the longest wait for a window to cover the screen

    struct Window {
        SDL_Window* window = nullptr;
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* texture = nullptr;  // streaming, remade when size or format changes
        int texture_width = 0;
        int texture_height = 0;
        PixelFormat texture_format = PixelFormat::Indexed8;
        int logical_width = 0;
        int logical_height = 0;
        uint32_t sdl_id = 0;
        // The last frame presented, rows packed, in the texture's size and
        // format, with its palette: an unchanged frame is not drawn again.
        std::vector<uint8_t> shown_pixels;
        Rgb shown_palette[256] = {};
        bool kept = false;  // shown_pixels and shown_palette hold the last frame
        // SDL's own software renderer: what is drawn stays in the window's
        // image from one present to the next, so changed rows alone are drawn.
        bool keeps_drawing = false;

        // The window no longer shows the last frame (exposed, resized, a new
        // texture...): the next present draws even an unchanged frame.
        bool stale = true;
        bool fullscreen = false;
        bool fullscreen_pending = false;  // asked for: switched at the next present
        bool main = false;                // made as the program's main window
        // Where leaving full screen puts the window back when no window
        // manager does.
        int windowed_x = 0, windowed_y = 0, windowed_w = 0, windowed_h = 0;
    };

    Window* find(WindowId id);
    WindowId id_from_sdl(uint32_t sdl_id) const;
    WindowId main_window() const;
    bool start_video();
    bool display_usable();
    void start_input();
    SDL_Renderer* create_renderer(SDL_Window* window);
    void use_software_renderer();
    bool ensure_texture(Window& w, const Frame& frame);
    static RowSpan keep_frame(Window& w, const Frame& frame);
    static bool upload(Window& w, const Frame& frame, RowSpan rows);
    void switch_fullscreen(Window& w, bool fullscreen);
    void draw_texture(Window& w);
    void draw_rows(Window& w, RowSpan rows);
    void translate(const SDL_Event& e);
    void mark_stale(WindowId id);
    void push(const Event& event);
    void push_close();
    bool next_sdl_event(SDL_Event& e);
    void sleep_on_display(uint64_t timeout_us, bool woken);

    struct BoxRun;  // a message box while it is up
    bool open_box(BoxRun& box, const std::string& title);
    void place_box(WindowId box, WindowId owner);
    void run_box(BoxRun& box);
    void box_event(BoxRun& box, const SDL_Event& e);
    void box_pointer(BoxRun& box, int x, int y);
    void draw_box(BoxRun& box);
    void close_box(BoxRun& box);

    static void device_callback(void* self, uint8_t* stream, int len);
    void silent_loop();

    Window windows_[kMaxWindows];
    std::vector<uint32_t> read_scratch_;  // read_back only

    Event pending_[kPendingEvents];
    int pending_head_ = 0;
    int pending_count_ = 0;

    bool video_tried_ = false;
    bool video_ok_ = false;
    bool input_started_ = false;
    bool software_renderer_ = false;  // set once GL turns out to be a software rasteriser
    bool loss_reported_ = false;      // the lost display's close went out
    std::thread::id video_thread_;    // the thread that started the video: windows are made on it
    WindowId box_window_ = 0;         // the message box's window while one is up
    bool ending_ = false;             // a close signal was taken: boxes no longer wait

    uint64_t counter_start_ = 0;
    uint64_t counter_frequency_ = 1;

    AudioCallback audio_cb_ = nullptr;
    void* audio_user_ = nullptr;
    uint32_t audio_device_ = 0;
    SDL_Thread* silent_thread_ = nullptr;  // the silent device, when no real one opens
    std::mutex silent_lock_;
    std::condition_variable silent_wake_;
    bool silent_stop_ = false;
    std::array<int16_t, kDeviceBufferFrames * kAudioChannels> silent_scratch_{};
};

}  // namespace host
