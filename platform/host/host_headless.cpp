/*
 * Plays the part of a machine without a screen, driven by a parsed script. present() keeps a copy
 * of the window's frame, counts the present and then runs the script actions tied to that count.
 * poll_event() queues the script events that have come due and hands out one at a time, filling in
 * pointer position and Alt state only on delivery. advance_to() moves the clock in steps of at
 * most a millisecond, and each step mixes audio, calls the time listeners and checks for a
 * scripted end. The script stays in one vector; sorted index lists with cursors walk through it.
 */
#include "host_headless.h"

#include "atomic_file.h"
#include "frame_convert.h"
#include "image_dump.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace host {
namespace {

constexpr int kMixChunkFrames = 1024;
constexpr size_t kMaxScriptBytes = 16u << 20;
constexpr int kDesktopWidth = 1024;
constexpr int kDesktopHeight = 768;
constexpr int kPanelHeight = 30;
constexpr uint8_t kScanLeftAlt = 0x38;
// The left Alt code with the extended bit set: 0x38 | 0x80 = 0xB8.
constexpr uint8_t kScanRightAlt = 0xB8;

// 64-bit FNV-1a: each byte is xored in before the multiplication, which wraps modulo 2^64. The
// order of the bytes matters, so feeding the same data in another order changes the logged hashes.
struct Fnv64 {
    uint64_t h = 0xcbf29ce484222325ull;
    void byte(uint8_t b) { h = (h ^ b) * 0x100000001b3ull; }
    void bytes(const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) byte(p[i]);
    }
    // Low byte first whatever the machine's own byte order, so hashes agree between machines.
    void le32(uint32_t v) {
        for (int i = 0; i < 4; ++i) byte((uint8_t)(v >> (8 * i)));
    }
};

void put_le16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}
void put_le32(std::vector<uint8_t>& out, uint32_t v) {
    put_le16(out, v & 0xFFFF);
    put_le16(out, v >> 16);
}

