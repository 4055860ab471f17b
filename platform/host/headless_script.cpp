/*
 * Turns the text of an input script into a flat list of ScriptEntry records, one or more for each
 * line that is not blank or a comment. parse_script cuts the text into lines and gives each its
 * own LineParser, which reads a trigger, then an action, then the action's arguments, and appends
 * entries straight to the caller's vector. Helpers report trouble by returning a message literal,
 * with nullptr meaning success, and the first message ends the whole parse. Entries may already
 * have been appended when a line fails, so parse_script empties the list on any error. Entries
 * stay in script order; nothing here sorts them by trigger.
 */
#include "headless_script.h"

#include "frame_convert.h"
#include "image_dump.h"
#include "keymap.h"

#include <algorithm>
#include <string_view>

namespace host {
namespace {

constexpr uint64_t kMaxFrameNumber = 1'000'000'000;
constexpr uint64_t kMaxMilliseconds = 1'000'000'000'000;  // about 31 years
constexpr uint64_t kMaxWaitMilliseconds = 3'600'000;  // the clock steps 1 ms at a time
// Bounds pointer and window positions and relative motion on both sides of zero.
constexpr int kMaxCoordinate = 1'000'000;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Words of one line, read left to right.
struct LineReader {
    // What is left of the line, a view into the script text, so that text must outlive the reader
    // and the words it returns.
    std::string_view rest;

    void skip_blanks() {
        size_t i = 0;
        while (i < rest.size() && is_blank(rest[i])) ++i;
        rest.remove_prefix(i);
    }
    // The next word, or empty at the end of the line or at a comment.
    std::string_view word() {
        skip_blanks();
        // A '#' starts a comment only where a word would begin: "a#b" is one word, while "a #b" is
        // "a" and a comment. The '#' is not consumed, so further calls keep returning empty.
        if (rest.empty() || rest[0] == '#') return {};
        size_t n = 0;
        while (n < rest.size() && !is_blank(rest[n])) ++n;
        std::string_view w = rest.substr(0, n);
        rest.remove_prefix(n);
        return w;
    }
    bool at_end() {
        skip_blanks();
        return rest.empty() || rest[0] == '#';
    }
};

// Accepts plain decimal digits only, with no sign or blanks, and leaves `out` alone on failure.
bool parse_unsigned(std::string_view w, uint64_t max, uint64_t& out) {
    if (w.empty()) return false;
    uint64_t v = 0;
    for (char c : w) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (uint64_t)(c - '0');
        // Checking after every digit keeps v at or below max before the next multiplication, so a
        // long digit string cannot wrap around with the limits used here. With max 255, "256" goes
        // 2, 25, 256 and stops.
        if (v > max) return false;
    }
    out = v;
    return true;
}

// Takes one optional sign, then digits; a lone "-" or a second sign fails in parse_unsigned.
bool parse_int(std::string_view w, int min, int max, int& out) {
    const bool negative = !w.empty() && w[0] == '-';
    if (negative || (!w.empty() && w[0] == '+')) w.remove_prefix(1);
    // The magnitude is bounded by the wider side of the range, and the signed check below settles
    // the rest. For -32768..32767 the limit is 32768: "-32768" passes both checks, "32768" passes
    // the first and fails the second. The 64-bit type keeps negating min from overflowing.
    const int64_t limit = std::max<int64_t>(max, -(int64_t)min);
    uint64_t magnitude = 0;
    if (!parse_unsigned(w, (uint64_t)limit, magnitude)) return false;
    const int64_t v = negative ? -(int64_t)magnitude : (int64_t)magnitude;
    if (v < min || v > max) return false;
    out = (int)v;
    return true;
}

bool parse_button(std::string_view w, uint8_t& out) {
    if (w == "left") out = ButtonLeft;
    else if (w == "right") out = ButtonRight;
    else if (w == "middle") out = ButtonMiddle;
    else return false;
    return true;
}

// Diagonals are two direction bits joined, and their names put the vertical part first: "upright"
// is known, "rightup" is not.
bool parse_hat(std::string_view w, int& out) {
    static const struct {
        const char* name;
        int bits;
    } kHats[] = {
        {"centered", HatCentered}, {"up", HatUp}, {"right", HatRight}, {"down", HatDown}, {"left", HatLeft},
        {"upright", HatUp | HatRight}, {"upleft", HatUp | HatLeft},
        {"downright", HatDown | HatRight}, {"downleft", HatDown | HatLeft},
    };
    for (const auto& h : kHats)
        if (w == h.name) {
            out = h.bits;
            return true;
        }
    return false;
}

// Decodes one UTF-8 character from the front of `s`; false when malformed.
bool next_utf8(std::string_view& s, uint32_t& cp) {
    // The caller must pass a non-empty view. The lead byte gives the number of continuation bytes
    // and the top bits of the value; each continuation byte adds six more. C3 A9 gives 3, then (3
    // << 6) | 0x29 = 0xE9.
    const auto b0 = (uint8_t)s[0];
    int extra = 0;
    if (b0 < 0x80) cp = b0;
    else if ((b0 & 0xE0) == 0xC0) extra = 1, cp = b0 & 0x1F;
    else if ((b0 & 0xF0) == 0xE0) extra = 2, cp = b0 & 0x0F;
    else if ((b0 & 0xF8) == 0xF0) extra = 3, cp = b0 & 0x07;
    else return false;
    if (s.size() < (size_t)extra + 1) return false;
    for (int i = 1; i <= extra; ++i) {
        const auto b = (uint8_t)s[(size_t)i];
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest value that needs each sequence length, indexed by the continuation count. C0 80
    // decodes to 0, below 0x80, and is refused.
    static const uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra]) return false;  // overlong
    s.remove_prefix((size_t)extra + 1);
    return true;
}

