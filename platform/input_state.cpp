/*
 * Folds the host's events, one at a time, into tables of keys, mouse and joysticks. apply is the
 * way in; the take functions hand out what has gathered since the last call and then clear it,
 * while the other readers leave the state as it is. The public functions take g_lock themselves
 * and the helpers in the unnamed namespace expect it to be held: std::mutex is not recursive, so a
 * helper must not lock it or call a public function.
 */
#include "input_state.h"

#include <cstring>
#include <mutex>

namespace input_state {
namespace {

// Events are applied on the pumping thread, but the polled services may run
// on another one (the multimedia timer), so the state sits behind a lock.
std::mutex g_lock;
uint8_t g_keys[256];
uint8_t g_pressed[256];  // keys that went down since the keyboard was last taken; apply sets, take_keys clears
uint8_t g_mouse_buttons;
int g_mouse_dx, g_mouse_dy;
Joystick g_joysticks[kMaxJoysticks];

// The present test matters because an empty slot is zeroed and would otherwise match device id 0.
Joystick* find_joystick(int device) {
    for (Joystick& j : g_joysticks)
        if (j.present && j.device == device) return &j;
    return nullptr;
}

void attach_joystick(int device) {
    if (find_joystick(device)) return;
    for (Joystick& j : g_joysticks) {
        if (!j.present) {
            // The slot may still hold the axes and buttons of a removed joystick, so it is cleared
            // whole. When no slot is free the device stays unknown and its later events are
            // dropped.
            j = Joystick{};
            j.present = true;
            j.device = device;
            return;
        }
    }
}

void apply_joystick(const host::Event& e) {
    if (e.type == host::EventType::JoyAdded) {
        attach_joystick(e.joy.device);
        return;
    }
    Joystick* j = find_joystick(e.joy.device);
    if (!j) return;
    const int i = e.joy.index;
    switch (e.type) {
    case host::EventType::JoyRemoved: j->present = false; break;
    case host::EventType::JoyAxis:
        if (i >= 0 && i < kJoyAxes) j->axes[i] = static_cast<int16_t>(e.joy.value);
        break;
    case host::EventType::JoyButton:
        if (i >= 0 && i < kJoyButtons) j->buttons[i] = e.joy.value ? 1 : 0;
        break;
    case host::EventType::JoyHat:
        if (i >= 0 && i < kJoyHats) j->hats[i] = static_cast<uint8_t>(e.joy.value);
        break;
    default: break;
    }
}

void clear_keys_and_buttons() {
    std::memset(g_keys, 0, sizeof g_keys);
    std::memset(g_pressed, 0, sizeof g_pressed);
    g_mouse_buttons = 0;
}

uint8_t button_bit(uint8_t button) {
    // Button 3 gives 1 << 2 = 4. A number outside 1 to 5 gives 0, which changes nothing on press
    // or release.
    return (button >= 1 && button <= 5) ? static_cast<uint8_t>(1u << (button - 1)) : 0;
}

}  // namespace

void apply(const host::Event& e) {
    std::lock_guard<std::mutex> lock(g_lock);
    switch (e.type) {
    case host::EventType::KeyDown: g_keys[e.key.scan] = g_pressed[e.key.scan] = 0x80; break;
    // g_pressed stays set, so a key pressed and released before the next take_keys still reads
    // 0x80 there once.
    case host::EventType::KeyUp: g_keys[e.key.scan] = 0; break;
    case host::EventType::MouseMotion:
        g_mouse_dx += e.mouse.dx;
        g_mouse_dy += e.mouse.dy;
        break;
    case host::EventType::MouseDown: g_mouse_buttons |= button_bit(e.mouse.button); break;
    case host::EventType::MouseUp: g_mouse_buttons &= static_cast<uint8_t>(~button_bit(e.mouse.button)); break;
    case host::EventType::FocusLost: clear_keys_and_buttons(); break;
    case host::EventType::JoyAdded:
    case host::EventType::JoyRemoved:
    case host::EventType::JoyAxis:
    case host::EventType::JoyButton:
    case host::EventType::JoyHat: apply_joystick(e); break;
    default: break;
    }
    g_keys[0] = 0;  // scan code 0 is "no key"
}

void take_keys(uint8_t* out) {
    std::lock_guard<std::mutex> lock(g_lock);
    for (int i = 0; i < 256; ++i) out[i] = g_keys[i] | g_pressed[i];
    std::memset(g_pressed, 0, sizeof g_pressed);
    // apply zeroes g_keys[0] but not g_pressed[0], so an event with scan code 0 could still show
    // here.
    out[0] = 0;
}

bool key_down(uint8_t scan) {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_keys[scan] != 0;
}

uint8_t mouse_buttons() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_mouse_buttons;
}

void take_mouse_motion(int& dx, int& dy) {
    std::lock_guard<std::mutex> lock(g_lock);
    dx = g_mouse_dx;
    dy = g_mouse_dy;
    g_mouse_dx = g_mouse_dy = 0;
}

const Joystick* joystick(int n) {
    std::lock_guard<std::mutex> lock(g_lock);
    // Empty slots do not use up n: with slots 0 and 2 present, n = 1 passes slot 0, skips slot 1
    // and returns slot 2.
    for (const Joystick& j : g_joysticks)
        if (j.present && n-- == 0) return &j;
    return nullptr;
}

void release_all() {
    std::lock_guard<std::mutex> lock(g_lock);
    clear_keys_and_buttons();
}

void reset_for_tests() {
    std::lock_guard<std::mutex> lock(g_lock);
    clear_keys_and_buttons();
    g_mouse_dx = g_mouse_dy = 0;
    for (Joystick& j : g_joysticks) j = Joystick{};
}

}  // namespace input_state