// A canonical 44-byte header: RIFF/WAVE, a 16-byte "fmt " (PCM, 2 channels,
// 44100 Hz, 16 bits), then the "data" chunk.
bool write_stereo16_wav(const std::string& path, const std::vector<int16_t>& samples) {
    // The RIFF size field holds 36 + data_bytes and must fit in 32 bits. Masking with ~3u then
    // keeps whole 4-byte stereo frames: 0xFFFFFFDB becomes 0xFFFFFFD8. A longer capture loses its
    // tail.
    constexpr uint32_t kMaxData = 0xFFFFFFFFu - 36;
    const uint32_t data_bytes = (uint32_t)std::min<uint64_t>((uint64_t)samples.size() * 2, kMaxData & ~3u);
    std::vector<uint8_t> out;
    out.reserve(44 + (size_t)data_bytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 header bytes plus the data.
    put_le32(out, 36 + data_bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_le32(out, 16);
    put_le16(out, 1);
    put_le16(out, kAudioChannels);
    put_le32(out, kAudioRate);
    // Bytes per second, 44100 * 2 * 2 = 176400, followed by bytes per stereo frame, 4.
    put_le32(out, kAudioRate * kAudioChannels * 2);
    put_le16(out, kAudioChannels * 2);
    put_le16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put_le32(out, data_bytes);
    for (size_t i = 0; i < data_bytes / 2; ++i) put_le16(out, (uint16_t)samples[i]);
    return write_file_atomically(path, out.data(), out.size());
}

// Stable order of the entries that `pick` selects, by `when`.
std::vector<int> select_sorted(const std::vector<ScriptEntry>& script, bool (*pick)(const ScriptEntry&)) {
    std::vector<int> picked;
    for (int i = 0; i < (int)script.size(); ++i)
        if (pick(script[(size_t)i])) picked.push_back(i);
    // The sort must be stable so that entries with equal `when` keep their script order: `when`
    // values 5, 2, 5 give the indices 1, 0, 2.
    std::stable_sort(picked.begin(), picked.end(),
                     [&](int a, int b) { return script[(size_t)a].when < script[(size_t)b].when; });
    return picked;
}

// Clamps to 0..size - 1. The inner max keeps the upper bound from falling below 0, which
// std::clamp does not allow, so a size of 0 gives 0.
int clamp_to(int v, int size) { return std::clamp(v, 0, std::max(size - 1, 0)); }

}  // namespace

// Indexed frames hash their indices and palette and ignore `converted`; the other formats need
// `converted` to hold width * height pixels. Two direct-colour frames of one size that convert to
// the same pixels therefore hash alike, while an indexed frame of the same picture is hashed
// differently.
uint64_t hash_frame(const Frame& frame, const uint32_t* converted) {
    Fnv64 f;
    f.le32((uint32_t)frame.width);
    f.le32((uint32_t)frame.height);
    if (frame.format == PixelFormat::Indexed8) {
        const auto* rows = static_cast<const uint8_t*>(frame.pixels);
        // Takes only `width` bytes of each row, so padding up to the pitch cannot affect the hash.
        for (int y = 0; y < frame.height; ++y) f.bytes(rows + (size_t)y * (size_t)frame.pitch, (size_t)frame.width);
        for (int i = 0; i < 256; ++i) {
            f.byte(frame.palette[i].r);
            f.byte(frame.palette[i].g);
            f.byte(frame.palette[i].b);
        }
    } else {
        const size_t n = (size_t)frame.width * (size_t)frame.height;
        for (size_t i = 0; i < n; ++i) f.le32(converted[i]);
    }
    return f.h;
}

HeadlessHost::HeadlessHost() : HeadlessHost(std::vector<ScriptEntry>{}) {}

// Starts as a complete host with an empty script, then loads the parsed one. A script that does
// not parse ends the process with code 2.
HeadlessHost::HeadlessHost(const std::string& script_text) : HeadlessHost() {
    std::vector<ScriptEntry> script;
    std::string error;
    if (!parse_script(script_text, script, error)) {
        std::fprintf(stderr, "headless host: bad script: %s\n", error.c_str());
        std::exit(2);
    }
    load_script(std::move(script));
}

HeadlessHost::HeadlessHost(std::vector<ScriptEntry> script) {
    mix_buffer_.resize((size_t)kMixChunkFrames * kAudioChannels);
    load_script(std::move(script));
}

HeadlessHost::~HeadlessHost() {
    // For the default host this also runs during std::exit, after end_process() has called
    // finish() already; finish() allows for a second call.
    finish();
    if (frame_log_) std::fclose(frame_log_);
}

// Replaces the script and rewinds the cursors but leaves the clock, the present count and the
// queued events as they are. Entries already in the past thus come due at the next poll or the
// next present.
void HeadlessHost::load_script(std::vector<ScriptEntry> script) {
    script_ = std::move(script);
    frame_events_ = select_sorted(script_, [](const ScriptEntry& e) {
        return e.action == ScriptAction::Event && e.trigger == ScriptTrigger::Frame;
    });
    timed_events_ = select_sorted(script_, [](const ScriptEntry& e) {
        return e.action == ScriptAction::Event && e.trigger == ScriptTrigger::At;
    });
    // Includes `end` with a frame trigger; a timed `end` is handled through timed_end_us_ below.
    frame_actions_ = select_sorted(script_, [](const ScriptEntry& e) {
        return e.action != ScriptAction::Event && e.trigger == ScriptTrigger::Frame;
    });
    next_frame_event_ = next_timed_event_ = next_frame_action_ = 0;
    script_names_hashes_ = std::any_of(script_.begin(), script_.end(),
                                       [](const ScriptEntry& e) { return e.action == ScriptAction::Hash; });
    // Only the earliest timed `end` can ever run.
    timed_end_us_ = UINT64_MAX;
    // The list is sorted by time, so its first entry is the earliest; of two with the same time
    // the first in the script counts.
    for (const int i : select_sorted(script_, [](const ScriptEntry& e) {
             return e.action == ScriptAction::End && e.trigger == ScriptTrigger::At;
         })) {
        timed_end_us_ = script_[(size_t)i].when * 1000;
        timed_end_code_ = script_[(size_t)i].exit_code;
        break;
    }
    due_.clear();
    // One poll can release at most every entry once, so due_ does not have to grow later.
    due_.reserve(script_.size());
}

// ---------------------------------------------------------------- windows

HeadlessWindow* HeadlessHost::live_window(WindowId id) {
    // Ids are positions plus one, and a destroyed window keeps its slot, so an old id gives null
    // instead of another window. The returned pointer holds only until create_window() adds to the
    // vector.
    if (id < 1 || (size_t)id > windows_.size()) return nullptr;
    HeadlessWindow& w = windows_[(size_t)id - 1];
    return w.alive ? &w : nullptr;
}

const HeadlessWindow* HeadlessHost::window(WindowId id) const {
    return const_cast<HeadlessHost*>(this)->live_window(id);
}

WindowId HeadlessHost::first_live_window() const {
    for (size_t i = 0; i < windows_.size(); ++i)
        if (windows_[i].alive) return (WindowId)(i + 1);
    return 0;
}

// Where an event without a window goes.
WindowId HeadlessHost::target_of(const Event& event) const {
    // A Close prefers the live window marked main, even if another has a lower id. Without one,
    // and for other events, the lowest live id is taken; 0 means that no window is alive.
    if (event.type == EventType::Close)
        for (size_t i = 0; i < windows_.size(); ++i)
            if (windows_[i].alive && windows_[i].main) return (WindowId)(i + 1);
    return first_live_window();
}

WindowId HeadlessHost::create_window(const WindowDesc& desc) {
    HeadlessWindow w;
    w.alive = true;
    w.title = desc.title;
    w.width = w.logical_width = desc.width;
    w.height = w.logical_height = desc.height;
    w.min_width = desc.min_width;
    w.min_height = desc.min_height;
    w.resizable = desc.resizable;
    w.fullscreen = desc.fullscreen;
    w.borderless = desc.borderless;
    w.main = desc.main;
    windows_.push_back(std::move(w));
    // shown_ grows in step with windows_, because both are indexed by id - 1.
    shown_.emplace_back();
    return (WindowId)windows_.size();
}

void HeadlessHost::destroy_window(WindowId id) {
    if (HeadlessWindow* w = live_window(id)) {
        *w = HeadlessWindow{};
        // Both slots are emptied, not erased, so later windows keep their ids. This also drops the
        // kept frame.
        shown_[(size_t)id - 1] = Shown{};
    }
}

void HeadlessHost::show_window(WindowId id, bool visible) {
    if (HeadlessWindow* w = live_window(id)) w->visible = visible;
}

void HeadlessHost::set_window_title(WindowId id, const std::string& title) {
    if (HeadlessWindow* w = live_window(id)) w->title = title;
}

void HeadlessHost::set_logical_size(WindowId id, int width, int height) {
    HeadlessWindow* w = live_window(id);
    // A size out of range leaves the old one in place. A frame already kept stays at the logical
    // size it was presented with until the next present.
    if (!w || width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide) return;
    w->logical_width = width;
    w->logical_height = height;
}

// Changes only the recorded client size: the logical size stays, and no Resized event is queued.
void HeadlessHost::set_window_size(WindowId id, int width, int height) {
    if (HeadlessWindow* w = live_window(id)) {
        w->width = width;
        w->height = height;
    }
}

void HeadlessHost::set_window_position(WindowId id, int x, int y) {
    if (HeadlessWindow* w = live_window(id)) {
        w->x = x;
        w->y = y;
    }
}

void HeadlessHost::set_resizable(WindowId id, bool resizable, int min_width, int min_height) {
    if (HeadlessWindow* w = live_window(id)) {
        w->resizable = resizable;
        w->min_width = min_width;
        w->min_height = min_height;
    }
}

void HeadlessHost::set_fullscreen(WindowId id, bool fullscreen) {
    if (HeadlessWindow* w = live_window(id)) w->fullscreen = fullscreen;
}

void HeadlessHost::set_topmost(WindowId id, bool on) {
    if (HeadlessWindow* w = live_window(id)) w->topmost = on;
}

void HeadlessHost::desktop_size(int& width, int& height) {
    width = kDesktopWidth;
    height = kDesktopHeight;
}

void HeadlessHost::work_area(int& x, int& y, int& width, int& height) {
    // The panel takes its rows off the height, 768 - 30 = 738, so the work area is smaller than
    // the desktop here.
    x = y = 0;
    width = kDesktopWidth;
    height = kDesktopHeight - kPanelHeight;
}

// ---------------------------------------------------------------- frames

Frame HeadlessHost::Shown::frame() const {
    // Kept rows are packed, so the pitch is just width times pixel size. The frame points into
    // this object and is good until the next keep().
    return {width, height, format, pixels.data(), width * bytes_per_pixel(format), palette};
}

// Copies the pixels, since the caller's pointers are not valid after present(). Going row by row
// drops padding: a Bgr24 row 3 pixels wide takes 9 bytes here even if its pitch is 12.
void HeadlessHost::keep(Shown& s, const Frame& frame, const HeadlessWindow& w) {
    const size_t row_bytes = (size_t)frame.width * (size_t)bytes_per_pixel(frame.format);
    s.pixels.resize(row_bytes * (size_t)frame.height);  // keeps its capacity from the last present
    const auto* rows = static_cast<const uint8_t*>(frame.pixels);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(s.pixels.data() + (size_t)y * row_bytes, rows + (size_t)y * (size_t)frame.pitch, row_bytes);
    if (frame.format == PixelFormat::Indexed8) std::copy(frame.palette, frame.palette + 256, s.palette);
    s.kept = true;
    s.format = frame.format;
    s.width = frame.width;
    s.height = frame.height;
    // The logical size of this moment is stored with the frame, so a later set_logical_size() does
    // not alter what this present showed.
    s.image_width = w.logical_width;
    s.image_height = w.logical_height;
    // Both cached conversions belong to the old pixels and must be made again.
    s.image_made = s.converted_made = false;
}

void HeadlessHost::present(WindowId id, const Frame& frame) {
    HeadlessWindow* w = live_window(id);
    if (!w) return;
    if (!frame_is_valid(frame)) {
        std::fprintf(stderr, "[headless] present to window %d ignored: invalid frame\n", id);
        return;
    }
    Shown& s = shown_[(size_t)id - 1];
    const bool known_unchanged = frame.changes_known && frame.unchanged;
    // The copy is skipped only if the caller declares the frame unchanged and the kept one has the
    // same format, size and logical size. After a change of logical size the frame is kept anew,
    // so that its image is scaled again.
    const bool kept_as_is = known_unchanged && s.kept && s.format == frame.format && s.width == frame.width &&
                            s.height == frame.height && s.image_width == w->logical_width &&
                            s.image_height == w->logical_height;
    if (!kept_as_is) keep(s, frame, *w);
    // Counted before logging and actions, so the first present is number 1 in both.
    ++presents_;
    if (known_unchanged) ++unchanged_presents_;
    // When the script has `hash` lines, logging is left to run_frame_actions().
    if (frame_log_ && !script_names_hashes_) log_hash(s);
    run_frame_actions(id);
}

// Null for a dead window and for one that has not had a frame yet.
HeadlessHost::Shown* HeadlessHost::shown(WindowId id) {
    if (!live_window(id)) return nullptr;
    Shown& s = shown_[(size_t)id - 1];
    return s.kept ? &s : nullptr;
}

// The frame at its own size: the image itself when the sizes agree.
const uint32_t* HeadlessHost::converted_of(Shown& s) {
    // image_of() calls back here only when the sizes differ, and this line calls it only when they
    // agree, so the two cannot recurse endlessly.
    if (s.width == s.image_width && s.height == s.image_height) return image_of(s).data();
    if (!s.converted_made) {
        s.converted.resize((size_t)s.width * (size_t)s.height);
        convert_frame_to_xrgb(s.frame(), s.converted.data());
        s.converted_made = true;
    }
    return s.converted.data();
}

// Made on first demand and then cached, so presents that are not dumped, read back or hashed cost
// no conversion.
const std::vector<uint32_t>& HeadlessHost::image_of(Shown& s) {
    if (s.image_made) return s.image;
    const int lw = s.image_width, lh = s.image_height;
    s.image.resize((size_t)lw * (size_t)lh);
    s.image_made = true;
    if (s.width == lw && s.height == lh) {
        convert_frame_to_xrgb(s.frame(), s.image.data());
        return s.image;
    }
    const uint32_t* converted = converted_of(s);
    for (int y = 0; y < lh; ++y) {
        // Samples at the centre of each target row. Scaling 2 rows to 4 picks 0, 0, 1, 1; scaling
        // 4 to 2 picks 1 and 3. The result stays below s.height, and the 64-bit product cannot
        // overflow.
        const int64_t sy = (2 * (int64_t)y + 1) * s.height / (2 * lh);
        const uint32_t* src = converted + (size_t)sy * (size_t)s.width;
        uint32_t* dst = s.image.data() + (size_t)y * (size_t)lw;
        for (int x = 0; x < lw; ++x) dst[x] = src[(2 * (int64_t)x + 1) * s.width / (2 * lw)];
    }
    return s.image;
}

// Hashes the frame at its own size, so the window's logical size has no influence on the result.
uint64_t HeadlessHost::hash_of(Shown& s) {
    if (s.format == PixelFormat::Indexed8) return hash_frame(s.frame(), nullptr);
    return hash_frame(s.frame(), converted_of(s));
}

void HeadlessHost::log_hash(Shown& s) {
    std::fprintf(frame_log_, "%llu %016llx\n", (unsigned long long)presents_, (unsigned long long)hash_of(s));
    // Flushed line by line, so that the log is complete up to here even if the process dies later.
    // Callers must have checked that frame_log_ is open.
    std::fflush(frame_log_);
}

std::optional<uint64_t> HeadlessHost::frame_hash(WindowId id) {
    Shown* s = shown(id);
    if (!s) return std::nullopt;
    return hash_of(*s);
}

bool HeadlessHost::read_back(WindowId id, std::vector<uint32_t>& pixels, int& width, int& height) {
    Shown* s = shown(id);
    if (!s) return false;
    pixels = image_of(*s);
    // The size comes from the kept frame, not from the window, whose logical size may have changed
    // since; it must match the pixels.
    width = s->image_width;
    height = s->image_height;
    return true;
}

void HeadlessHost::run_frame_actions(WindowId presented) {
    while (next_frame_action_ < frame_actions_.size() &&
           script_[(size_t)frame_actions_[next_frame_action_]].when <= presents_) {
        // The cursor moves on before the action runs. A `wait` calls time listeners, and a present
        // made by one of them enters this function again; it must not find the same action.
        const ScriptEntry& e = script_[(size_t)frame_actions_[next_frame_action_++]];
        switch (e.action) {
        case ScriptAction::Dump: {
            Shown* s = shown(presented);
            // A failed dump is reported with its script line, and the script goes on.
            if (!s || !write_image_file(e.path, image_of(*s).data(), s->image_width, s->image_height))
                std::fprintf(stderr, "[headless] script line %d: cannot write %s\n", e.line, e.path.c_str());
            break;
        }
        case ScriptAction::Hash:
            // Without an open frame log a `hash` line does nothing.
            if (Shown* s = shown(presented); s && frame_log_) log_hash(*s);
            break;
        case ScriptAction::Wait: advance_to(now_us_ + e.wait_ms * 1000); break;
        case ScriptAction::End: end_process(e.exit_code); break;
        case ScriptAction::Event: break;
        }
    }
}

// ---------------------------------------------------------------- events

void HeadlessHost::push_event(const Event& event) { queue_.push_back({event, PointerUse::None, false}); }

void HeadlessHost::release_due_events() {
    due_.clear();
    while (next_frame_event_ < frame_events_.size() &&
           script_[(size_t)frame_events_[next_frame_event_]].when <= presents_)
        due_.push_back(frame_events_[next_frame_event_++]);
    while (next_timed_event_ < timed_events_.size() &&
           script_[(size_t)timed_events_[next_timed_event_]].when * 1000 <= now_us_)
        due_.push_back(timed_events_[next_timed_event_++]);
    std::sort(due_.begin(), due_.end());  // script order
    for (const int i : due_) {
        const ScriptEntry& e = script_[(size_t)i];
        queue_.push_back({e.event, e.pointer, true});
    }
}

void HeadlessHost::resolve_scripted(Event& event, PointerUse pointer) {
    HeadlessWindow* w = live_window(event.window);
    // Without a live window the bounds shrink to 1 by 1, which clamps the pointer to 0,0.
    const int lw = w ? w->logical_width : 1, lh = w ? w->logical_height : 1;
    MouseInfo& m = event.mouse;
    switch (pointer) {
    case PointerUse::MoveTo: {
        const int x = clamp_to(m.x, lw), y = clamp_to(m.y, lh);
        // The motion is measured to the clamped target and before the pointer is updated. From x =
        // 600, a move to 700 in a 640-wide window gives x = 639 and dx = 39.
        m.dx = x - pointer_x_;
        m.dy = y - pointer_y_;
        pointer_x_ = m.x = x;
        pointer_y_ = m.y = y;
        break;
    }
    case PointerUse::MoveBy:
        // Only the position is clamped; dx stays as scripted. From x = 630, a dx of 50 gives x =
        // 639 and still reports 50.
        pointer_x_ = m.x = clamp_to(pointer_x_ + m.dx, lw);
        pointer_y_ = m.y = clamp_to(pointer_y_ + m.dy, lh);
        break;
    case PointerUse::AtPointer:
        m.x = pointer_x_;
        m.y = pointer_y_;
        break;
    case PointerUse::None: break;
    }
    switch (event.type) {
    case EventType::KeyDown:
    case EventType::KeyUp: {
        const bool down = event.type == EventType::KeyDown;
        // Each Alt has its own flag, so releasing one while the other is held leaves `alt` set.
        // The flags change before `alt` is filled in: an Alt press reports true for itself, the
        // last release false.
        if (event.key.scan == kScanLeftAlt) left_alt_ = down;
        if (event.key.scan == kScanRightAlt) right_alt_ = down;
        event.key.alt = left_alt_ || right_alt_;
        break;
    }
    case EventType::Resized:
        // The window record changes on delivery, so the program does not see the new size before
        // the event.
        if (w) {
            w->width = event.size.w;
            w->height = event.size.h;
        }
        break;
    case EventType::Moved:
        if (w) {
            w->x = event.size.x;
            w->y = event.size.y;
        }
        break;
    default: break;
    }
}

bool HeadlessHost::poll_event(Event& event) {
    // Checked before anything is released, so an `end` that is due exits without delivering the
    // events still waiting.
    check_timed_end();
    release_due_events();
    if (queue_head_ == queue_.size()) return false;
    const Pending& p = queue_[queue_head_];
    const WindowId target = target_of(p.event);
    // The event stays at the head and holds back those behind it, which keeps their order. One
    // that names its window is not held back.
    if (p.event.window == 0 && target == 0) return false;  // waits for a window
    // Copied out, with the two fields below, before the queue may be cleared, because `p` refers
    // into it.
    event = p.event;
    const PointerUse pointer = p.pointer;
    const bool scripted = p.scripted;
    if (++queue_head_ == queue_.size()) {
        queue_.clear();  // keeps the capacity
        queue_head_ = 0;
    }
    if (event.window == 0) event.window = target;
    if (scripted) resolve_scripted(event, pointer);
    return true;
}

// ---------------------------------------------------------------- time and audio

void HeadlessHost::advance_to(uint64_t target_us) {
    while (now_us_ < target_us) {
        // Steps end on whole milliseconds, so listeners see each one in turn: from 1500 to 3200 us
        // the clock stops at 2000, 3000 and 3200. now_us_ is read again each time round, so a
        // listener that advances the clock itself does not make it go back.
        const uint64_t next_ms = (now_us_ / 1000 + 1) * 1000;
        now_us_ = std::min(target_us, next_ms);
        mix_audio_until(now_us_);
        notify_time_listeners(now_us_);
        check_timed_end();
    }
}

void HeadlessHost::mix_audio_until(uint64_t now_us) {
    // Frames due by `now_us` counted from 0 without rounding drift.
    const uint64_t due = now_us / 1'000'000 * kAudioRate + now_us % 1'000'000 * kAudioRate / 1'000'000;
    uint64_t left = due - mixed_frames_;
    // Counted even when no callback is set, so audio opened later starts from the present moment
    // with no backlog to fill. The capture has no silence for such a stretch.
    mixed_frames_ = due;
    if (!audio_cb_) return;
    while (left > 0) {
        // mix_buffer_ holds only kMixChunkFrames frames, so a longer stretch takes several calls.
        const int n = (int)std::min<uint64_t>(left, kMixChunkFrames);
        audio_cb_(mix_buffer_.data(), n, audio_user_);
        if (capture_) captured_.insert(captured_.end(), mix_buffer_.begin(), mix_buffer_.begin() + n * kAudioChannels);
        left -= (uint64_t)n;
    }
}

// Opening again simply replaces the callback. Nothing is pulled until the clock next moves.
AudioOpen HeadlessHost::open_audio(AudioCallback cb, void* user) {
    audio_cb_ = cb;
    audio_user_ = user;
    return AudioOpen::Device;
}

void HeadlessHost::close_audio() {
    audio_cb_ = nullptr;
    audio_user_ = nullptr;
}

// ---------------------------------------------------------------- boxes, logs, the end

void HeadlessHost::message_box(const std::string& title, const std::string& text, BoxIcon icon) {
    boxes_.push_back({title, text, icon});
    std::fprintf(stderr, "[box] %s: %s\n", title.c_str(), text.c_str());
}

// Closes an earlier log first and empties an existing file. If the new one cannot be opened, there
// is no log at all.
bool HeadlessHost::set_frame_log(const std::string& path) {
    if (frame_log_) std::fclose(frame_log_);
    frame_log_ = std::fopen(path.c_str(), "w");
    return frame_log_ != nullptr;
}

// Capturing starts with the next mixed chunk; the samples stay in memory until finish() writes
// them.
void HeadlessHost::set_audio_capture_file(const std::string& path) {
    capture_path_ = path;
    capture_ = true;
}

void HeadlessHost::finish() {
    if (frame_log_) std::fflush(frame_log_);
    if (!capture_path_.empty() && !capture_written_) {
        // Set before the write, so a second finish() neither writes the file again nor retries a
        // failed write.
        capture_written_ = true;
        if (!write_stereo16_wav(capture_path_, captured_))
            std::fprintf(stderr, "[headless] cannot write the audio capture %s\n", capture_path_.c_str());
    }
}

void HeadlessHost::check_timed_end() {
    if (now_us_ >= timed_end_us_) end_process(timed_end_code_);
}

void HeadlessHost::end_process(int code) {
    // Called explicitly because std::exit does not destroy hosts held in local variables or on the
    // heap without a static owner, and their logs would be left unfinished.
    finish();
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

// ---------------------------------------------------------------- from the environment

Host* make_headless_host_from_env() {
    std::vector<ScriptEntry> script;
    const char* script_path = std::getenv("ARCADE_SCRIPT");
    // An empty variable counts as unset and leaves the script empty, as for the other two
    // variables below.
    if (script_path && *script_path) {
        std::vector<uint8_t> bytes;
        if (!read_whole_file(script_path, bytes, kMaxScriptBytes)) {
            std::fprintf(stderr, "headless host: cannot read the script %s (ARCADE_SCRIPT)\n", script_path);
            std::exit(2);
        }
        std::string error;
        if (!parse_script(std::string(bytes.begin(), bytes.end()), script, error)) {
            std::fprintf(stderr, "headless host: %s: %s\n", script_path, error.c_str());
            std::exit(2);
        }
    }
    // The caller takes ownership; get() puts it in a unique_ptr.
    auto* h = new HeadlessHost(std::move(script));
    const char* log_path = std::getenv("ARCADE_FRAME_LOG");
    if (log_path && *log_path && !h->set_frame_log(log_path)) {
        std::fprintf(stderr, "headless host: cannot create the frame log %s (ARCADE_FRAME_LOG)\n", log_path);
        std::exit(2);
    }
    const char* capture_path = std::getenv("ARCADE_AUDIO_CAPTURE");
    if (capture_path && *capture_path) h->set_audio_capture_file(capture_path);
    return h;
}

}  // namespace host