// Everything one line is turned into; `problem` names what is wrong.
class LineParser {
public:
    // `out` is held by reference and must outlive the parser.
    LineParser(std::string_view line, int number, std::vector<ScriptEntry>& out)
        : reader_{line}, out_(out) {
        base_.line = number;
    }

    // Returns nullptr when the line is good or holds nothing, else a string literal that stays
    // valid after the parser is gone.
    const char* parse() {
        const std::string_view trigger = reader_.word();
        if (trigger.empty()) return nullptr;  // blank or comment
        // Read before the trigger is known; if it is missing, the empty word fails parse_unsigned
        // and is reported as a bad number or time.
        const std::string_view when = reader_.word();
        if (trigger == "frame") {
            base_.trigger = ScriptTrigger::Frame;
            if (!parse_unsigned(when, kMaxFrameNumber, base_.when)) return "bad frame number";
        } else if (trigger == "at") {
            base_.trigger = ScriptTrigger::At;
            if (!parse_unsigned(when, kMaxMilliseconds, base_.when)) return "bad time";
        } else {
            return "unknown trigger (frame N or at MS)";
        }
        const std::string_view action = reader_.word();
        if (action.empty()) return "missing action";
        // Text leaves before the at_end check because it takes the rest of the line as it stands,
        // '#' and trailing blanks included.
        if (action == "text") return parse_text();
        const char* problem = parse_action(action);
        if (problem) return problem;
        // By now the action's entries are already in out_; on leftover words the error return
        // makes parse_script drop them.
        return reader_.at_end() ? nullptr : "too many arguments";
    }

private:
    LineReader reader_;
    std::vector<ScriptEntry>& out_;
    // Line number and trigger shared by all entries of this line; each entry starts as a copy of
    // it.
    ScriptEntry base_;

    // The type is set after the payload is copied, so callers fill in only the fields their event
    // needs.
    void add_event(EventType type, PointerUse pointer, const Event& payload) {
        ScriptEntry e = base_;
        e.event = payload;
        e.event.type = type;
        e.pointer = pointer;
        out_.push_back(e);
    }
    void add_simple(EventType type) { add_event(type, PointerUse::None, Event{}); }

    const char* parse_text() {
        // One blank separates the action from the text; the rest is typed.
        std::string_view s = reader_.rest;
        // word() stops right after the action, so the separating blank is still at the front. That
        // blank alone counts as missing text, but two blanks type one space.
        if (s.empty() || !is_blank(s[0]) || s.size() < 2) return "missing text";
        s.remove_prefix(1);
        while (!s.empty()) {
            uint32_t cp = 0;
            if (!next_utf8(s, cp)) return "text is not valid UTF-8";
            // Only the printable Latin-1 ranges pass: control characters, tab included, and 127 to
            // 159 are refused. Each accepted character becomes its own Text entry under the same
            // trigger.
            if (!((cp >= 32 && cp <= 126) || (cp >= 160 && cp <= 255))) return "character cannot be typed";
            Event ev;
            ev.ch = cp;
            add_event(EventType::Text, PointerUse::None, ev);
        }
        return nullptr;
    }

