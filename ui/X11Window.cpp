/*
 * Opens an X11 window through xcb, either top-level or placed inside a host's window with XEmbed,
 * and feeds a RootView tree with its input and drawing. create builds the object and open
 * connects, creates the window, chooses core or XInput 2 pointer events, sets up the XKB keyboard
 * and the clipboard, and watches the connection's descriptor on the run loop. handleEvents drains
 * queued events into handleEvent, which offers each one to the clipboard first, then to XKB, then
 * to the core cases, passing XInput generic events on to handleXInput. Drawing goes into a Cairo
 * RGB24 back buffer scaled by scale_, and only the rectangles the tree reports are copied to the
 * window. The shared alive_ flag lets posted tasks and event loops notice that the window was
 * deleted, and destroyed_ stops drawing once the window or server is gone.
 */
#include "ui/X11Window.h"

#include <cairo.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
// The XKB header names a member `explicit`, a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ui/Canvas.h"
#include "ui/X11Clipboard.h"
#include "ui/XkbKeyboard.h"

namespace kep::ui {

namespace {

// XEmbed: protocol version 0, "mapped" flag; the messages we listen to.
constexpr uint32_t kXEmbedMapped = 1;
// Compared with the second data word of an _XEMBED client message in handleEvent; activation and
// focus-in make the tree active, and their two opposites make it inactive.
constexpr uint32_t kXEmbedWindowActivate = 1;
constexpr uint32_t kXEmbedWindowDeactivate = 2;
constexpr uint32_t kXEmbedFocusIn = 4;
constexpr uint32_t kXEmbedFocusOut = 5;

// X11's pointer-emulated flag on XInput button events made up from smooth scrolling.
constexpr uint32_t kPointerEmulated = 1u << 16;

// Only five core mask bits are kept: Mod1 is taken as Alt and Mod4 as Super, and Mod2, Mod3, Mod5
// and the button bits are dropped. For example, state 0x5 (Shift and Control) gives kShift |
// kControl.
Modifiers modifiersFromState(uint32_t state) {
    uint32_t bits = 0;
    if (state & XCB_MOD_MASK_SHIFT) bits |= kShift;
    if (state & XCB_MOD_MASK_CONTROL) bits |= kControl;
    if (state & XCB_MOD_MASK_1) bits |= kAlt;
    if (state & XCB_MOD_MASK_4) bits |= kSuper;
    if (state & XCB_MOD_MASK_LOCK) bits |= kCapsLock;
    return bits;
}

// 16.16 fixed point, as XInput 2 sends positions: 98304 (0x18000) gives 1.5.
double fp1616(int32_t v) { return v / 65536.0; }
// 32.32 fixed point: the signed whole part plus the fraction over 2^32, so integral -2 with frac
// 0x80000000 gives -1.5.
double fp3232(const xcb_input_fp3232_t& v) { return v.integral + v.frac / 4294967296.0; }

// Whether an event was made before the server took the request: an event carries the sequence
// number of the last request the server had taken from us (widened by xcb from the 16 bits on the
// wire, so it does not wrap within a session).
bool madeBefore(const xcb_generic_event_t* event, uint32_t request) {
    // The difference is taken unsigned and then read as signed, so the comparison still holds
    // across the 32-bit wrap. Event 119 against request 120 gives -1, which counts as made before.
    // Event 120 gives 0, which does not.
    return static_cast<int32_t>(event->full_sequence - request) < 0;
}

} // namespace

// Returns null, with *error set by open, when any setup step fails. The half-built window is then
// deleted by the unique_ptr, and its destructor checks each resource before freeing it.
std::unique_ptr<X11Window> X11Window::create(platform::RunLoop& loop, const X11WindowOptions& options, std::string* error) {
    std::unique_ptr<X11Window> window(new X11Window(loop, options));
    if (!window->open(error)) return nullptr;
    return window;
}

// Nothing touches the server here. The size is kept at least 1 by 1, and a scale that is zero,
// negative, NaN or infinite becomes 1 (NaN fails the > 0 test).
X11Window::X11Window(platform::RunLoop& loop, const X11WindowOptions& options)
    : loop_(loop), options_(options), root_(std::make_unique<RootView>()), alive_(std::make_shared<bool>(true)) {
    width_ = std::max(1, options.width);
    height_ = std::max(1, options.height);
    scale_ = options.scale > 0 && std::isfinite(options.scale) ? options.scale : 1;
}

// Reads a 32-bit CARDINAL property of up to 4096 four-byte units. It returns an empty vector when
// the atom cannot be interned, no reply comes, or the format is not 32. A property of another type
// comes back with no data, so that vector is empty too.
std::vector<uint32_t> X11Window::cardinals(uint32_t window, const char* property) {
    std::vector<uint32_t> values;
    const uint32_t name = atom(property);
    if (name == XCB_ATOM_NONE) return values;
    auto* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, name, XCB_ATOM_CARDINAL, 0, 4096), nullptr);
    if (reply != nullptr && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // The value length is in bytes, so dividing by 4 gives the number of items.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// Screen pixels, narrowed to the current desktop's work area and then divided by scale_ into
// logical units. For example, a 1920x1080 screen whose desktop 1 has work area {0, 32, 1920, 1048}
// at scale 2 gives 960x524. Returns nullopt before open has found a screen.
std::optional<Size> X11Window::visibleScreenSize() {
    if (connection_ == nullptr || screenRoot_ == 0 || screenWidth_ <= 0 || screenHeight_ <= 0) return std::nullopt;
    double width = screenWidth_;
    double height = screenHeight_;
    // x, y, width and height for each desktop, from a window manager that follows the desktop
    // conventions; the work area leaves out its panels and docks.
    const std::vector<uint32_t> area = cardinals(screenRoot_, "_NET_WORKAREA");
    if (area.size() >= 4) {
        const std::vector<uint32_t> current = cardinals(screenRoot_, "_NET_CURRENT_DESKTOP");
        // Each desktop has four values, so desktop n starts at n * 4. An index past the list falls
        // back to the first desktop's entry.
        size_t at = current.empty() ? 0 : static_cast<size_t>(current[0]) * 4;
        if (at + 4 > area.size()) at = 0;
        // A zero width or height in the entry is ignored, and the full screen size stands.
        if (area[at + 2] > 0 && area[at + 3] > 0) {
            width = std::min(width, static_cast<double>(area[at + 2]));
            height = std::min(height, static_cast<double>(area[at + 3]));
        }
    }
    return Size{width / scale_, height / scale_};
}

// Walks up from this window to the first window carrying WM_STATE, which the window manager sets
// on the windows it manages. A managed top-level window therefore returns itself, and an embedded
// one returns the host's managed ancestor. If none is found before the root, the highest window
// reached below the root is returned. Returns 0 before open.
uint32_t X11Window::dialogParentWindow() {
    if (connection_ == nullptr || window_ == 0) return 0;
    const uint32_t wmState = atom("WM_STATE");
    uint32_t window = window_;
    uint32_t outermost = window_;
    // A few levels at most in any host; the bound only guards against a broken tree.
    for (int depth = 0; depth < 32 && window != 0 && window != screenRoot_; ++depth) {
        if (wmState != XCB_ATOM_NONE) {
            auto* state = xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, window, wmState, XCB_ATOM_ANY, 0, 0), nullptr);
            const bool managed = state != nullptr && state->type != XCB_ATOM_NONE;
            std::free(state);
            if (managed) return window;
        }
        outermost = window;
        auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
        // If the tree query fails, the last window inspected is the answer.
        if (tree == nullptr) break;
        window = tree->parent;
        std::free(tree);
    }
    return outermost;
}

