#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

// A connection of the test's own to the display the program runs on, to see what the window
// manager sees and to do what it does.
class XDisplay {
public:
    XDisplay() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~XDisplay() { xcb_disconnect(c_); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool ok() const { return !xcb_connection_has_error(c_) && root_ != 0; }
    xcb_connection_t* connection() const { return c_; }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name) const {
        auto cookie = xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::string(name).size()), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c_, cookie, nullptr);
        const xcb_atom_t a = reply ? reply->atom : 0;
        free(reply);
        return a;
    }

    // A property of 32-bit window ids (or cardinals) on a window.
    std::vector<uint32_t> windows(xcb_window_t w, const char* property) const {
        auto cookie =
            xcb_get_property(c_, 0, w, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c_, cookie, nullptr);
        std::vector<uint32_t> out;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            out.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
        return out;
    }

    // The managed windows, bottom to top.
    std::vector<uint32_t> stacking() const { return windows(root_, "_NET_CLIENT_LIST_STACKING"); }
    uint32_t active() const {
        const auto a = windows(root_, "_NET_ACTIVE_WINDOW");
        return a.empty() ? 0 : a.front();
    }
    // Where the keys go. The window manager names the active window at once, but a program
    // that takes the focus itself (as Qt does) moves the keyboard there only when it gets to
    // the window manager's message.
    uint32_t inputFocus() const {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const uint32_t focus = reply ? reply->focus : 0;
        free(reply);
        return focus;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

}  // namespace vesk
