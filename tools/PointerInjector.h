#pragma once
// A user's pointer on a window, made through the XTest extension: the server moves the real pointer,
// presses the real button and turns the real wheel (buttons 4 and 5), so events reach the window as
// they would from a mouse. The Shift key can be held meanwhile, as a hand holds it.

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
    // Notches of the wheel: up (away from the user) for positive counts, down for negative.
    void turnWheel(int notches);
    // Throws HostError when the keyboard has no Shift key.
    void holdShift(bool held);
    // Returns once the server has taken what was sent: the window has its events by then.
    void sync();
    // Whether a button is down that this pointer did not press: another hand on the mouse.
    bool heldByOther();
    // Whether a window inside the host's window (one of the plug-in's) lies at window pixel (x, y),
    // mapped: only there does a press reach the view. Throws HostError when the window is gone.
    bool insideWindowAt(int x, int y);

private:
    void fake(uint8_t type, uint8_t detail, int16_t rootX = 0, int16_t rootY = 0);
    uint8_t shiftKeycode();

    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_window_t root_ = 0;
    bool pressed_ = false;
    bool shiftHeld_ = false;
    uint8_t shiftKeycode_ = 0;
};

} // namespace kep