// Every call is a blocking round trip. With only_if_exists set to 0, the name is created if the
// server lacks it. A failed reply gives XCB_ATOM_NONE, which callers test for.
uint32_t X11Window::atom(const char* name) {
    auto* reply = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const uint32_t a = reply ? reply->atom : static_cast<uint32_t>(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// The order matters. setUpXInput runs before the window is created, because the core event mask
// depends on whether XInput 2 is usable. The clipboard needs window_, and the run-loop watch comes
// last, once everything it touches exists. Each failure returns false with a message in *error.
bool X11Window::open(std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    int screenNumber = 0;
    // An empty display option passes null, so xcb falls back to the DISPLAY environment variable
    // and reports the screen number it names.
    connection_ = xcb_connect(options_.display.empty() ? nullptr : options_.display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection_)) return fail("The X11 display cannot be opened.");
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    const xcb_screen_t* screen = it.data;
    if (!screen) return fail("The X11 display has no screen.");
    screenRoot_ = screen->root;
    screenWidth_ = screen->width_in_pixels;
    screenHeight_ = screen->height_in_pixels;

    uint32_t parent = screen->root;
    if (options_.parent != 0) {
        // Checks that the host's window exists and, when followParent is set, starts at the host's
        // size instead of the requested one.
        auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, options_.parent), nullptr);
        if (!geometry) return fail("The host's window does not exist.");
        if (options_.followParent) {
            width_ = std::max<int>(1, geometry->width);
            height_ = std::max<int>(1, geometry->height);
        }
        std::free(geometry);
        parent = options_.parent;
    }
    depth_ = screen->root_depth;
    window_ = xcb_generate_id(connection_);
    // Pointer events come through XInput 2 when the server has it (for smooth scrolling).
    setUpXInput();
    // Exposure, structure, key, focus and property events are always selected. Core pointer events
    // are added only when XInput 2 will not deliver them.
    uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS |
                      XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_PROPERTY_CHANGE;
    if (xinputOpcode_ == 0) {
        events |= XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                  XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    }
    // No background: the back buffer paints every pixel, so nothing flickers on expose or resize.
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, XCB_GRAVITY_NORTH_WEST, events, screen->default_colormap};
    xcb_void_cookie_t created = xcb_create_window_checked(
        connection_, depth_, window_, parent, 0, 0, static_cast<uint16_t>(width_), static_cast<uint16_t>(height_), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
    // A checked request makes a bad parent or size fail here rather than as a later error event.
    // window_ is reset so the destructor does not destroy a window that was never made.
    if (xcb_generic_error_t* e = xcb_request_check(connection_, created)) {
        std::free(e);
        window_ = 0;
        return fail("The window cannot be created.");
    }
    if (xinputOpcode_ != 0) {
        // XI2 wants a mask header followed directly by its mask words, and mask_len 1 says one
        // 32-bit word follows. Device-changed events make handleXInput read the scroll axes again.
        struct {
            xcb_input_event_mask_t header;
            uint32_t bits;
        } mask{};
        mask.header.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
        mask.header.mask_len = 1;
        mask.bits = XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE |
                    XCB_INPUT_XI_EVENT_MASK_MOTION | XCB_INPUT_XI_EVENT_MASK_ENTER | XCB_INPUT_XI_EVENT_MASK_LEAVE |
                    XCB_INPUT_XI_EVENT_MASK_DEVICE_CHANGED;
        xcb_input_xi_select_events(connection_, window_, 1, &mask.header);
    }
    gc_ = xcb_generate_id(connection_);
    // Graphics exposures are off, so copying with this GC produces no GraphicsExpose or NoExpose
    // events.
    const uint32_t gcValues[] = {0};
    xcb_create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, gcValues);

    wmProtocols_ = atom("WM_PROTOCOLS");
    wmDelete_ = atom("WM_DELETE_WINDOW");
    xembed_ = atom("_XEMBED");
    // When embedded, _XEMBED_INFO (version 0, mapped) tells the host to show the window, and no
    // title or delete protocol is set because the host manages it. With followParent, the host's
    // StructureNotify is selected so that its resizes reach handleEvent.
    if (options_.parent != 0) {
        const uint32_t info[] = {0, kXEmbedMapped};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atom("_XEMBED_INFO"), atom("_XEMBED_INFO"), 32, 2, info);
        if (options_.followParent) {
            const uint32_t parentEvents[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
            xcb_change_window_attributes(connection_, options_.parent, XCB_CW_EVENT_MASK, parentEvents);
        }
    } else {
        const std::string& title = options_.title;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(title.size()), title.data());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            static_cast<uint32_t>(title.size()), title.data());
        // With WM_DELETE_WINDOW listed, a close request arrives as a client message handled in
        // handleEvent, where onClose_ runs.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, wmProtocols_, XCB_ATOM_ATOM, 32, 1, &wmDelete_);
    }
    setUpKeyboard();
    // The clipboard owns selections through window_, so it is made after the window exists.
    clipboard_ = std::make_unique<X11Clipboard>(connection_, window_, loop_);

    // The buffer is in pixels and the tree in logical units: 800x600 pixels at scale 2 gives the
    // tree 400x300.
    backBuffer_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    root_->setSize({width_ / scale_, height_ / scale_});
    root_->setPixelScale(scale_);
    root_->setHost(this);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
    // Readable data on the connection drains events, but events already read into xcb's queue by
    // the replies above raise no readability, hence the posted drain below.
    watch_ = loop_.watchReadable(xcb_get_file_descriptor(connection_), [this] { handleEvents(); });
    // Replies read while setting up may have queued events already.
    std::weak_ptr<bool> alive = alive_;
    // The lambda holds only a weak pointer. Once the window is deleted, alive_ is gone and lock()
    // returns null, so the task does nothing.
    loop_.post([this, alive] {
        if (alive.lock()) handleEvents();
    });
    return true;
}