    const char* key_event(std::string_view name, EventType type, bool repeat) {
        if (name.empty()) return "missing key name";
        // key_by_name gets a C string, which would end at an embedded NUL and could match a
        // shorter key name.
        if (name.find('\0') != std::string_view::npos) return "unknown key";
        const std::string name_text(name);
        const KeyEntry* k = key_by_name(name_text.c_str());
        if (!k) return "unknown key";
        Event ev;
        ev.key.vk = k->vk;
        ev.key.scan = k->scan;
        ev.key.repeat = repeat;
        add_event(type, PointerUse::None, ev);
        return nullptr;
    }

    const char* button_event(std::string_view name, EventType type) {
        Event ev;
        if (!parse_button(name, ev.mouse.button)) return "bad mouse button (left, right or middle)";
        add_event(type, PointerUse::AtPointer, ev);
        return nullptr;
    }

    const char* two_ints(int min, int max, int& a, int& b) {
        // Both words are taken before either is parsed, so a lone number is reported as missing
        // arguments, not as a bad number.
        const std::string_view wa = reader_.word();
        const std::string_view wb = reader_.word();
        if (wa.empty() || wb.empty()) return "missing arguments";
        if (!parse_int(wa, min, max, a) || !parse_int(wb, min, max, b)) return "bad number";
        return nullptr;
    }

    const char* device(Event& ev) {
        const std::string_view w = reader_.word();
        if (w.empty()) return "missing joystick device";
        if (!parse_int(w, 0, 1'000'000, ev.joy.device)) return "bad joystick device";
        return nullptr;
    }

    // Device, then the axis, button or hat index.
    const char* device_and_index(Event& ev) {
        if (const char* problem = device(ev)) return problem;
        const std::string_view w = reader_.word();
        if (w.empty()) return "missing joystick index";
        if (!parse_int(w, 0, 255, ev.joy.index)) return "bad joystick index";
        return nullptr;
    }

    // Dump, wait and hash are tied to a frame counted from 1, so an "at" trigger or frame 0 is
    // refused before any argument is read.
    const char* host_action(ScriptAction action) {
        if (base_.trigger != ScriptTrigger::Frame) return "needs a frame trigger";
        if (base_.when == 0) return "needs a frame number of at least 1";
        ScriptEntry e = base_;
        e.action = action;
        if (action == ScriptAction::Dump) {
            const std::string_view w = reader_.word();
            if (w.empty()) return "missing file name";
            // The name is a single word, so it cannot contain blanks; its ending must be one
            // image_file_type knows.
            e.path.assign(w);
            if (image_file_type(e.path) == ImageFileType::Unknown) return "dump file must end in .png or .ppm";
        } else if (action == ScriptAction::Wait) {
            const std::string_view w = reader_.word();
            if (w.empty()) return "missing milliseconds";
            if (!parse_unsigned(w, kMaxWaitMilliseconds, e.wait_ms)) return "bad milliseconds (at most an hour)";
        }
        out_.push_back(e);
        return nullptr;
    }

    // Unlike the other host actions, end also accepts an "at" trigger. The exit code is optional:
    // without one, the entry keeps its default.
    const char* parse_end() {
        ScriptEntry e = base_;
        e.action = ScriptAction::End;
        if (base_.trigger == ScriptTrigger::Frame && base_.when == 0) return "needs a frame number of at least 1";
        const std::string_view w = reader_.word();
        if (!w.empty() && !parse_int(w, 0, 255, e.exit_code)) return "bad exit code (0..255)";
        out_.push_back(e);
        return nullptr;
    }

