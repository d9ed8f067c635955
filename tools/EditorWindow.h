#pragma once
// A plain top-level X11 window for a plug-in view, served from a run loop: it follows the window
// manager's resizes and closes when asked to (or when the window is destroyed).

#include <functional>
#include <string>

#include <xcb/xcb.h>

#include "platform/RunLoop.h"

namespace kep {

class EditorWindow {
public:
    // Throws HostError when there is no display.
    EditorWindow(platform::RunLoop& loop, const std::string& title, int width, int height);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    xcb_window_t window() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isOpen() const { return open_; }
    void resize(int width, int height);

    void setOnResize(std::function<void(int, int)> callback) { onResize_ = std::move(callback); }
    void setOnClose(std::function<void()> callback) { onClose_ = std::move(callback); }

private:
    void handleEvents();
    void closed();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t protocolsAtom_ = 0;
    xcb_atom_t deleteAtom_ = 0;
    int width_;
    int height_;
    bool open_ = false;
    bool destroyed_ = false;
    std::function<void(int, int)> onResize_;
    std::function<void()> onClose_;
    platform::RunLoopHandle watch_;
};

} // namespace kep
