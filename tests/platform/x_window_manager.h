// Requests to the window manager about a top-level window, as a desktop's
// panel or a user's title-bar buttons make them: the desktop conventions'
// client messages to the root window (maximise, restore, activate, move and
// size) and the iconify request. The window manager decides what comes of
// them; each call returns once the server has the request.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

class XWindowManager {
public:
    // `display` as in $DISPLAY; null: $DISPLAY itself.
    explicit XWindowManager(const char* display = nullptr) : c_(xcb_connect(display, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~XWindowManager() { xcb_disconnect(c_); }
    XWindowManager(const XWindowManager&) = delete;
    XWindowManager& operator=(const XWindowManager&) = delete;

    // The title bar's maximise button (on) and its restore (off).
    void maximise(uint32_t window, bool on) {
        send(window, "_NET_WM_STATE",
             {on ? 1u : 0u, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0});
    }

    // The title bar's minimise button.
    void iconify(uint32_t window) {
        constexpr uint32_t kIconicState = 3;
        send(window, "WM_CHANGE_STATE", {kIconicState, 0, 0, 0, 0});
    }

    // A click on the window's entry in a task bar: shown, raised and focused.
    void activate(uint32_t window) {
        constexpr uint32_t kFromPager = 2;
        send(window, "_NET_ACTIVE_WINDOW", {kFromPager, XCB_CURRENT_TIME, 0, 0, 0});
    }

    // The frame dragged so that the window's top-left corner is at (x, y).
    void move(uint32_t window, int x, int y) { move_resize(window, 1u << 8 | 1u << 9, x, y, 0, 0); }

    // The frame's corner dragged so that the window is w x h.
    void resize(uint32_t window, int w, int h) { move_resize(window, 1u << 10 | 1u << 11, 0, 0, w, h); }

private:
    // _NET_MOVERESIZE_WINDOW with the north-west gravity and the given
    // fields' flags, from a pager.
    void move_resize(uint32_t window, uint32_t fields, int x, int y, int w, int h) {
        constexpr uint32_t kNorthWest = 1, kFromPager = 2u << 12;
        send(window, "_NET_MOVERESIZE_WINDOW",
             {kNorthWest | fields | kFromPager, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
              static_cast<uint32_t>(w), static_cast<uint32_t>(h)});
    }

    uint32_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const uint32_t value = reply ? reply->atom : uint32_t{XCB_ATOM_NONE};
        std::free(reply);
        return value;
    }

    struct Data {
        uint32_t d[5];
    };

    void send(uint32_t window, const char* type, Data data) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(type);
        std::memcpy(event.data.data32, data.d, sizeof data.d);
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // the server has it
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};
