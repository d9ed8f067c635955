#pragma once
// A plain top-level X11 window for a plug-in view, served from a run loop: it follows the window
// manager's resizes, closes when asked to (or when the window is destroyed), and tells when the
// view inside has first drawn and when it draws again.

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

    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t window() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isOpen() const { return open_; }
    // The host's own resize: the window takes the size, and the resize callback is not called.
    void resize(int width, int height);
    // A resize by the window's user or window manager: the server reports it back, and the resize
    // callback hears it as any such resize.
    void resizeByUser(int width, int height);

    void setOnResize(std::function<void(int, int)> callback) { onResize_ = std::move(callback); }
    void setOnClose(std::function<void()> callback) { onClose_ = std::move(callback); }
    // Called once the window is mapped and exposed and something has drawn into it. The window
    // paints no background of its own, so that drawing is the view's.
    void setOnFirstDrawn(std::function<void()> callback) { onFirstDrawn_ = std::move(callback); }
    bool hasDrawn() const { return drawn_; }
    // Called at each report of fresh drawing, from within handleEvents.
    void setOnDrawn(std::function<void()> callback) { onDrawn_ = std::move(callback); }
    // How often the view has drawn since the window opened (each report of fresh drawing after the
    // last one was read), and when it last did, on the loop's clock.
    uint64_t drawingCount() const { return drawings_; }
    double lastDrawnAt() const { return lastDrawnAt_; }
    // False when the server lacks the DAMAGE extension that tells about drawing.
    bool canTellDrawing() const { return damage_ != 0; }
    // Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW through
    // the server); the close callback follows from the event loop.
    void requestClose();
    // Reads events that replies awaited on this connection left queued (the descriptor no longer
    // announces them).
    void handleEvents();

private:
    void closed();
    void checkFirstDrawn();
    // A flush may read incoming events into the connection's queue, where the descriptor no longer
    // announces them (the view's first drawing, for one): they are read on the loop's next turn.
    void readQueuedSoon();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t protocolsAtom_ = 0;
    xcb_atom_t deleteAtom_ = 0;
    uint8_t damageEvent_ = 0;
    uint32_t damage_ = 0;
    int width_;
    int height_;
    bool open_ = false;
    bool destroyed_ = false;
    bool mapped_ = false;
    bool exposed_ = false;
    bool damaged_ = false;
    bool drawn_ = false;
    uint64_t drawings_ = 0;
    double lastDrawnAt_ = 0;
    std::function<void(int, int)> onResize_;
    std::function<void()> onClose_;
    std::function<void()> onFirstDrawn_;
    std::function<void()> onDrawn_;
    platform::RunLoop& loop_;
    platform::RunLoopHandle watch_;
    platform::RunLoopHandle queuedRead_;
};

} // namespace kep