// If XKB cannot be set up or there is no core keyboard, keyboard_ stays null and key events are
// dropped in handleEvent. xkbEventBase_ then stays 0, so no event is routed to handleXkb.
void X11Window::setUpKeyboard() {
    if (!xkb_x11_setup_xkb_extension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEventBase_, nullptr)) {
        return;
    }
    keyboardDevice_ = xkb_x11_get_core_keyboard_device_id(connection_);
    if (keyboardDevice_ < 0) return;
    keyboard_ = XkbKeyboard::fromX11(connection_, keyboardDevice_);
    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
                              XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
                              XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    // New-keyboard and map notifications make handleXkb rebuild the keymap, and state
    // notifications update modifiers and group. The map parts select which keymap changes are
    // reported.
    xcb_xkb_select_events(connection_, static_cast<xcb_xkb_device_spec_t>(keyboardDevice_), events, 0, events, mapParts, mapParts,
                          nullptr);
    // Held keys repeat as presses only, so a repeat is told from a new press.
    const uint32_t autoRepeat = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    // The reply is awaited and freed only so that the flag is in force before the first key event.
    std::free(xcb_xkb_per_client_flags_reply(
        connection_, xcb_xkb_per_client_flags(connection_, XCB_XKB_ID_USE_CORE_KBD, autoRepeat, autoRepeat, 0, 0, 0), nullptr));
}

