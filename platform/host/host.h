// The host: the only code that touches the real machine. Everything above it
// (messages, timers, sound buffers, the display adapters) is portable and
// talks to the machine through this one interface.
//
// Two implementations exist: the SDL2 host for players and the headless host
// for tests (virtual clock, scripted input, frames kept as hashes). The
// environment variable ARCADE_HOST=headless selects the headless one; see
// host_headless.h for its other variables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// ---------------------------------------------------------------- frames

enum class PixelFormat : uint8_t {
    Indexed8,  // one byte per pixel through a 256-entry palette
    Rgb565,    // 16 bits, little-endian words
    Rgb555,    // 16 bits, top bit unused
    Bgr24,     // three bytes per pixel in memory order B, G, R
    Xrgb32,    // 32-bit words 0x00RRGGBB
};

// One palette entry as shown: the 8-bit frame's colours.
struct Rgb {
    uint8_t r, g, b;
};

// A frame to show. The host does not keep the pointers past present().
// Rows top to bottom - 1 of a picture; empty when top >= bottom.
struct RowSpan {
    int top = 0, bottom = 0;

    bool empty() const { return top >= bottom; }
    // The span covering both.
    RowSpan with(const RowSpan& other) const {
        if (empty()) return other;
        if (other.empty()) return *this;
        return RowSpan{top < other.top ? top : other.top, bottom > other.bottom ? bottom : other.bottom};
    }
};
constexpr RowSpan kEveryRow{0, 1 << 30};

struct Frame {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Indexed8;
    const void* pixels = nullptr;
    int pitch = 0;                   // bytes per row
    const Rgb* palette = nullptr;    // 256 entries, Indexed8 only
    // The caller knows whether the frame is the one it presented to this
    // window last, and `unchanged` says which: the host need not compare
    // it, only draw it when it changed or the window no longer shows it.
    bool changes_known = false;
    bool unchanged = false;
    // Known changes: the rows outside `changed` are those presented last.
    RowSpan changed = kEveryRow;
};

// A frame of 0x00RRGGBB pixels whose rows follow one another.
inline Frame xrgb32_frame(const uint32_t* pixels, int width, int height) {
    Frame f;
    f.width = width;
    f.height = height;
    f.format = PixelFormat::Xrgb32;
    f.pixels = pixels;
    f.pitch = width * 4;
    return f;
}

// ---------------------------------------------------------------- windows

using WindowId = int;  // 0 is "no window"

struct WindowDesc {
    std::string title;
    int width = 640;                 // client (logical frame) size
    int height = 480;
    bool resizable = false;
    int min_width = 0;               // 0: no minimum
    int min_height = 0;
    bool fullscreen = false;         // desktop-sized, frame letterboxed
    bool borderless = false;         // splash windows
    // The program's main window: a close from a signal or a lost display
    // goes to it, whatever the state of the others.
    bool main = false;
};

// ---------------------------------------------------------------- events

enum class EventType : uint8_t {
    None,
    KeyDown,        // key: vk, scan, extended, repeat
    KeyUp,
    Text,           // text: one printable character (32..126 or Latin-1)
    MouseMotion,    // mouse: x, y (logical frame pixels), dx, dy (relative)
    MouseDown,      // mouse: button, x, y
    MouseUp,
    MouseWheel,     // mouse: wheel (+1 per notch away from the user)
    FocusGained,
    FocusLost,
    Minimized,
    Restored,
    Maximized,
    Exposed,
    Resized,        // size: w, h (client)
    Moved,          // size: x, y (outer position)
    Close,          // the user asked to close the window
    JoyAxis,        // joy: device, index, value (-32768..32767)
    JoyButton,      // joy: device, index, value (1 down, 0 up)
    JoyHat,         // joy: device, index, value (HatUp | HatRight | ...)
    JoyAdded,       // joy: device
    JoyRemoved,     // joy: device
};

enum MouseButton : uint8_t { ButtonLeft = 1, ButtonMiddle = 2, ButtonRight = 3, ButtonX1 = 4, ButtonX2 = 5 };
enum HatBits : uint8_t { HatCentered = 0, HatUp = 1, HatRight = 2, HatDown = 4, HatLeft = 8 };

struct KeyInfo {
    uint8_t vk;        // Windows virtual-key code (0: none)
    uint8_t scan;      // DirectInput scan code, 0x80 set for extended keys
    bool repeat;       // auto-repeat of a held key
    bool alt;          // an Alt key is held
};

struct MouseInfo {
    int x, y;          // position in logical frame pixels
    int dx, dy;        // relative motion
    uint8_t button;    // MouseButton for MouseDown/MouseUp
    int wheel;
};

struct SizeInfo {
    int x, y, w, h;
};

struct JoyInfo {
    int device;
    int index;
    int value;
};

struct Event {
    EventType type = EventType::None;
    WindowId window = 0;
    KeyInfo key{};
    uint32_t ch = 0;   // Text
    MouseInfo mouse{};
    SizeInfo size{};
    JoyInfo joy{};
};

// ---------------------------------------------------------------- audio

// Fills `frames` stereo frames of signed 16-bit samples (left first) at
// 44100 Hz. Runs on the audio thread (SDL host) or on the thread that
// advances virtual time (headless host).
using AudioCallback = void (*)(int16_t* out, int frames, void* user);

