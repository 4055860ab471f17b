/*
 * Checks the parser that turns script text into a list of timed entries for the headless host. A
 * line consists of a trigger, "frame" or "at" with a number, then an action and its arguments; an
 * action may expand into several entries. Two helpers wrap parse_script: parse_ok expects success
 * and returns the entries, parse_error expects refusal and returns the message. The tests go from
 * the kind of events made, through their payloads and the host's own actions, to lines that must
 * be refused. Nothing is played back here.
 */
#include "headless_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace host;

namespace {

// Parses text that must be valid. A failure is recorded without ending the test, since ASSERT
// cannot be used in a function that returns a value. Callers therefore check the number of entries
// before they index into them.
std::vector<ScriptEntry> parse_ok(const std::string& text) {
    std::vector<ScriptEntry> entries;
    std::string error;
    EXPECT_TRUE(parse_script(text, entries, error)) << text << " -> " << error;
    return entries;
}

std::string parse_error(const std::string& text) {
    std::vector<ScriptEntry> entries;
    std::string error;
    EXPECT_FALSE(parse_script(text, entries, error)) << text;
    // A refused script yields no entries at all, even when good lines come before the bad one.
    EXPECT_TRUE(entries.empty());
    return error;
}

TEST(HeadlessScript, EachActionMakesItsEvents) {
    struct Case {
        const char* line;
        std::vector<EventType> types;
        // Tells how the event relates to the pointer: "mousemove" sets it, "mouserel" shifts it,
        // and buttons and the wheel act where it stands. The other actions leave it alone.
        PointerUse pointer;
    };
    // "key" and "click" expand into a press and a release, and "text" into one event per
    // character. "wheel -2" stays a single event with its amount inside. Key names ignore case, as
    // "Return" and "return" show.
    const Case cases[] = {
        {"frame 1 keydown Return", {EventType::KeyDown}, PointerUse::None},
        {"frame 1 keyup return", {EventType::KeyUp}, PointerUse::None},
        {"frame 1 key left", {EventType::KeyDown, EventType::KeyUp}, PointerUse::None},
        {"frame 1 repeat A", {EventType::KeyDown}, PointerUse::None},
        {"frame 1 text ab", {EventType::Text, EventType::Text}, PointerUse::None},
        {"frame 1 mousemove 10 -5", {EventType::MouseMotion}, PointerUse::MoveTo},
        {"frame 1 mouserel -3 4", {EventType::MouseMotion}, PointerUse::MoveBy},
        {"frame 1 mousedown left", {EventType::MouseDown}, PointerUse::AtPointer},
        {"frame 1 mouseup middle", {EventType::MouseUp}, PointerUse::AtPointer},
        {"frame 1 click right", {EventType::MouseDown, EventType::MouseUp}, PointerUse::AtPointer},
        {"frame 1 wheel -2", {EventType::MouseWheel}, PointerUse::AtPointer},
        {"frame 1 joyadd 0", {EventType::JoyAdded}, PointerUse::None},
        {"frame 1 joyremove 3", {EventType::JoyRemoved}, PointerUse::None},
        {"frame 1 joyaxis 0 1 -32768", {EventType::JoyAxis}, PointerUse::None},
        {"frame 1 joybutton 0 2 down", {EventType::JoyButton}, PointerUse::None},
        {"frame 1 joyhat 0 0 downleft", {EventType::JoyHat}, PointerUse::None},
        {"frame 1 focus in", {EventType::FocusGained}, PointerUse::None},
        {"frame 1 focus out", {EventType::FocusLost}, PointerUse::None},
        {"frame 1 minimize", {EventType::Minimized}, PointerUse::None},
        {"frame 1 restore", {EventType::Restored}, PointerUse::None},
        {"frame 1 maximize", {EventType::Maximized}, PointerUse::None},
        {"frame 1 expose", {EventType::Exposed}, PointerUse::None},
        {"frame 1 resize 800 600", {EventType::Resized}, PointerUse::None},
        {"frame 1 move -10 20", {EventType::Moved}, PointerUse::None},
        {"frame 1 close", {EventType::Close}, PointerUse::None},
        {"at 250 close   # trailing comment", {EventType::Close}, PointerUse::None},
    };
    for (const Case& c : cases) {
        const auto entries = parse_ok(c.line);
        ASSERT_EQ(entries.size(), c.types.size()) << c.line;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].action, ScriptAction::Event) << c.line;
            EXPECT_EQ(entries[i].event.type, c.types[i]) << c.line;
            EXPECT_EQ(entries[i].pointer, c.pointer) << c.line;
            // Lines count from 1, and both halves of a "key" or "click" carry the number of the
            // line they came from.
            EXPECT_EQ(entries[i].line, 1);
        }
    }
}