// xinputOpcode_ stays 0 when the extension is missing or older than 2.1, and the window then uses
// core pointer events. Asking for 2.2 states what the client supports, and the server answers with
// the version it will speak.
void X11Window::setUpXInput() {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection_, &xcb_input_id);
    if (!ext || !ext->present) return;
    auto* version = xcb_input_xi_query_version_reply(connection_, xcb_input_xi_query_version(connection_, 2, 2), nullptr);
    // Smooth scrolling needs XInput 2.1.
    const bool usable = version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1));
    std::free(version);
    if (!usable) return;
    xinputOpcode_ = ext->major_opcode;
    queryScrollValuators();
}

// Rebuilds scrollAxes_, keyed by device id and valuator number, in two passes per device. Valuator
// classes carry current values, scroll classes say which axes scroll, and the two passes avoid
// relying on their order. An axis with no matching valuator starts with no last value, so its
// first motion only records a position.
void X11Window::queryScrollValuators() {
    scrollAxes_.clear();
    auto* reply = xcb_input_xi_query_device_reply(connection_, xcb_input_xi_query_device(connection_, XCB_INPUT_DEVICE_ALL), nullptr);
    if (!reply) return;
    for (auto dev = xcb_input_xi_query_device_infos_iterator(reply); dev.rem; xcb_input_xi_device_info_next(&dev)) {
        // The axes' present values: the next scroll event counts from them, so the first notch after
        // the pointer comes in is not spent on learning where the wheel stands.
        std::map<uint16_t, double> values;
        for (auto cls = xcb_input_xi_device_info_classes_iterator(dev.data); cls.rem; xcb_input_device_class_next(&cls)) {
            if (cls.data->type != XCB_INPUT_DEVICE_CLASS_TYPE_VALUATOR) continue;
            const auto* valuator = reinterpret_cast<const xcb_input_valuator_class_t*>(cls.data);
            values[valuator->number] = fp3232(valuator->value);
        }
        for (auto cls = xcb_input_xi_device_info_classes_iterator(dev.data); cls.rem; xcb_input_device_class_next(&cls)) {
            if (cls.data->type != XCB_INPUT_DEVICE_CLASS_TYPE_SCROLL) continue;
            const auto* scroll = reinterpret_cast<const xcb_input_scroll_class_t*>(cls.data);
            const double increment = fp3232(scroll->increment);
            // A zero increment would divide by zero when steps are computed in handleXInput, so
            // such an axis is left out.
            if (increment == 0) continue;
            std::optional<double> last;
            if (auto v = values.find(scroll->number); v != values.end()) last = v->second;
            scrollAxes_[{dev.data->deviceid, scroll->number}] =
                ScrollAxis{scroll->scroll_type == XCB_INPUT_SCROLL_TYPE_VERTICAL, increment, last};
        }
    }
    std::free(reply);
}

