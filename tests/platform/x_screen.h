// A connection of the test's own to an X display, to see what a program
// shows there: its top-level windows by title, where they are, and the
// pixels the server holds. Through xcb, whose headers define no macros that
// clash with the host's names.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

class XScreen {
public:
    // `display` as in $DISPLAY (":3"); empty: $DISPLAY itself.
    explicit XScreen(const std::string& display = "") {
        int screen_number = 0;
        connection_ = xcb_connect(display.empty() ? nullptr : display.c_str(), &screen_number);
        if (xcb_connection_has_error(connection_)) return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screen_number && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) return;
        root = it.data->root;
        width = it.data->width_in_pixels;
        height = it.data->height_in_pixels;
    }
    ~XScreen() { xcb_disconnect(connection_); }
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool connected() const { return root != 0; }

    // The first viewable top-level window titled `title`: a child of the
    // root, or of a window manager's frame there; 0 when none is.
    uint32_t find_window(const std::string& title) { return find_below(root, title, 2); }

    // A window manager that follows the desktop conventions runs: the root
    // names its check window, and that window names itself (one that has
    // ended leaves the root naming a window that is gone).
    bool has_window_manager() {
        const uint32_t check = atom("_NET_SUPPORTING_WM_CHECK", true);
        if (check == XCB_ATOM_NONE) return false;
        const uint32_t named = window_property(root, check);
        return named != 0 && window_property(named, check) == named;
    }

    // Where the window's top-left corner is on the screen.
    bool origin(uint32_t window, int& x, int& y) {
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root, 0, 0), nullptr);
        if (!t) return false;
        x = t->dst_x;
        y = t->dst_y;
        std::free(t);
        return true;
    }

    // The window's place and size on the screen.
    bool geometry(uint32_t window, int& x, int& y, int& w, int& h) {
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (!g) return false;
        x = g->x;
        y = g->y;
        w = g->width;
        h = g->height;
        std::free(g);
        return true;
    }

    // The w x h pixels at (x, y) of the window (its top left by default) as
    // 0x00RRGGBB, row by row; empty when they cannot be read (a screen of 24
    // or 32 bits is assumed).
    std::vector<uint32_t> pixels(uint32_t window, int w, int h, int x = 0, int y = 0) {
        std::vector<uint32_t> out;
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, (int16_t)x, (int16_t)y, (uint16_t)w,
                          (uint16_t)h, ~0u),
            nullptr);
        if (!image) return out;
        if (xcb_get_image_data_length(image) == w * h * 4) {
            out.resize((size_t)w * (size_t)h);
            std::memcpy(out.data(), xcb_get_image_data(image), out.size() * 4);
            for (uint32_t& p : out) p &= 0x00FFFFFFu;
        }
        std::free(image);
        return out;
    }

    // Closes the connection of the client that made `window`, as a user's
    // kill tool would, and waits until the server has done it (a request
    // left unread when this connection closes may never be done).
    void kill_client(uint32_t window) {
        xcb_kill_client(connection_, window);
        sync();
    }

    // Destroys the window, as another client may (a user's tool, a broken
    // window manager), and waits until the server has done it.
    void destroy_window(uint32_t window) {
        xcb_destroy_window(connection_, window);
        sync();
    }

    // Asks the window's program to close it, as a window manager's close
    // button does, and waits until the server has sent the request on.
    void ask_to_close(uint32_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS", false);
        message.data.data32[0] = atom("WM_DELETE_WINDOW", false);
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        sync();
    }

    // The window that has the keyboard focus (0 or 1: none, or the root's pointer).
    uint32_t focused_window() {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const uint32_t window = reply ? reply->focus : 0;
        std::free(reply);
        return window;
    }

    // The window's title (WM_NAME).
    std::string name_of(uint32_t window) {
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        std::string name;
        if (p) name.assign(static_cast<const char*>(xcb_get_property_value(p)), xcb_get_property_value_length(p));
        std::free(p);
        return name;
    }

    // The window a WINDOW property of `window` names; 0 when none.
    uint32_t window_property(uint32_t window, uint32_t property) {
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
        uint32_t named = 0;
        if (p && xcb_get_property_value_length(p) == 4)
            named = *static_cast<const uint32_t*>(xcb_get_property_value(p));
        std::free(p);
        return named;
    }

    uint32_t root = 0;
    int width = 0;
    int height = 0;

private:
    // The atom named `name`; with `only_if_exists`, XCB_ATOM_NONE when no
    // client has made it.
    uint32_t atom(const char* name, bool only_if_exists) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, only_if_exists, (uint16_t)std::strlen(name), name), nullptr);
        const uint32_t value = reply ? reply->atom : uint32_t{XCB_ATOM_NONE};
        std::free(reply);
        return value;
    }

    // A round trip: what was sent before it has been done.
    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    uint32_t find_below(uint32_t parent, const std::string& title, int depth) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr);
        if (!tree) return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        uint32_t found = 0;
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            if (!viewable(children[i])) continue;
            if (name_of(children[i]) == title) found = children[i];
            else if (depth > 1) found = find_below(children[i], title, depth - 1);
        }
        std::free(tree);
        return found;
    }

    bool viewable(uint32_t window) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
        const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return shown;
    }

    xcb_connection_t* connection_ = nullptr;
};
