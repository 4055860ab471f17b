// Input made through the X server's test extension, as a player's keyboard
// and pointer would make it: keys pressed and let go (or held for a real
// time), the pointer moved and the left button clicked. Each call waits for
// the server to have done it. Tests that include this link X11::xcb_xtest.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <thread>

class XInput {
public:
    // `display` as in $DISPLAY; null: $DISPLAY itself.
    explicit XInput(const char* display = nullptr) : c_(xcb_connect(display, nullptr)) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
    }
    ~XInput() { xcb_disconnect(c_); }
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    // The first key the server's keyboard mapping gives `keysym`; 0 when none.
    xcb_keycode_t keycode_of(xcb_keysym_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, static_cast<xcb_keycode_t>(first), static_cast<uint8_t>(count)), nullptr);
        if (!map) return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        const int per_key = map->keysyms_per_keycode;
        xcb_keycode_t found = 0;
        for (int k = 0; k < count && !found; ++k)
            for (int j = 0; j < per_key && !found; ++j)
                if (syms[k * per_key + j] == keysym) found = static_cast<xcb_keycode_t>(first + k);
        std::free(map);
        return found;
    }

    // Presses the key of `keysym`, holds it `held_ms` and lets it go; false
    // when no key gives the keysym.
    bool hold(xcb_keysym_t keysym, int held_ms) { return hold_together({keysym}, held_ms); }

    // Presses the keys of `keysyms` in their order (modifiers first), holds
    // them `held_ms` and lets them go in the reverse order; false when a
    // keysym has no key.
    bool hold_together(std::initializer_list<xcb_keysym_t> keysyms, int held_ms) {
        xcb_keycode_t codes[8];
        int count = 0;
        for (const xcb_keysym_t keysym : keysyms) {
            if (count == 8 || (codes[count] = keycode_of(keysym)) == 0) return false;
            ++count;
        }
        for (int i = 0; i < count; ++i) xcb_test_fake_input(c_, XCB_KEY_PRESS, codes[i], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
        if (held_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(held_ms));
        for (int i = count - 1; i >= 0; --i)
            xcb_test_fake_input(c_, XCB_KEY_RELEASE, codes[i], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
        return true;
    }

    // The pointer to (x, y) of the screen.
    void pointer(int x, int y) {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(x),
                            static_cast<int16_t>(y), 0);
        sync();
    }

    // A press and release of the left button where the pointer is.
    void click() {
        for (const uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE}) {
            xcb_test_fake_input(c_, type, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            sync();
        }
    }

private:
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};
