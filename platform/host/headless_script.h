// The headless host's input script: a text file of timed actions that stand
// in for a player. One action a line; blank lines are ignored; a line whose
// first word starts with '#' is a comment, and so is the rest of a line from
// a word that starts with '#' (except in `text`, which takes the line as is).
//
//   <trigger> <action> [arguments]
//
// Triggers:
//   frame N   after present number N (presents count from 1); events are
//             released at the next poll, N = 0 releases them at the first
//   at MS     once the virtual clock has reached MS milliseconds
//
// Actions that make events (released into the queue in script order):
//   keydown NAME | keyup NAME | key NAME (down then up) | repeat NAME
//             NAME from the key table ("A", "Return", "Left", "KP_8", ...),
//             matched without regard to case
//   text STRING      one Text event per character; STRING is everything after
//                    the single blank that follows `text` (UTF-8, characters
//                    32..126 and 160..255)
//   mousemove X Y    pointer to X,Y in logical pixels (clamped to the window)
//   mouserel DX DY   relative motion; the pointer follows, clamped
//   mousedown B | mouseup B | click B     B is left, right or middle
//   wheel N          N notches, positive away from the user
//   joyadd D | joyremove D
//   joyaxis D AXIS VALUE                  VALUE in -32768..32767
//   joybutton D BUTTON down|up
//   joyhat D HAT centered|up|right|down|left|upright|upleft|downright|downleft
//   focus in|out | minimize | restore | maximize | expose | close
//   resize W H       client size | move X Y   outer position
//
// Actions that the host carries out itself (trigger `frame N`, N >= 1, only,
// because each belongs to one present):
//   dump FILE        write the image of present N, right after it, as PNG or
//                    PPM by the extension; relative to the working directory
//   wait MS          right after present N, advance the virtual clock by MS
//                    milliseconds (as a sleep would; at most 3600000)
//   hash             right after present N, log its hash in the frame log
//                    (see host_headless.h); a script with `hash` lines logs
//                    only the presents they name, and hashes no other
// and, with either trigger:
//   end [CODE]       flush the logs and exit the process with CODE (0..255,
//                    default 0): after present N, or once the clock has
//                    reached MS
#pragma once

#include "host.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum class ScriptTrigger : uint8_t { Frame, At };

enum class ScriptAction : uint8_t {
    Event,  // queue `event`
    Dump,   // write the image of present `when` to `path`
    Wait,   // advance the virtual clock by `wait_ms`
    Hash,   // log the hash of present `when`
    End,    // flush the logs, exit with `exit_code`
};

// What a scripted mouse event does with the host's virtual pointer when it is
// delivered (only then is the target window, and so the clamp, known).
enum class PointerUse : uint8_t {
    None,
    MoveTo,     // event.mouse.x/y is the target; dx/dy follow from the old position
    MoveBy,     // event.mouse.dx/dy move the pointer
    AtPointer,  // buttons and wheel: x/y become the pointer position
};

struct ScriptEntry {
    int line = 0;  // 1-based, for messages
    ScriptTrigger trigger = ScriptTrigger::Frame;
    uint64_t when = 0;  // present number or milliseconds
    ScriptAction action = ScriptAction::Event;
    Event event{};
    PointerUse pointer = PointerUse::None;
    std::string path;
    uint64_t wait_ms = 0;
    int exit_code = 0;
};

// Parses a whole script. Actions that make several events (key, click, text)
// give one entry per event, all with the same trigger and line. On an error
// returns false with "line N: <what>: <the line>" in `error`.
bool parse_script(const std::string& text, std::vector<ScriptEntry>& entries, std::string& error);

}  // namespace host
