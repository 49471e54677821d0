// SPDX-License-Identifier: GPL-3.0-or-later
// startup_waiter PROGRAM [ARGS...]: starts the program on the X display and prints, in
// milliseconds from the exec, when its first top-level window was mapped and when the first
// frame that is not blank reached the screen, then its peak resident memory in KiB. It waits
// for the server's events (CreateNotify, MapNotify, DAMAGE), never polls, so it resolves a
// fraction of a millisecond. The damage is watched from the window's creation, so no drawing
// is missed; each damage's frame is read back, and one of a single colour (the server's
// background, a clear before the widgets) does not count. Without a window manager (as under
// xvfb-run), so top-level windows are the root's children.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

long PeakRssKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Whether the window's contents are one colour: nothing drawn yet but a clear.
bool Blank(xcb_connection_t* x, xcb_window_t window) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
        xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr), &free);
    if (!geometry)
        return true;
    std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> image(
        xcb_get_image_reply(x,
                            xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          geometry->width, geometry->height, ~0u),
                            nullptr),
        &free);
    if (!image)
        return true;
    const uint8_t* data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    for (int i = 4; i + 4 <= length; i += 4)
        if (std::memcmp(data + i, data, 3) != 0) // 24-bit pixels in 32-bit words
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_waiter PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "startup_waiter: no X display\n");
        return 2;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "startup_waiter: the X server has no DAMAGE extension\n");
        return 2;
    }
    free(xcb_damage_query_version_reply(
        x, xcb_damage_query_version(x, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr)); // the mask is in place

    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    double mapped = -1, painted = -1;
    // Every top-level window the program makes is watched from its creation (Qt makes an
    // unmapped leader window first); the window is the first of them mapped.
    std::map<xcb_window_t, xcb_damage_damage_t> watched;
    xcb_window_t window = XCB_NONE;
    while (painted < 0) {
        std::unique_ptr<xcb_generic_event_t, decltype(&free)> event(xcb_wait_for_event(x), &free);
        if (!event)
            break;
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
            if (created->override_redirect || created->parent != root)
                continue; // a tooltip or a menu, not the window
            const xcb_damage_damage_t d = xcb_generate_id(x);
            xcb_damage_create(x, d, created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(x);
            watched[created->window] = d;
        } else if (type == XCB_MAP_NOTIFY && window == XCB_NONE) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
            if (watched.count(map->window)) {
                window = map->window;
                mapped = Now() - start;
            }
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            const double at = Now() - start;
            const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event.get());
            // Repaired before the frame is read, so that a drawing made while it is read is
            // reported again rather than lost.
            xcb_damage_subtract(x, notify->damage, XCB_NONE, XCB_NONE);
            xcb_flush(x);
            if (window != XCB_NONE && notify->drawable == window && !Blank(x, window))
                painted = at;
        }
    }
    usleep(300000); // the first paint settled, before the peak is read
    const long rss = PeakRssKib(child);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(x);
    if (mapped < 0 || painted < 0)
        return 1;
    std::printf("%.2f %.2f %ld\n", mapped, painted, rss);
    return 0;
}
