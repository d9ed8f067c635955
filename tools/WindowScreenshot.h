#pragma once
// The pixels a window shows, with the windows inside it, written as a PNG file.

#include <string>

#include <xcb/xcb.h>

namespace kep {

// Throws HostError when the window cannot be read or the file cannot be written.
void writeWindowScreenshot(xcb_connection_t* connection, xcb_window_t window, const std::string& file);

} // namespace kep