TEST(HeadlessScript, PayloadsAreResolved) {
    const auto e = parse_ok(
        "# a comment line\n"
        "\n"
        "frame 3 keydown LEFT\r\n"
        "at 1500 repeat KP_8\n"
        "frame 4 mousemove 10 -5\n"
        "frame 4 mouserel -3 4\n"
        "frame 4 click middle\n"
        "frame 4 joyaxis 2 1 -32768\n"
        "frame 4 joybutton 1 7 up\n"
        "frame 4 joyhat 0 1 upright\n"
        "frame 4 resize 800 600\n"
        "frame 4 wheel 3\n");
    // Ten script lines make eleven entries, because "click" gives two; from there on the index
    // runs one ahead.
    ASSERT_EQ(e.size(), 11u);
    EXPECT_EQ(e[0].line, 3);
    EXPECT_EQ(e[0].trigger, ScriptTrigger::Frame);
    EXPECT_EQ(e[0].when, 3u);
    EXPECT_EQ(e[0].event.key.vk, 0x25);
    EXPECT_EQ(e[0].event.key.scan, 0xCB);
    EXPECT_FALSE(e[0].event.key.repeat);
    EXPECT_EQ(e[1].trigger, ScriptTrigger::At);
    EXPECT_EQ(e[1].when, 1500u);
    EXPECT_EQ(e[1].event.key.vk, 0x68);
    EXPECT_EQ(e[1].event.key.scan, 0x48);
    // "repeat" is a key press with this flag set, which is the difference from "keydown".
    EXPECT_TRUE(e[1].event.key.repeat);
    EXPECT_EQ(e[2].event.mouse.x, 10);
    EXPECT_EQ(e[2].event.mouse.y, -5);
    EXPECT_EQ(e[3].event.mouse.dx, -3);
    EXPECT_EQ(e[3].event.mouse.dy, 4);
    EXPECT_EQ(e[4].event.mouse.button, ButtonMiddle);
    EXPECT_EQ(e[5].event.mouse.button, ButtonMiddle);
    EXPECT_EQ(e[6].event.joy.device, 2);
    // The arguments come in the order device, index, value, so "2 1 -32768" is axis 1 of device 2.
    EXPECT_EQ(e[6].event.joy.index, 1);
    EXPECT_EQ(e[6].event.joy.value, -32768);
    EXPECT_EQ(e[7].event.joy.index, 7);
    // "up" is stored as the value 0.
    EXPECT_EQ(e[7].event.joy.value, 0);
    // A diagonal is the combination of two direction bits.
    EXPECT_EQ(e[8].event.joy.value, HatUp | HatRight);
    EXPECT_EQ(e[9].event.size.w, 800);
    EXPECT_EQ(e[9].event.size.h, 600);
    EXPECT_EQ(e[10].event.mouse.wheel, 3);
    EXPECT_EQ(e[10].line, 12);
}

TEST(HeadlessScript, TextTakesTheRestOfTheLineAsTyped) {
    // '#' and extra blanks are typed, not a comment; UTF-8 gives Latin-1.
    const auto e = parse_ok("frame 2 text  a#\xC3\xA9\n");
    // One blank ends the word "text" and the second is typed, so four characters remain. The bytes
    // C3 A9 decode to (3 << 6) | 0x29, which is 0xE9.
    ASSERT_EQ(e.size(), 4u);
    const uint32_t expected[] = {' ', 'a', '#', 0xE9};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(e[i].event.ch, expected[i]) << i;
}

