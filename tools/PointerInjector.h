#pragma once
// A user's pointer on a window, made through the XTest extension: the server moves the real pointer
// and presses the real button, so events reach the window as they would from a mouse.

#include <xcb/xcb.h>

namespace kep {

class PointerInjector {
public:
    // Throws HostError when the server lacks XTest.
    PointerInjector(xcb_connection_t* connection, xcb_window_t window);
    // A button still held (a drag cut short) is let go, so the display is not left with it down.
    ~PointerInjector();
    PointerInjector(const PointerInjector&) = delete;
    PointerInjector& operator=(const PointerInjector&) = delete;

    // Window pixels; the pointer warps there. Throws HostError when the window is gone.
    void moveTo(int x, int y);
    void press();
    void release();

private:
    void fake(uint8_t type, uint8_t detail, int16_t rootX = 0, int16_t rootY = 0);

    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_window_t root_ = 0;
    bool pressed_ = false;
};

} // namespace kep