// Clearing the flag and cancelling the watch come first, so no queued task or readable callback
// reaches a half-destroyed window. A window the server already destroyed is not destroyed again,
// and the flush sends the free and destroy requests before disconnecting.
X11Window::~X11Window() {
    *alive_ = false;
    watch_.cancel();
    // The tree goes first, while the host it may call is still whole.
    root_->setHost(nullptr);
    root_.reset();
    clipboard_.reset();
    keyboard_.reset();
    if (backBuffer_) cairo_surface_destroy(backBuffer_);
    if (connection_) {
        if (gc_) xcb_free_gc(connection_, gc_);
        if (window_ && !destroyed_) xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
        xcb_disconnect(connection_);
    }
}

// clipboard_ is set only by a successful open, and create returns only opened windows.
Clipboard& X11Window::clipboard() { return *clipboard_; }

// The first call fixes the offset. If the loop reads 100.0 when server time is 5000000 ms, the
// offset is -4900, and a later 5000250 ms maps to 100.25 seconds.
double X11Window::seconds(uint32_t serverTime) {
    // Server milliseconds mapped onto the run loop's clock, anchored at the first event.
    if (!clockSet_) {
        clockOffset_ = loop_.now() - serverTime / 1000.0;
        clockSet_ = true;
    }
    return serverTime / 1000.0 + clockOffset_;
}

// --- Size and drawing -----------------------------------------------------------------------------

void X11Window::setPixelSize(int width, int height) {
    // Sizes are kept within signed 16-bit range for the X requests. An unchanged size sends
    // nothing.
    width = std::clamp(width, 1, 32767);
    height = std::clamp(height, 1, 32767);
    if (width == width_ && height == height_) return;
    const uint32_t size[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    // The request's sequence number is kept so that handleEvent can ignore ConfigureNotify events
    // made before it. sizeChanged runs at once with fromOutside false, so onResize_ does not fire
    // for the window's own request.
    sizeRequest_ = xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size).sequence;
    sizeChanged(width, height, false);
    xcb_flush(connection_);
}

// Scales that are not positive, not finite or unchanged are ignored. The pixel buffer keeps its
// size and only the logical size changes: 800 pixels at scale 2 gives 400 units.
void X11Window::setScale(double scale) {
    if (!(scale > 0) || !std::isfinite(scale) || scale == scale_) return;
    scale_ = scale;
    root_->setSize({width_ / scale_, height_ / scale_});
    root_->setPixelScale(scale_);
    root_->invalidateAll();
}

// A Cairo image surface has a fixed size, so a new, empty buffer is made and the whole tree marked
// for redrawing. The callback is copied first so it may replace onResize_ while it runs.
void X11Window::sizeChanged(int width, int height, bool fromOutside) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    cairo_surface_destroy(backBuffer_);
    backBuffer_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    root_->setSize({width_ / scale_, height_ / scale_});
    root_->invalidateAll();
    if (fromOutside && onResize_) {
        auto callback = onResize_;
        callback(width, height);
    }
}

// Many invalidations before the loop turns lead to one posted render. The flag is cleared before
// rendering so that a render can schedule the next one.
void X11Window::scheduleRender() {
    if (renderPosted_ || destroyed_) return;
    renderPosted_ = true;
    std::weak_ptr<bool> alive = alive_;
    loop_.post([this, alive] {
        if (!alive.lock()) return;
        renderPosted_ = false;
        renderNow();
        // Replies awaited while drawing may have queued events that the descriptor will not announce.
        handleEvents();
    });
}

// The context is scaled so the tree draws in logical units, and the rectangles it returns are
// turned into whole pixels, rounded outward and clipped to the buffer. At scale 2, (10.3, 0, 5, 5)
// becomes (20.6, 0, 10, 10), then (20, 0, 11, 10).
void X11Window::renderNow() {
    if (destroyed_ || !backBuffer_ || !root_->needsRender()) return;
    cairo_t* cr = cairo_create(backBuffer_);
    cairo_scale(cr, scale_, scale_);
    Canvas canvas(cr);
    const std::vector<Rect> drawn = root_->render(canvas);
    cairo_destroy(cr);
    // Cairo's drawing is flushed so the pixel memory read directly by copyToWindow is complete.
    cairo_surface_flush(backBuffer_);
    for (const Rect& r : drawn) {
        const Rect px = r.scaled(scale_).roundedOut().intersection({0, 0, double(width_), double(height_)});
        if (!px.isEmpty()) copyToWindow(int(px.x), int(px.y), int(px.width), int(px.height));
    }
    xcb_flush(connection_);
}

