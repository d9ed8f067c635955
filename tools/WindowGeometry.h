#pragma once
// The sizes the X server holds for a host's window and for the plug-in's window inside it, read
// from the server itself rather than from what either side believes.

#include <optional>
#include <string>
#include <utility>

#include <xcb/xcb.h>

namespace kep {

struct WindowGeometry {
    int width = 0;
    int height = 0;
    // The first window inside the host's window; none while the plug-in has not made one.
    std::optional<std::pair<int, int>> child;

    // "the window is 700x516, the plug-in's window 700x516" (or "..., no plug-in window").
    std::string text() const;
};

// Throws HostError when the window is gone.
WindowGeometry readWindowGeometry(xcb_connection_t* connection, xcb_window_t window);

} // namespace kep