constexpr int kAudioRate = 44100;
constexpr int kAudioChannels = 2;

enum class AudioOpen : uint8_t {
    Device,   // a real device is playing
    Silent,   // no output on this machine: a silent device consumes in real time
    Failed,   // the audio system itself failed
};

// ---------------------------------------------------------------- boxes

enum class BoxIcon : uint8_t { None, Information, Warning, Error };

// ---------------------------------------------------------------- services

// What the machine can start, for the 3D games' start-up check.
enum class Service : uint8_t {
    Video,     // the video system
    Displays,  // at least one display to show windows on
    Events,    // the input event queue
    Joystick,  // the joystick system
};

// ---------------------------------------------------------------- the host

class Host {
public:
    static constexpr uint64_t kPollStepUs = 1000;  // a polling host's wait_event

    virtual ~Host() = default;

    virtual const char* name() const = 0;

    // Windows. A window is created hidden and shown with show_window.
    virtual WindowId create_window(const WindowDesc& desc) = 0;
    virtual void destroy_window(WindowId id) = 0;
    virtual void show_window(WindowId id, bool visible) = 0;
    virtual void set_window_title(WindowId id, const std::string& title) = 0;
    // Logical frame size: what present() letterboxes into the window.
    virtual void set_logical_size(WindowId id, int width, int height) = 0;
    virtual void set_window_size(WindowId id, int width, int height) = 0;
    virtual void set_window_position(WindowId id, int x, int y) = 0;
    virtual void set_resizable(WindowId id, bool resizable, int min_width, int min_height) = 0;
    // Full screen covers the window's display; a host may make the switch
    // into it with the window's next present, so that the screen goes from
    // the old picture straight to the new one.
    virtual void set_fullscreen(WindowId id, bool fullscreen) = 0;
    virtual void raise_window(WindowId id) = 0;
    // Keeps the window above the others, where the window system allows.
    virtual void set_topmost(WindowId, bool) {}
    // Desktop size of the first display.
    virtual void desktop_size(int& width, int& height) = 0;
    // The part of the desktop that windows may use (without panels and
    // docks), in desktop coordinates. By default the whole desktop.
    virtual void work_area(int& x, int& y, int& width, int& height) {
        x = y = 0;
        desktop_size(width, height);
    }

    // Shows a frame in the window, scaled nearest-neighbour to the logical
    // size and letterboxed. Does not wait for a retrace (see pacing.h).
    virtual void present(WindowId id, const Frame& frame) = 0;
    // What the window shows now, as 0x00RRGGBB at the logical size.
    virtual bool read_back(WindowId id, std::vector<uint32_t>& pixels, int& width, int& height) = 0;

    // Input. Returns false when no event is pending.
    virtual bool poll_event(Event& event) = 0;
    // Relative mouse mode: the pointer is hidden and captured, motion
    // arrives as dx/dy without bounds.
    virtual void set_relative_mouse(bool on) = 0;
    virtual void show_cursor(bool on) = 0;

    // Time: a monotonic millisecond clock that wraps at 2^32.
    virtual uint32_t ticks_ms() = 0;
    // Monotonic microseconds, for timers and pacing.
    virtual uint64_t ticks_us() = 0;
    virtual void sleep_us(uint64_t us) = 0;
    // Sleeps until an event is pending or wake() is called, at most
    // `timeout_us`; returns at once when an event is pending. A host that
    // cannot wait for its events polls instead: it sleeps a millisecond at
    // most (on a virtual clock, time moves by just that).
    virtual void wait_event(uint64_t timeout_us) { sleep_us(timeout_us < kPollStepUs ? timeout_us : kPollStepUs); }
    // Ends the wait_event in progress, or the next one. Safe from any
    // thread (the timer threads call it after each callback).
    virtual void wake() {}
    // True when time only moves through sleep_us and presents (headless).
    virtual bool virtual_clock() const = 0;

    // Audio: one device at 44100 Hz, 16-bit, stereo, pulled through `cb`.
    virtual AudioOpen open_audio(AudioCallback cb, void* user) = 0;
    virtual void close_audio() = 0;

    // A modal box with one OK button; returns once it is answered, or once
    // the program is asked to end (a close signal, the main window's close,
    // the display lost), so that the end is never held up by a box.
    virtual void message_box(const std::string& title, const std::string& text, BoxIcon icon) = 0;

    // Whether the service starts on this machine (starting it if needed).
    virtual bool has_service(Service) { return true; }

    // Where this host's windows show (the display's name), so that programs
    // on different displays stay apart; empty where no one can see a window.
    virtual std::string window_place() const { return ""; }
};

// The host of this process, made on first use from ARCADE_HOST.
Host& get();

// Tests may install their own host (or nullptr to go back to the default).
void set_for_tests(Host* h);

// The two hosts, made by get(). The headless one reads its settings from
// the environment (host_headless.h).
Host* make_sdl_host();
Host* make_headless_host_from_env();

// Virtual-time listeners: the headless host calls these, in order of
// registration, on the thread that advances its clock. The timer service
// uses it to fire due callbacks; real hosts never call them.
using TimeListener = void (*)(uint64_t now_us, void* user);
void add_time_listener(TimeListener fn, void* user);
void remove_time_listener(TimeListener fn, void* user);
void notify_time_listeners(uint64_t now_us);

}  // namespace host
