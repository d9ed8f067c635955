/*
 * Drives the X server's real pointer and Shift key through XTest requests on an xcb connection,
 * relative to one window. The constructor checks for XTest and records the root of that window's
 * screen. Moves convert window pixels to root coordinates on every call, and each fake event is
 * flushed at once. pressed_ and shiftHeld_ track what this object holds down, so the destructor
 * can let it go and heldByOther can tell its own press from another's.
 */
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
    // The root is the window that absolute motion events are given in.
    root_ = geometry->root;
    std::free(geometry);
}

PointerInjector::~PointerInjector() {
    if (pressed_) release();
    if (shiftHeld_) holdShift(false);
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

void PointerInjector::turnWheel(int notches) {
    // Each notch is a press and a release of its button, as a wheel's driver reports it.
    const uint8_t button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        fake(XCB_BUTTON_PRESS, button);
        fake(XCB_BUTTON_RELEASE, button);
    }
}

void PointerInjector::holdShift(bool held) {
    // Asking for the current state sends no event, so Shift is never pressed twice without a
    // release.
    if (held == shiftHeld_) return;
    fake(held ? XCB_KEY_PRESS : XCB_KEY_RELEASE, shiftKeycode());
    shiftHeld_ = held;
}

void PointerInjector::sync() {
    // Waiting for the GetInputFocus reply makes a round trip: the server answers only after it has
    // handled every request sent before it.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

bool PointerInjector::heldByOther() {
    // While this object holds the button, the query would see its own press, so it answers false.
    if (pressed_) return false;
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, window_), nullptr);
    // A failed query counts as nothing held.
    if (reply == nullptr) return false;
    // Only buttons 1 to 3 count, not the wheel buttons.
    constexpr uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    const bool held = (reply->mask & kButtons) != 0;
    std::free(reply);
    return held;
}

bool PointerInjector::insideWindowAt(int x, int y) {
    // Translating from the window to itself leaves the point where it is and reports the child
    // window that contains it, or XCB_NONE when there is none.
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        connection_,
        xcb_translate_coordinates(connection_, window_, window_, static_cast<int16_t>(x), static_cast<int16_t>(y)),
        nullptr);
    if (at == nullptr) throw HostError("the editor window is gone");
    const bool inside = at->child != XCB_NONE;
    std::free(at);
    return inside;
}

uint8_t PointerInjector::shiftKeycode() {
    // The keycode is looked up once and cached; 0 means it has not been found yet.
    if (shiftKeycode_ != 0) return shiftKeycode_;
    constexpr xcb_keysym_t kShiftL = 0xFFE1;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (mapping != nullptr) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
        const int perCode = mapping->keysyms_per_keycode;
        // The mapping is a flat table of keysyms_per_keycode entries for each keycode from
        // min_keycode on. With min_keycode 8 and a match in row 42, Shift is keycode 50.
        for (int code = 0; code < count && shiftKeycode_ == 0; ++code) {
            for (int i = 0; i < perCode; ++i) {
                if (syms[code * perCode + i] == kShiftL) {
                    shiftKeycode_ = static_cast<uint8_t>(setup->min_keycode + code);
                    break;
                }
            }
        }
        std::free(mapping);
    }
    if (shiftKeycode_ == 0) throw HostError("the X server's keyboard has no Shift key");
    return shiftKeycode_;
}

void PointerInjector::fake(uint8_t type, uint8_t detail, int16_t rootX, int16_t rootY) {
    // Motion is absolute on the given root; device 0 is the core pointer.
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root_ : XCB_NONE, rootX,
                        rootY, 0);
    // Flushed at once, so each event goes to the server without waiting for a later request.
    xcb_flush(connection_);
}

} // namespace kep