void X11Window::copyToWindow(int x, int y, int w, int h) {
    // Rows of the back buffer go out in requests the server accepts.
    const int stride = cairo_image_surface_get_stride(backBuffer_);
    const unsigned char* data = cairo_image_surface_get_data(backBuffer_);
    // The server's limit is in 4-byte units, and 64 bytes are held back from the pixel data. With
    // a 65535-unit limit and w = 800, that is 262076 bytes over 3200-byte rows, or 81 rows per
    // request. At least one row is always sent.
    const size_t maxBytes = static_cast<size_t>(xcb_get_maximum_request_length(connection_)) * 4 - 64;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    const int rowsPerRequest = std::max(1, static_cast<int>(maxBytes / rowBytes));
    std::vector<uint8_t> chunk;
    for (int row = 0; row < h; row += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, h - row);
        chunk.resize(rowBytes * static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            // Rows are packed because the buffer's stride can exceed w * 4 and the region starts x
            // pixels into each row.
            std::memcpy(chunk.data() + rowBytes * static_cast<size_t>(r),
                        data + static_cast<size_t>(y + row + r) * stride + static_cast<size_t>(x) * 4, rowBytes);
        }
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<uint16_t>(w), static_cast<uint16_t>(rows),
                      static_cast<int16_t>(x), static_cast<int16_t>(y + row), 0, depth_, static_cast<uint32_t>(chunk.size()), chunk.data());
    }
}

// --- Events ---------------------------------------------------------------------------------------

void X11Window::handleEvents() {
    // Polling also reads whatever waits on the socket, so one call empties both. A handler may
    // delete this window, for example through onClose_; the weak pointer then expires and the loop
    // stops without touching members. Requests made by handlers go out with the final flush.
    if (!connection_) return;
    std::weak_ptr<bool> alive = alive_;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        handleEvent(event);
        std::free(event);
        // A handler may have closed this window.
        if (!alive.lock()) return;
    }
    if (xcb_connection_has_error(connection_)) {
        // The server went away: stop listening, and draw no more.
        watch_.cancel();
        destroyed_ = true;
        return;
    }
    xcb_flush(connection_);
}

void X11Window::handleEvent(const void* raw) {
    auto* event = static_cast<const xcb_generic_event_t*>(raw);
    // The top bit marks events sent with SendEvent, such as XEmbed messages from a host; clearing
    // it handles them like the server's own.
    const uint8_t type = event->response_type & ~0x80;
    // The clipboard sees every event first and keeps the selection events.
    if (clipboard_->handleEvent(event)) return;
    if (xkbEventBase_ != 0 && type == xkbEventBase_) {
        handleXkb(event);
        return;
    }
    switch (type) {
    case 0: break;  // errors: a request on a window the host already destroyed, for example
    case XCB_GE_GENERIC: handleXInput(event); break;
    case XCB_EXPOSE: {
        auto* e = reinterpret_cast<const xcb_expose_event_t*>(event);
        if (e->window != window_) break;
        // The back buffer already holds the picture; only a first, empty one needs drawing.
        renderNow();
        const Rect area = Rect{double(e->x), double(e->y), double(e->width), double(e->height)}.intersection(
            {0, 0, double(width_), double(height_)});
        if (!area.isEmpty()) copyToWindow(int(area.x), int(area.y), int(area.width), int(area.height));
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (e->window == window_) {
            // A size our last request replaces; from that request on, the server's word holds.
            if (sizeRequest_ && madeBefore(event, *sizeRequest_)) break;
            sizeRequest_.reset();
            sizeChanged(e->width, e->height, true);
        } else if (options_.followParent && e->window == options_.parent) {
            setPixelSize(e->width, e->height);
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (e->window == window_) {
            // From here on no rendering happens and the destructor does not destroy the window
            // again. Any pointer interaction in progress is cancelled.
            destroyed_ = true;
            root_->cancelPointer();
        }
        break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        auto* e = reinterpret_cast<const xcb_button_press_event_t*>(event);
        pointerButton(type == XCB_BUTTON_PRESS, e->detail, e->event_x, e->event_y, e->state, e->time);
        break;
    }
    case XCB_MOTION_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_motion_notify_event_t*>(event);
        root_->dispatchPointerMove({e->event_x / scale_, e->event_y / scale_}, modifiersFromState(e->state), seconds(e->time));
        break;
    }
    case XCB_LEAVE_NOTIFY: root_->dispatchPointerLeave(); break;
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        auto* e = reinterpret_cast<const xcb_key_press_event_t*>(event);
        // Key times are recorded because selection requests must carry the time of a recent user
        // event.
        clipboard_->setTimestamp(e->time);
        if (!keyboard_) break;
        if (type == XCB_KEY_PRESS) {
            // With detectable auto-repeat, a held key sends further presses with no release
            // between them. A key code already in the set is therefore a repeat.
            const bool repeat = !keysDown_.insert(e->detail).second;
            root_->dispatchKeyDown(keyboard_->keyDown(e->detail, seconds(e->time), repeat));
        } else {
            keysDown_.erase(e->detail);
            root_->dispatchKeyUp(keyboard_->keyUp(e->detail, seconds(e->time)));
        }
        break;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        auto* e = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        // Focus moves caused by grabs come and go with every press; they change nothing.
        if (e->mode == XCB_NOTIFY_MODE_GRAB || e->mode == XCB_NOTIFY_MODE_UNGRAB) break;
        // Nor do the pointer's stand-in focus while the focus follows the pointer (a press that takes
        // the focus ends it; its drag must go on) and the focus moving into a window inside this one.
        if (e->detail == XCB_NOTIFY_DETAIL_POINTER || e->detail == XCB_NOTIFY_DETAIL_INFERIOR) break;
        // Keys held while the focus leaves send no release here, so they are forgotten, and
        // pressing them later counts as a new press.
        if (type == XCB_FOCUS_OUT) keysDown_.clear();
        root_->setWindowActive(type == XCB_FOCUS_IN);
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        auto* e = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (e->type == wmProtocols_ && e->data.data32[0] == wmDelete_) {
            if (onClose_) {
                // The callback is copied before it runs, since it may delete this window or
                // replace onClose_.
                auto callback = onClose_;
                callback();
            }
        } else if (e->type == xembed_) {
            // The XEmbed message code is the second data word, and other XEmbed messages are
            // ignored.
            const uint32_t message = e->data.data32[1];
            if (message == kXEmbedWindowActivate || message == kXEmbedFocusIn) root_->setWindowActive(true);
            if (message == kXEmbedWindowDeactivate || message == kXEmbedFocusOut) root_->setWindowActive(false);
        }
        break;
    }
    case XCB_MAPPING_NOTIFY: break;  // keyboard changes arrive through XKB
    default: break;
    }
}

