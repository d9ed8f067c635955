#include "tools/PointerInjector.h"

#include <xcb/xtest.h>

#include <cstdlib>

#include "tools/HostError.h"

namespace kep {

PointerInjector::PointerInjector(xcb_connection_t* connection, xcb_window_t window)
    : connection_(connection), window_(window) {
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection_, &xcb_test_id);
    if (xtest == nullptr || !xtest->present) throw HostError("the X server has no XTest extension to move the pointer");
    std::free(xcb_test_get_version_reply(connection_, xcb_test_get_version(connection_, 2, 2), nullptr));
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr);
    if (geometry == nullptr) throw HostError("the editor window is gone");
    root_ = geometry->root;
    std::free(geometry);
}

PointerInjector::~PointerInjector() {
    if (pressed_) release();
}

void PointerInjector::moveTo(int x, int y) {
    // Asked each time: a window manager may have moved the window since.
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        connection_,
        xcb_translate_coordinates(connection_, window_, root_, static_cast<int16_t>(x), static_cast<int16_t>(y)),
        nullptr);
    if (at == nullptr) throw HostError("the editor window is gone");
    const int16_t rootX = at->dst_x;
    const int16_t rootY = at->dst_y;
    std::free(at);
    fake(XCB_MOTION_NOTIFY, 0, rootX, rootY);
}

void PointerInjector::press() {
    fake(XCB_BUTTON_PRESS, 1);
    pressed_ = true;
}

void PointerInjector::release() {
    fake(XCB_BUTTON_RELEASE, 1);
    pressed_ = false;
}

void PointerInjector::fake(uint8_t type, uint8_t detail, int16_t rootX, int16_t rootY) {
    // Motion is absolute on the given root; device 0 is the core pointer.
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root_ : XCB_NONE, rootX,
                        rootY, 0);
    xcb_flush(connection_);
}

} // namespace kep