    // Matches the action name and reads exactly the arguments it takes; parse() then rejects
    // leftovers.
    const char* parse_action(std::string_view a) {
        Event ev;
        if (a == "keydown") return key_event(reader_.word(), EventType::KeyDown, false);
        if (a == "keyup") return key_event(reader_.word(), EventType::KeyUp, false);
        if (a == "repeat") return key_event(reader_.word(), EventType::KeyDown, true);
        if (a == "key") {
            // The name is read once, since reading consumes it, and used for a press followed by a
            // release with the same trigger.
            const std::string_view name = reader_.word();
            if (const char* problem = key_event(name, EventType::KeyDown, false)) return problem;
            return key_event(name, EventType::KeyUp, false);
        }
        if (a == "mousemove") {
            if (const char* p = two_ints(-kMaxCoordinate, kMaxCoordinate, ev.mouse.x, ev.mouse.y)) return p;
            add_event(EventType::MouseMotion, PointerUse::MoveTo, ev);
            return nullptr;
        }
        if (a == "mouserel") {
            if (const char* p = two_ints(-kMaxCoordinate, kMaxCoordinate, ev.mouse.dx, ev.mouse.dy)) return p;
            add_event(EventType::MouseMotion, PointerUse::MoveBy, ev);
            return nullptr;
        }
        if (a == "mousedown") return button_event(reader_.word(), EventType::MouseDown);
        if (a == "mouseup") return button_event(reader_.word(), EventType::MouseUp);
        // As with key, two entries in order: button down, then button up.
        if (a == "click") {
            const std::string_view name = reader_.word();
            if (const char* problem = button_event(name, EventType::MouseDown)) return problem;
            return button_event(name, EventType::MouseUp);
        }
        if (a == "wheel") {
            const std::string_view w = reader_.word();
            if (w.empty()) return "missing notches";
            if (!parse_int(w, -1000, 1000, ev.mouse.wheel)) return "bad notches";
            add_event(EventType::MouseWheel, PointerUse::AtPointer, ev);
            return nullptr;
        }
        if (a == "joyadd" || a == "joyremove") {
            if (const char* p = device(ev)) return p;
            add_event(a == "joyadd" ? EventType::JoyAdded : EventType::JoyRemoved, PointerUse::None, ev);
            return nullptr;
        }
        if (a == "joyaxis") {
            if (const char* p = device_and_index(ev)) return p;
            const std::string_view w = reader_.word();
            if (w.empty()) return "missing axis value";
            if (!parse_int(w, -32768, 32767, ev.joy.value)) return "bad axis value (-32768..32767)";
            add_event(EventType::JoyAxis, PointerUse::None, ev);
            return nullptr;
        }
        if (a == "joybutton") {
            if (const char* p = device_and_index(ev)) return p;
            const std::string_view w = reader_.word();
            // A missing state is an empty word, which matches neither and gets the same message as
            // a wrong one.
            if (w == "down") ev.joy.value = 1;
            else if (w == "up") ev.joy.value = 0;
            else return "bad button state (down or up)";
            add_event(EventType::JoyButton, PointerUse::None, ev);
            return nullptr;
        }
        if (a == "joyhat") {
            if (const char* p = device_and_index(ev)) return p;
            if (!parse_hat(reader_.word(), ev.joy.value)) return "bad hat direction";
            add_event(EventType::JoyHat, PointerUse::None, ev);
            return nullptr;
        }
        if (a == "focus") {
            const std::string_view w = reader_.word();
            if (w == "in") add_simple(EventType::FocusGained);
            else if (w == "out") add_simple(EventType::FocusLost);
            else return "bad focus (in or out)";
            return nullptr;
        }
        // Events that carry no arguments need only a name and a type.
        static const struct {
            const char* name;
            EventType type;
        } kPlain[] = {{"minimize", EventType::Minimized}, {"restore", EventType::Restored},
                      {"maximize", EventType::Maximized}, {"expose", EventType::Exposed},
                      {"close", EventType::Close}};
        for (const auto& p : kPlain)
            if (a == p.name) {
                add_simple(p.type);
                return nullptr;
            }
        if (a == "resize") {
            // Sizes start at 1 and stop at the largest side frame_is_valid accepts.
            if (const char* p = two_ints(1, kMaxFrameSide, ev.size.w, ev.size.h)) return p;
            add_event(EventType::Resized, PointerUse::None, ev);
            return nullptr;
        }
        if (a == "move") {
            if (const char* p = two_ints(-kMaxCoordinate, kMaxCoordinate, ev.size.x, ev.size.y)) return p;
            add_event(EventType::Moved, PointerUse::None, ev);
            return nullptr;
        }
        if (a == "dump") return host_action(ScriptAction::Dump);
        if (a == "wait") return host_action(ScriptAction::Wait);
        if (a == "hash") return host_action(ScriptAction::Hash);
        if (a == "end") return parse_end();
        return "unknown action";
    }
};

}  // namespace

// On success `entries` holds the whole script and `error` is empty; on failure `entries` is empty
// and `error` names the line, the problem and the line's text. An empty script succeeds with no
// entries.
bool parse_script(const std::string& text, std::vector<ScriptEntry>& entries, std::string& error) {
    entries.clear();
    error.clear();
    std::string_view rest(text);
    int number = 0;
    while (!rest.empty()) {
        // Blank and comment lines count too, so numbers match what an editor shows.
        ++number;
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The last line may lack a newline: find gives npos, substr takes everything, and emptying
        // `rest` ends the loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // A carriage return is not a blank to LineReader, so in a CR LF file it would otherwise
        // stick to the last word, making "end" an unknown action.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        LineParser parser(line, number, entries);
        if (const char* problem = parser.parse()) {
            entries.clear();
            error = "line " + std::to_string(number) + ": " + problem + ": " + std::string(line);
            return false;
        }
    }
    return true;
}

}  // namespace host