// Serves both core and XInput 2 button events. Buttons 4 to 7 become one-step wheel events on
// press only, with up and left positive. Buttons other than 1, 2, 3, 8 and 9 are dropped, and the
// clipboard timestamp is taken even for those.
void X11Window::pointerButton(bool press, int button, double x, double y, uint32_t state, uint32_t time) {
    clipboard_->setTimestamp(time);
    const Point at{x / scale_, y / scale_};
    const Modifiers mods = modifiersFromState(state);
    const double t = seconds(time);
    if (button >= 4 && button <= 7) {
        // Wheel notches: 4 up, 5 down, 6 left, 7 right; each is a press and a release.
        if (!press) return;
        WheelEvent wheel;
        wheel.position = wheel.rootPosition = at;
        wheel.deltaY = button == 4 ? 1 : button == 5 ? -1 : 0;
        wheel.deltaX = button == 6 ? 1 : button == 7 ? -1 : 0;
        wheel.modifiers = mods;
        wheel.timestamp = t;
        root_->dispatchWheel(wheel);
        return;
    }
    PointerButton which = PointerButton::left;
    switch (button) {
    case 1: which = PointerButton::left; break;
    case 2: which = PointerButton::middle; break;
    case 3: which = PointerButton::right; break;
    case 8: which = PointerButton::back; break;
    case 9: which = PointerButton::forward; break;
    default: return;
    }
    if (press) {
        // A click brings the keyboard to this window, also when it sits inside a host's window.
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window_, time);
        root_->dispatchPointerDown(at, which, mods, t);
    } else {
        root_->dispatchPointerUp(at, which, mods, t);
    }
}