TEST(HeadlessScript, HostActions) {
    const auto e = parse_ok(
        "frame 5 dump shots/title.PNG\n"
        "frame 5 wait 250\n"
        "frame 9 end\n"
        "at 60000 end 3\n"
        "frame 7 hash\n");
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].action, ScriptAction::Dump);
    // The image type is recognised in capitals too, and the path keeps its spelling.
    EXPECT_EQ(e[0].path, "shots/title.PNG");
    EXPECT_EQ(e[1].action, ScriptAction::Wait);
    EXPECT_EQ(e[1].wait_ms, 250u);
    EXPECT_EQ(e[2].action, ScriptAction::End);
    // Without an argument, "end" exits with 0.
    EXPECT_EQ(e[2].exit_code, 0);
    EXPECT_EQ(e[3].action, ScriptAction::End);
    EXPECT_EQ(e[3].trigger, ScriptTrigger::At);
    EXPECT_EQ(e[3].exit_code, 3);
    EXPECT_EQ(e[4].action, ScriptAction::Hash);
    // Entries stay in the order of the script: frame 7 comes after frame 9 and is not sorted ahead
    // of it.
    EXPECT_EQ(e[4].when, 7u);
}

TEST(HeadlessScript, BadLinesAreRefused) {
    // Each line has a single fault, so that it is refused for that reason. Some sit just past a
    // limit: 256 does not fit in one byte of exit code, and 3600001 ms is one more than an hour.
    // The twenty nines do not fit in 64 bits, so an overflowing number must be refused and not
    // wrapped.
    const char* bad[] = {
        "frame 1 jump",                 // unknown action
        "frame 1 keydown NoSuchKey",    // unknown key
        "frame 1 keydown",              // missing key
        "frame 1",                      // missing action
        "later 1 close",                // unknown trigger
        "frame x close",                // bad number
        "frame -1 close",
        "at 99999999999999999999 close",
        "frame 1 mousemove 10",         // missing argument
        "frame 1 mouserel a b",
        "frame 1 click up",             // bad button
        "frame 1 wheel",
        "frame 1 joyaxis 0 1",
        "frame 1 joyaxis 0 1 40000",    // out of range
        "frame 1 joybutton 0 1 pressed",
        "frame 1 joyhat 0 0 sideways",
        "frame 1 focus maybe",
        "frame 1 resize 0 480",
        "frame 1 close now",            // too many arguments
        "frame 1 text",                 // nothing to type
        "frame 1 text a\tb",            // a tab cannot be typed
        "frame 1 text \xC3",            // broken UTF-8
        "at 100 dump x.png",            // dump needs a frame trigger
        "frame 0 dump x.png",           // there is no present 0
        "frame 1 dump x.bmp",           // unknown image type
        "frame 1 dump",
        "at 5 wait 10",
        "frame 1 wait",
        "frame 1 wait 3600001",
        "at 5 hash",                    // hash needs a frame trigger
        "frame 0 hash",
        "frame 1 hash now",
        "frame 1 end 256",
        "frame 0 end",
    };
    // The checks are inside parse_error, so the returned message is not needed here.
    for (const char* line : bad) parse_error(line);
}

TEST(HeadlessScript, ErrorNamesTheLineAndItsText) {
    // The bad line is the fourth, after a valid one, a blank one and a comment. The message has to
    // give that number, the reason and the line as written, so that a script's writer can find it.
    const std::string error = parse_error("frame 1 key A\n\n# fine\nframe 2 keydown Nope\nframe 3 key B\n");
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown key"), std::string::npos) << error;
    EXPECT_NE(error.find("frame 2 keydown Nope"), std::string::npos) << error;
}

}  // namespace
