#pragma once
// The pixels a window shows, with the windows inside it, written as a PNG file or one read.

#include <cstdint>
#include <optional>
#include <string>

#include <xcb/xcb.h>

namespace kep {

// Throws HostError when the window cannot be read or the file cannot be written.
void writeWindowScreenshot(xcb_connection_t* connection, xcb_window_t window, const std::string& file);

// The colour of window pixel (x, y) as 0xRRGGBB, as the screenshot holds it; none while the pixel
// lies outside the window. Throws HostError when the window is gone or the display's pixels are not
// 24-bit colour.
std::optional<uint32_t> readWindowPixel(xcb_connection_t* connection, xcb_window_t window, int x, int y);

} // namespace kep
