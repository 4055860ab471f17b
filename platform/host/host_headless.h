// The headless host: no window, no device, no real time. Tests and CI run
// whole programs on it and compare what it records.
//
// - Windows are records. present() keeps a copy of the frame and counts it;
//   its image (XRGB at the window's logical size at that present, stretched
//   nearest-neighbour when the frame size differs, each logical pixel taking
//   the frame pixel under its centre, as the SDL renderer does) and its
//   64-bit hash (hash_frame below) are made only for whatever asks for them:
//   read_back(), frame_hash(), a script's `dump` and `hash` lines and the
//   frame log. Hashing and converting cost far more than the rest of a
//   headless run.
// - The clock is virtual: it starts at 0 and moves only through sleep_us()
//   and the script's `wait` lines, in steps of at most 1 ms, each ending on a
//   millisecond boundary or at the target. After each step the audio
//   callback is given the frames of that step (44100 Hz, the fraction
//   carried, so every virtual second is exactly 44100 frames) and the time
//   listeners are notified (host::notify_time_listeners).
// - Input comes from a script (headless_script.h) and from push_event().
//   A close without a window goes to the program's main window while it
//   lives, as a close signal does on the SDL host; other events without a
//   window go to the live window with the lowest id. They wait in the queue
//   while no window exists. Scripted mouse events move a
//   virtual pointer that starts at 0,0 and is clamped to the logical size.
// - Message boxes are recorded and printed to stderr as "[box] title: text".
// - desktop_size() is a fixed 1024x768; the work area leaves out a 30-pixel
//   panel along the bottom.
// It is meant to be driven from one thread.
//
// Environment (read by make_headless_host_from_env; ARCADE_HOST=headless
// selects this host):
//   ARCADE_SCRIPT          the script file. Unset or empty: no script. A file
//                          that cannot be read or does not parse is reported
//                          on stderr and the process exits with code 2.
//   ARCADE_FRAME_LOG       a file, created afresh, getting one line per
//                          present: "<present number> <hash as 16 lowercase
//                          hex digits>", flushed at each line. Presents count
//                          from 1. When the script has `hash` lines, only the
//                          presents they name get a line.
//   ARCADE_AUDIO_CAPTURE   a file: capture is on from the start and everything
//                          the audio callback produced is written there as a
//                          16-bit stereo 44100 Hz WAV when the host finishes
//                          (at an `end` line or when the host is destroyed at
//                          exit).
#pragma once

#include "headless_script.h"
#include "host.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace host {

// FNV-1a 64 (offset basis 0xcbf29ce484222325, prime 0x100000001b3) over:
//   the width and the height, each as 4 bytes little-endian; then
//   Indexed8: each row's `width` pixel bytes (the pitch padding left out),
//             then the 256 palette entries as r, g, b;
//   others:   each pixel of `converted` (the frame as 0x00RRGGBB, rows
//             packed) as 4 bytes little-endian (b, g, r, 0).
// `frame` must be valid (frame_is_valid); `converted` is unused for Indexed8.
uint64_t hash_frame(const Frame& frame, const uint32_t* converted);

struct HeadlessWindow {
    bool alive = false;
    std::string title;
    int width = 0, height = 0;                  // client size
    int logical_width = 0, logical_height = 0;  // what presents are shown at
    int x = 0, y = 0;
    int min_width = 0, min_height = 0;
    bool visible = false;
    bool fullscreen = false;
    bool resizable = false;
    bool borderless = false;
    bool topmost = false;
    bool main = false;
};

struct RecordedBox {
    std::string title;
    std::string text;
    BoxIcon icon;
};

class HeadlessHost : public Host {
public:
    HeadlessHost();
    // A script that does not parse is reported on stderr and exits with 2.
    explicit HeadlessHost(const std::string& script_text);
    explicit HeadlessHost(std::vector<ScriptEntry> script);
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    const char* name() const override { return "headless"; }

    WindowId create_window(const WindowDesc& desc) override;
    void destroy_window(WindowId id) override;
    void show_window(WindowId id, bool visible) override;
    void set_window_title(WindowId id, const std::string& title) override;
    void set_logical_size(WindowId id, int width, int height) override;
    void set_window_size(WindowId id, int width, int height) override;
    void set_window_position(WindowId id, int x, int y) override;
    void set_resizable(WindowId id, bool resizable, int min_width, int min_height) override;
    void set_fullscreen(WindowId id, bool fullscreen) override;
    void raise_window(WindowId) override {}
    void set_topmost(WindowId id, bool on) override;
    void desktop_size(int& width, int& height) override;
    // The desktop less a 30-pixel panel along its bottom edge.
    void work_area(int& x, int& y, int& width, int& height) override;

    // Unknown windows and invalid frames are ignored (and not counted).
    void present(WindowId id, const Frame& frame) override;
    bool read_back(WindowId id, std::vector<uint32_t>& pixels, int& width, int& height) override;

