#pragma once
// A window on the X11 display that shows a view tree: embedded into a host's window given by id
// (the plug-in case, with the XEmbed info set) or as a top-level window of its own. Its connection's
// descriptor is watched from the run loop, so it never needs a thread; it follows resizes in both
// directions, takes the keyboard focus on click, draws through a back buffer and copies only what
// changed, and offers the CLIPBOARD selection to its text fields.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/RunLoop.h"
#include "ui/RootView.h"
#include "ui/ViewHost.h"

typedef struct xcb_connection_t xcb_connection_t;
typedef struct _cairo_surface cairo_surface_t;

namespace kep::ui {

class X11Clipboard;
class XkbKeyboard;

struct X11WindowOptions {
    uint32_t parent = 0;    // the host's window to embed into; 0 makes a top-level window
    int width = 800;        // in device pixels
    int height = 600;
    double scale = 1;       // device pixels per point of the view tree
    std::string title;      // top-level windows only
    std::string display;    // empty: $DISPLAY
    bool followParent = false;  // take the parent's size whenever it changes
};

class X11Window final : public ViewHost {
public:
    // Points scrolled per wheel increment of a touchpad's smooth scrolling.
    static constexpr double kPointsPerScrollIncrement = 10;

    // Null, with the reason in `error`, when the display cannot be opened or the parent is no window.
    static std::unique_ptr<X11Window> create(platform::RunLoop& loop, const X11WindowOptions& options,
                                             std::string* error = nullptr);
    ~X11Window() override;
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    RootView& root() { return *root_; }
    uint32_t windowId() const { return window_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    double scale() const { return scale_; }

    // The host's new size for the view, in device pixels (growing or shrinking). Asks the server
    // unless the window has that size once the last such request is through.
    void setPixelSize(int width, int height);
    // Device pixels per point; the tree's size in points follows.
    void setScale(double scale);
    // Told when the window's size changed from outside (window manager, parent, another program).
    void setOnResize(std::function<void(int width, int height)> callback) { onResize_ = std::move(callback); }
    // A top-level window's close button.
    void setOnClose(std::function<void()> callback) { onClose_ = std::move(callback); }

    // Keys the host kept and passed on (a plug-in view's key-down call). True when used.
    bool deliverKeyDown(const KeyEvent& event) { return root_->dispatchKeyDown(event); }
    bool deliverKeyUp(const KeyEvent& event) { return root_->dispatchKeyUp(event); }

    // Draws what is pending at once, instead of on the next turn of the loop.
    void renderNow();
    bool usesSmoothScrolling() const { return xinputOpcode_ != 0; }

    void scheduleRender() override;
    platform::RunLoop& runLoop() override { return loop_; }
    Clipboard& clipboard() override;
    // The current desktop's work area when the window manager tells it, else the whole screen.
    std::optional<Size> visibleScreenSize() override;
    // The application window around the embedding: the nearest ancestor the window manager
    // manages, else the outermost one below the root.
    uint32_t dialogParentWindow() override;

private:
    X11Window(platform::RunLoop& loop, const X11WindowOptions& options);
    bool open(std::string* error);
    void setUpKeyboard();
    void setUpXInput();
    void queryScrollValuators();
    void handleEvents();
    void handleEvent(const void* event);
    void handleXInput(const void* event);
    void handleXkb(const void* event);
    void pointerButton(bool press, int button, double x, double y, uint32_t state, uint32_t time);
    void sizeChanged(int width, int height, bool fromOutside);
    void copyToWindow(int x, int y, int w, int h);
    uint32_t atom(const char* name);
    std::vector<uint32_t> cardinals(uint32_t window, const char* property);
    double seconds(uint32_t serverTime);

    platform::RunLoop& loop_;
    X11WindowOptions options_;
    std::unique_ptr<RootView> root_;
    xcb_connection_t* connection_ = nullptr;
    uint32_t window_ = 0;
    uint32_t screenRoot_ = 0;
    int screenWidth_ = 0;   // device pixels
    int screenHeight_ = 0;
    uint32_t gc_ = 0;
    uint8_t depth_ = 24;
    // The size the window has once our last size request is through: the view tree's size.
    int width_ = 0;
    int height_ = 0;
    // The sequence number of our last size request until the server's notices reach it. Notices
    // of our window from before it tell a size that request replaces (a host that resizes quickly
    // leaves several in flight) and must not be taken for the window's size.
    std::optional<uint32_t> sizeRequest_;
    double scale_ = 1;
    cairo_surface_t* backBuffer_ = nullptr;
    bool destroyed_ = false;
    bool renderPosted_ = false;
    std::shared_ptr<bool> alive_;
    platform::RunLoopHandle watch_;
    std::unique_ptr<X11Clipboard> clipboard_;
    std::unique_ptr<XkbKeyboard> keyboard_;
    uint8_t xkbEventBase_ = 0;
    int32_t keyboardDevice_ = -1;
    std::set<uint32_t> keysDown_;
    uint8_t xinputOpcode_ = 0;
    struct ScrollAxis {
        bool vertical;
        double increment;
        std::optional<double> last;
    };
    std::map<std::pair<uint16_t, uint16_t>, ScrollAxis> scrollAxes_;  // (source device, valuator)
    uint32_t wmProtocols_ = 0, wmDelete_ = 0, xembed_ = 0;
    double clockOffset_ = 0;
    bool clockSet_ = false;
    std::function<void(int, int)> onResize_;
    std::function<void()> onClose_;
};

} // namespace kep::ui
