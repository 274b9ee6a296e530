// SPDX-License-Identifier: GPL-3.0-or-later
// The window manager's side of the tests that run the program on an X server: lists the mapped
// top-level windows of a process, or clicks the close box of its main window by sending it the
// message a window manager sends.
//
//   x11_windows list PID    prints "normal" or "dialog" for each mapped window of PID
//   x11_windows close PID   asks PID's mapped normal window to close; status 1 when none is

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

std::vector<uint32_t> property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t name,
                               xcb_atom_t type)
{
    std::vector<uint32_t> values;
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 32), nullptr);
    if (r && r->format == 32) {
        const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(r));
        values.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return values;
}

struct Window
{
    xcb_window_t id;
    bool dialog;
};

std::vector<Window> windowsOf(xcb_connection_t *c, xcb_window_t root, uint32_t pid)
{
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const xcb_atom_t typeAtom = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dialogAtom = atom(c, "_NET_WM_WINDOW_TYPE_DIALOG");
    std::vector<Window> found;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return found;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t w = children[i];
        xcb_get_window_attributes_reply_t *a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool mapped = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        if (!mapped || property(c, w, pidAtom, XCB_ATOM_CARDINAL) != std::vector<uint32_t>{pid})
            continue;
        bool dialog = false;
        for (uint32_t t : property(c, w, typeAtom, XCB_ATOM_ATOM))
            dialog = dialog || t == dialogAtom;
        found.push_back({w, dialog});
    }
    std::free(tree);
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const std::string command = argv[1];
    const auto pid = uint32_t(std::strtoul(argv[2], nullptr, 10));
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::vector<Window> windows = windowsOf(c, root, pid);
    int status = 1;
    if (command == "list") {
        for (const Window &w : windows)
            std::printf("%s\n", w.dialog ? "dialog" : "normal");
        status = 0;
    } else if (command == "close") {
        for (const Window &w : windows) {
            if (w.dialog)
                continue;
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = w.id;
            event.type = atom(c, "WM_PROTOCOLS");
            event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
            event.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(c, 0, w.id, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char *>(&event));
            status = 0;
        }
        xcb_flush(c);
    }
    xcb_disconnect(c);
    return status;
}