void X11Window::handleXInput(const void* event) {
    auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    // Generic events from other extensions share this response type and are ignored.
    if (xinputOpcode_ == 0 || ge->extension != xinputOpcode_) return;
    switch (ge->event_type) {
    case XCB_INPUT_BUTTON_PRESS:
    case XCB_INPUT_BUTTON_RELEASE: {
        auto* e = reinterpret_cast<const xcb_input_button_press_event_t*>(event);
        // Wheel buttons made up from smooth scrolling: the scrolling itself comes as motion.
        if (e->detail >= 4 && e->detail <= 7 && (e->flags & kPointerEmulated)) break;
        pointerButton(ge->event_type == XCB_INPUT_BUTTON_PRESS, static_cast<int>(e->detail), fp1616(e->event_x),
                      fp1616(e->event_y), e->mods.effective, e->time);
        break;
    }
    case XCB_INPUT_MOTION: {
        auto* e = reinterpret_cast<const xcb_input_motion_event_t*>(event);
        const Point at{fp1616(e->event_x) / scale_, fp1616(e->event_y) / scale_};
        const Modifiers mods = modifiersFromState(e->mods.effective);
        // Scroll valuators among the axes that changed.
        const uint32_t* mask = xcb_input_button_press_valuator_mask(e);
        const xcb_input_fp3232_t* values = xcb_input_button_press_axisvalues(e);
        double dx = 0, dy = 0;
        bool scrolled = false;
        int valueIndex = 0;
        // Values are packed in the order of the set mask bits, and valueIndex advances for every
        // set bit, scrolling or not, to stay aligned. A mask of 0b1100 puts axis 2 in values[0]
        // and axis 3 in values[1].
        for (int word = 0; word < e->valuators_len; ++word) {
            for (int bit = 0; bit < 32; ++bit) {
                if (!(mask[word] & (1u << bit))) continue;
                const double value = fp3232(values[valueIndex++]);
                auto axis = scrollAxes_.find({e->sourceid, static_cast<uint16_t>(word * 32 + bit)});
                if (axis == scrollAxes_.end()) continue;
                if (axis->second.last) {
                    // Steps are the change divided by the axis increment. With increment 120,
                    // moving from 2400 to 2520 is one step down, giving dy = 1 and deltaY = -1. A
                    // move of 30 is 0.25 step, which makes the event precise, with deltaY = -0.25
                    // * kPointsPerScrollIncrement.
                    const double steps = (value - *axis->second.last) / axis->second.increment;
                    (axis->second.vertical ? dy : dx) += steps;
                    scrolled = true;
                }
                // The new value is stored even when this is the first sample, so the next motion
                // counts from it.
                axis->second.last = value;
            }
        }
        // Motion that changed scroll axes without net movement falls through to a pointer move.
        // Motion that did scroll sends no pointer move.
        if (scrolled && (dx != 0 || dy != 0)) {
            WheelEvent wheel;
            wheel.position = wheel.rootPosition = at;
            // Whole increments are wheel clicks, in lines; anything finer is a touchpad, in points.
            const bool whole = std::fabs(dx - std::round(dx)) < 1e-6 && std::fabs(dy - std::round(dy)) < 1e-6;
            wheel.precise = !whole;
            const double factor = whole ? 1 : kPointsPerScrollIncrement;
            // Valuators grow downward and rightward; our deltas are positive up and left.
            wheel.deltaY = -dy * factor;
            wheel.deltaX = -dx * factor;
            wheel.modifiers = mods;
            wheel.timestamp = seconds(e->time);
            root_->dispatchWheel(wheel);
            break;
        }
        root_->dispatchPointerMove(at, mods, seconds(e->time));
        break;
    }
    case XCB_INPUT_ENTER: {
        // Valuators moved while the pointer was elsewhere: count on from where they stand now.
        queryScrollValuators();
        break;
    }
    case XCB_INPUT_LEAVE: {
        auto* e = reinterpret_cast<const xcb_input_leave_event_t*>(event);
        // Leaves caused by grabs, which come with every press, do not end the pointer's presence.
        if (e->mode == XCB_INPUT_NOTIFY_MODE_NORMAL) root_->dispatchPointerLeave();
        break;
    }
    case XCB_INPUT_DEVICE_CHANGED: queryScrollValuators(); break;
    default: break;
    }
}

// A state notification passes base, latched and locked modifiers and groups to the keyboard. A new
// keyboard or a map change rebuilds the keymap, and the old one is kept if fromX11 returns
// nothing.
void X11Window::handleXkb(const void* event) {
    // Every XKB event shares one response type; the kind is in the second byte.
    const uint8_t kind = reinterpret_cast<const uint8_t*>(event)[1];
    if (kind == XCB_XKB_STATE_NOTIFY) {
        auto* e = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
        if (keyboard_) {
            keyboard_->updateMask(e->baseMods, e->latchedMods, e->lockedMods, static_cast<uint32_t>(e->baseGroup),
                                  static_cast<uint32_t>(e->latchedGroup), e->lockedGroup);
        }
    } else if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY) {
        if (auto fresh = XkbKeyboard::fromX11(connection_, keyboardDevice_)) keyboard_ = std::move(fresh);
    }
}

} // namespace kep::ui
