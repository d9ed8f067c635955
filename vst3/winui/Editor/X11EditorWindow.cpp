/*
 * Builds the editor's X11 window as a child of the host's window, served from the host's run loop
 * through a RunLoopAdapter that the window is created on. create reports failure by returning
 * null, with the reason in the error string if one was given, and the remaining methods forward to
 * the window. The destructor releases the window before the adapter it was built on.
 */
#include "vst3/winui/Editor/X11EditorWindow.h"

#include <algorithm>
#include <new>

#include "ui/X11Window.h"
#include "vst3/support/RunLoopAdapter.h"

namespace kep::vst3::winui {

std::unique_ptr<X11EditorWindow> X11EditorWindow::create(IRunLoop* hostLoop, uint32_t parent, int width, int height,
                                                         double zoom, std::string* error) {
    // Without a host loop there is nothing to serve the window from, so it fails before allocating
    // anything.
    if (hostLoop == nullptr) {
        if (error != nullptr) *error = "the host offers no run loop";
        return nullptr;
    }
    std::unique_ptr<X11EditorWindow> window(new X11EditorWindow());
    try {
        window->loop_ = std::make_unique<RunLoopAdapter>(hostLoop);
        ui::X11WindowOptions options;
        options.parent = parent;
        // Sizes below 1 become 1, and a zoom that is not above 0 becomes 1.
        options.width = std::max(width, 1);
        options.height = std::max(height, 1);
        options.scale = zoom > 0 ? zoom : 1.0;
        // The editor fills the host's window whenever it changes size.
        options.followParent = true;
        window->window_ = ui::X11Window::create(*window->loop_, options, error);
    } catch (const std::bad_alloc&) {
        if (error != nullptr) *error = "out of memory";
    }
    if (!window->window_) return nullptr;
    return window;
}

X11EditorWindow::~X11EditorWindow() {
    window_.reset();
    loop_.reset();
}

ui::RootView& X11EditorWindow::root() { return window_->root(); }
platform::RunLoop& X11EditorWindow::runLoop() { return *loop_; }
void X11EditorWindow::setZoom(double zoom) { window_->setScale(zoom); }
double X11EditorWindow::zoom() const { return window_->scale(); }
void X11EditorWindow::setPixelSize(int width, int height) {
    // Pixel sizes are held to at least 1, as in create.
    window_->setPixelSize(std::max(width, 1), std::max(height, 1));
}

} // namespace kep::vst3::winui
