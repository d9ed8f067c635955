/*
 * Editor of the test instrument on X11. attachedToParent opens its own connection and creates a
 * child of the host's window. It then registers the connection's descriptor and a 50 ms redraw
 * timer with the host's run loop, and removedFromParent undoes all of it. The window shows the
 * level as a bar filled from the left. A left click sets the level from its x position, + and -
 * step it by 0.1, and each change goes through the controller's editLevel and is redrawn at once.
 */
#include "TestSynthView.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "TestSynthController.h"
#include "TestSynthIds.h"

namespace kep {

using namespace vst3;

TestSynthView::TestSynthView(TestSynthController* controller) : controller_(controller) {
    // Starts at 320 by 200 pixels.
    rect_ = ViewRect{0, 0, 320, 200};
}

TestSynthView::~TestSynthView() {
    if (isAttached()) removedFromParent();
}

void TestSynthView::attachedToParent() {
    IPtr<IRunLoop> hostLoop = getHostRunLoop();
    if (!hostLoop) return;  // without the host's loop the view cannot serve its window
    // A null display name makes xcb use the DISPLAY environment variable.
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    // The host passes the parent as an X window id inside the pointer-sized handle.
    const auto parent = static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(systemWindow_));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    // Values follow the order of the mask bits: the background pixel, then the event mask.
    const uint32_t values[2] = {screen->black_pixel,
                                XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_KEY_PRESS};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, parent, 0, 0, static_cast<uint16_t>(width()),
                      static_cast<uint16_t>(height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    gc_ = xcb_generate_id(connection_);
    const uint32_t foreground = 0x3FA34D;
    xcb_create_gc(connection_, gc_, window_, XCB_GC_FOREGROUND, &foreground);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);

    loop_ = std::make_unique<RunLoopAdapter>(hostLoop.get());
    // Events are read when the descriptor turns readable. The timer also drains them and, through
    // handleEvents' flush, sends what draw queued.
    xcbWatch_ = loop_->watchReadable(xcb_get_file_descriptor(connection_), [this] { handleEvents(); });
    redrawTimer_ = loop_->scheduleRepeating(0.05, [this] {
        draw();
        handleEvents();
    });
}

// The watch and timer are cancelled before the connection closes, so no callback runs on a closed
// connection. A null connection_ also turns draw and handleEvents into no-ops.
void TestSynthView::removedFromParent() {
    xcbWatch_.cancel();
    redrawTimer_.cancel();
    loop_.reset();
    if (connection_ != nullptr) {
        xcb_free_gc(connection_, gc_);
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
        xcb_disconnect(connection_);
        connection_ = nullptr;
    }
}

void TestSynthView::handleEvents() {
    if (connection_ == nullptr) return;
    for (;;) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (event == nullptr) {
            // Sending what was drawn may read events into the connection's queue, where the
            // descriptor no longer announces them: a click would wait there for some other event.
            xcb_flush(connection_);
            event = xcb_poll_for_queued_event(connection_);
            if (event == nullptr) return;
        }
        // The top bit marks events sent by another client; masking it treats them like any others.
        switch (event->response_type & 0x7F) {
        case XCB_EXPOSE: draw(); break;
        case XCB_BUTTON_PRESS: {
            const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
            // Button 1 only: a click at x 80 in a 320-wide window sets the level to 0.25.
            if (press->detail == 1 && width() > 0) {
                controller_->editLevel(static_cast<double>(press->event_x) / width());
                draw();
            }
            break;
        }
        default: break;
        }
        std::free(event);
    }
}

void TestSynthView::draw() {
    if (connection_ == nullptr) return;
    const double level = controller_->getParamNormalized(kLevelId);
    // A level of 0.25 on 320 pixels fills 80; the clamp keeps the bar inside the window.
    const auto filled = static_cast<uint16_t>(std::clamp(level, 0.0, 1.0) * width());
    // Zero width and height clear to the window's edges.
    xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
    const xcb_rectangle_t bar{0, 0, filled, static_cast<uint16_t>(height())};
    xcb_poly_fill_rectangle(connection_, window_, gc_, 1, &bar);
}

tresult TestSynthView::onKeyDown(char16_t key, int16, int16) {
    // Any other key returns kResultFalse, meaning not handled.
    if (key != u'+' && key != u'-') return kResultFalse;
    const double step = key == u'+' ? 0.1 : -0.1;
    controller_->editLevel(controller_->getParamNormalized(kLevelId) + step);
    draw();
    handleEvents();
    return kResultTrue;
}

tresult TestSynthView::onSize(ViewRect* newSize) {
    if (tresult result = CPluginView::onSize(newSize); result != kResultOk) return result;
    if (connection_ != nullptr) {
        // X rejects a zero size, so each side is at least 1.
        const uint32_t size[2] = {static_cast<uint32_t>(std::max(width(), 1)), static_cast<uint32_t>(std::max(height(), 1))};
        xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        draw();
        handleEvents();
    }
    return kResultOk;
}

tresult TestSynthView::checkSizeConstraint(ViewRect* rect) {
    if (rect == nullptr) return kInvalidArgument;
    // Requests below 100 by 80 grow to that minimum from the same top-left corner; 50 by 40
    // becomes 100 by 80.
    rect->right = rect->left + std::max(rect->right - rect->left, 100);
    rect->bottom = rect->top + std::max(rect->bottom - rect->top, 80);
    return kResultOk;
}

} // namespace kep
