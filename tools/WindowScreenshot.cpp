/*
 * Reads an X window's pixels for the score's wait and screenshot lines: readWindowPixel fetches
 * one pixel as 0xRRGGBB, and writeWindowScreenshot fetches the whole window and saves it as a PNG.
 * Both first check through readableWindowSize that the window exists and that its pixels are
 * 24-bit colour in little-endian 32-bit words, cairo's RGB24 layout, so the server's bytes are
 * copied without conversion. Each xcb reply is freed with std::free.
 */
#include "tools/WindowScreenshot.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "tools/HostError.h"

namespace kep {

namespace {

// cairo's PNG writer calls this with each piece of the file; appending to the vector passed as
// closure collects the whole PNG in memory for the write that follows.
cairo_status_t appendPngBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// 24-bit pixels in 32-bit little-endian words are cairo's RGB24 layout; other servers are rare.
bool serverUsesCairoLayout(xcb_connection_t* connection, uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Byte order and bits per pixel both matter: MSB-first words or 24 packed bits would put the
    // colour bytes at other offsets than RGB24 expects.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth) return it.data->bits_per_pixel == 32;
    }
    return false;
}

struct WindowSize {
    int width;
    int height;
};

// Throws HostError (starting with `what`) unless the window has 24-bit pixels in cairo's layout.
WindowSize readableWindowSize(xcb_connection_t* connection, xcb_window_t window, const std::string& what) {
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (geometry == nullptr) throw HostError(what + ": the editor window is gone");
    const WindowSize size{geometry->width, geometry->height};
    const uint8_t depth = geometry->depth;
    std::free(geometry);
    if (depth != 24 || !serverUsesCairoLayout(connection, depth)) {
        throw HostError(what + ": the display's pixel format is not 24-bit colour in 32-bit words");
    }
    return size;
}

xcb_get_image_reply_t* readImage(xcb_connection_t* connection, xcb_window_t window, int x, int y, int width, int height) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
        &error);
    std::free(error);
    return image;
}

} // namespace

std::optional<uint32_t> readWindowPixel(xcb_connection_t* connection, xcb_window_t window, int x, int y) {
    const std::string what = "cannot read pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    const WindowSize size = readableWindowSize(connection, window, what);
    // A pixel outside the window has no colour rather than an error, since the window may still
    // grow to cover it.
    if (x < 0 || y < 0 || x >= size.width || y >= size.height) return std::nullopt;
    xcb_get_image_reply_t* image = readImage(connection, window, x, y, 1, 1);
    if (image == nullptr) throw HostError(what + ": the window's pixels cannot be read");
    const int length = xcb_get_image_data_length(image);
    uint32_t pixel = 0;
    if (length >= 4) std::memcpy(&pixel, xcb_get_image_data(image), 4);
    std::free(image);
    if (length < 4) throw HostError(what + ": the server sent no pixel");
    // The four bytes blue, green, red and padding, copied into a word on a little-endian machine,
    // give 0xXXRRGGBB; the mask drops the padding byte.
    return pixel & 0xFFFFFF;
}

void writeWindowScreenshot(xcb_connection_t* connection, xcb_window_t window, const std::string& file) {
    const WindowSize size = readableWindowSize(connection, window, "cannot take a screenshot");
    const int width = size.width;
    const int height = size.height;
    xcb_get_image_reply_t* image = readImage(connection, window, 0, 0, width, height);
    if (image == nullptr) throw HostError("cannot take a screenshot: the window's pixels cannot be read");
    const uint8_t* pixels = xcb_get_image_data(image);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (static_cast<size_t>(xcb_get_image_data_length(image)) < rowBytes * static_cast<size_t>(height)) {
        std::free(image);
        throw HostError("cannot take a screenshot: the server sent too few pixels");
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // The surface is flushed before its data is written directly and marked dirty afterwards, as
    // cairo asks for direct access to an image surface's pixels.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (data != nullptr) {
        // Rows are copied one by one because cairo's stride may be wider than width × 4, while the
        // server's rows, 32 bits a pixel, are exactly that wide, as the length check above
        // assumes.
        for (int y = 0; y < height; ++y) std::memcpy(data + static_cast<size_t>(y) * stride, pixels + rowBytes * y, rowBytes);
    }
    std::free(image);
    cairo_surface_mark_dirty(surface);
    std::vector<uint8_t> png;
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendPngBytes, &png);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS || data == nullptr) {
        throw HostError("cannot take a screenshot: the PNG cannot be made");
    }
    std::error_code ec;
    // The file is written only once the PNG is whole in memory, so a failing cairo step leaves any
    // earlier file at that path as it was.
    if (!platform::writeFileAtomically(file, std::span<const uint8_t>(png), ec)) {
        throw HostError("cannot write the screenshot " + file + ": " + ec.message());
    }
}

} // namespace kep