    bool poll_event(Event& event) override;
    void set_relative_mouse(bool on) override { relative_mouse_ = on; }
    void show_cursor(bool on) override { cursor_shown_ = on; }

    uint32_t ticks_ms() override { return (uint32_t)(now_us_ / 1000); }
    uint64_t ticks_us() override { return now_us_; }
    void sleep_us(uint64_t us) override { advance_to(now_us_ + us); }
    bool virtual_clock() const override { return true; }

    // Always the virtual device.
    AudioOpen open_audio(AudioCallback cb, void* user) override;
    void close_audio() override;

    void message_box(const std::string& title, const std::string& text, BoxIcon icon) override;

    // ---- for tests and the harness
    // Queued behind what is already there, delivered as given (window 0
    // means the first live window).
    void push_event(const Event& event);
    // Presents counted so far (those to live windows with valid frames).
    uint64_t presents() const { return presents_; }
    // Of those, the presents whose caller knew the picture unchanged.
    uint64_t unchanged_presents() const { return unchanged_presents_; }
    // The hash of the last frame presented to the window, made now; none
    // when nothing was presented to it.
    std::optional<uint64_t> frame_hash(WindowId id);
    const std::vector<RecordedBox>& boxes() const { return boxes_; }
    const HeadlessWindow* window(WindowId id) const;
    bool relative_mouse() const { return relative_mouse_; }
    bool cursor_shown() const { return cursor_shown_; }

    void set_audio_capture(bool on) { capture_ = on; }
    const std::vector<int16_t>& captured_audio() const { return captured_; }
    void clear_captured_audio() { captured_.clear(); }

    // Starts the frame log (see ARCADE_FRAME_LOG); false if it cannot be created.
    bool set_frame_log(const std::string& path);
    // Turns capture on; the WAV is written by finish().
    void set_audio_capture_file(const std::string& path);
    // Flushes the frame log and writes the capture WAV (once). An `end`
    // line and the destructor call it.
    void finish();

private:
    // The last frame presented to a window, kept as given (rows packed, the
    // palette copied), with what is made from it when first asked for.
    struct Shown {
        bool kept = false;
        PixelFormat format = PixelFormat::Indexed8;
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
        Rgb palette[256] = {};
        int image_width = 0, image_height = 0;  // the logical size at that present
        bool image_made = false, converted_made = false;
        std::vector<uint32_t> image;
        std::vector<uint32_t> converted;  // the frame at its own size, when that differs from the image's
        Frame frame() const;
    };

    struct Pending {
        Event event;
        PointerUse pointer;
        bool scripted;
    };

    void load_script(std::vector<ScriptEntry> script);
    HeadlessWindow* live_window(WindowId id);
    WindowId first_live_window() const;
    WindowId target_of(const Event& event) const;
    void advance_to(uint64_t target_us);
    void mix_audio_until(uint64_t now_us);
    void release_due_events();
    void run_frame_actions(WindowId presented);
    Shown* shown(WindowId id);
    // `frame` becomes what window `w` shows in `s`.
    static void keep(Shown& s, const Frame& frame, const HeadlessWindow& w);
    const std::vector<uint32_t>& image_of(Shown& s);
    const uint32_t* converted_of(Shown& s);
    uint64_t hash_of(Shown& s);
    void log_hash(Shown& s);
    void check_timed_end();
    void end_process(int code);
    void resolve_scripted(Event& event, PointerUse pointer);

    std::vector<ScriptEntry> script_;
    // Indices into script_, each stably sorted by `when`.
    std::vector<int> frame_events_, timed_events_, frame_actions_;
    size_t next_frame_event_ = 0, next_timed_event_ = 0, next_frame_action_ = 0;
    uint64_t timed_end_us_ = UINT64_MAX;
    int timed_end_code_ = 0;
    std::vector<int> due_;  // scratch for release_due_events
    bool script_names_hashes_ = false;  // set by load_script: the frame log takes only `hash` lines

    std::vector<Pending> queue_;
    size_t queue_head_ = 0;

    std::vector<HeadlessWindow> windows_;  // index = id - 1; ids are never reused
    std::vector<Shown> shown_;             // by the same index, kept by present()
    int pointer_x_ = 0, pointer_y_ = 0;
    bool left_alt_ = false, right_alt_ = false;
    bool relative_mouse_ = false;
    bool cursor_shown_ = true;

    uint64_t now_us_ = 0;
    uint64_t presents_ = 0;
    uint64_t unchanged_presents_ = 0;
    std::FILE* frame_log_ = nullptr;

    AudioCallback audio_cb_ = nullptr;
    void* audio_user_ = nullptr;
    uint64_t mixed_frames_ = 0;  // frames due since time 0, mixed or not
    std::vector<int16_t> mix_buffer_;
    bool capture_ = false;
    std::vector<int16_t> captured_;
    std::string capture_path_;
    bool capture_written_ = false;

    std::vector<RecordedBox> boxes_;
};

}  // namespace host
