/*
 * Opens its own X11 connection and a top-level window with no background, asks for the window
 * manager's delete message and, when the server has DAMAGE, watches drawing into the window. All
 * events are read in handleEvents, which runs when the connection's descriptor turns readable and,
 * through readQueuedSoon, on the loop's next turn after a request whose flush may have pulled
 * events into xcb's own queue. Map, expose and the first damage report, in any order, together
 * fire the first-drawn callback once; each damage report counts a drawing and stamps its time. A
 * delete message, the window's destruction or a broken connection all end in closed, which fires
 * the close callback at most once.
 */
#include "tools/EditorWindow.h"

#include <xcb/damage.h>

#include <cstdlib>
#include <cstring>

#include "tools/HostError.h"

namespace kep {

namespace {
// Creates the atom if it does not exist yet; a failed request gives XCB_ATOM_NONE instead of
// throwing.
xcb_atom_t internEditorAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
} // namespace

EditorWindow::EditorWindow(platform::RunLoop& loop, const std::string& title, int width, int height)
    : width_(width), height_(height), loop_(loop) {
    connection_ = xcb_connect(nullptr, nullptr);
    // The connection object must still be disconnected on failure, and it is done here because the
    // destructor does not run for a constructor that throws.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        throw HostError("cannot open the X11 display (is DISPLAY set?)");
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    // No background: the server never paints the window, so all drawing in it is the view's.
    const uint32_t values[2] = {XCB_BACK_PIXMAP_NONE, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(title.size()), title.data());
    protocolsAtom_ = internEditorAtom(connection_, "WM_PROTOCOLS");
    deleteAtom_ = internEditorAtom(connection_, "WM_DELETE_WINDOW");
    // With WM_DELETE_WINDOW listed, a window manager's close arrives as a client message, read in
    // handleEvents, instead of ending the connection.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, protocolsAtom_, XCB_ATOM_ATOM, 32, 1, &deleteAtom_);
    // Drawing into the window or the view's windows inside it marks it damaged.
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (damage != nullptr && damage->present) {
        // The version reply is awaited and freed before any damage request is made, as the
        // extension requires.
        std::free(xcb_damage_query_version_reply(
            connection_, xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
        // The extension's events are numbered from its first_event, so damage notifications are
        // told apart by this sum.
        damageEvent_ = static_cast<uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
        damage_ = xcb_generate_id(connection_);
        // NON_EMPTY reports once when the damaged region goes from empty to non-empty;
        // handleEvents empties it after each report to arm the next.
        xcb_damage_create(connection_, damage_, window_, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    }
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
    open_ = true;
    watch_ = loop.watchReadable(xcb_get_file_descriptor(connection_), [this] { handleEvents(); });
}

EditorWindow::~EditorWindow() {
    // Both handles are cancelled first, so no loop callback can reach the connection after it is
    // closed.
    watch_.cancel();
    queuedRead_.cancel();
    if (connection_ != nullptr) {
        // Once the server has destroyed the window, its damage object went with it, so neither is
        // destroyed again.
        if (damage_ != 0 && !destroyed_) xcb_damage_destroy(connection_, damage_);
        if (!destroyed_) xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
        xcb_disconnect(connection_);
    }
}

void EditorWindow::resize(int width, int height) {
    if (!open_) return;
    const uint32_t size[2] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(connection_);
    // Taking the size now makes the coming ConfigureNotify match it and skip the resize callback:
    // at 400x300, resize(800, 600) sets 800x600 here, and the notify for 800x600 is ignored.
    // resizeByUser leaves the old size, so its notify differs and the callback fires.
    width_ = width;
    height_ = height;
    readQueuedSoon();
}

void EditorWindow::resizeByUser(int width, int height) {
    if (!open_) return;
    const uint32_t size[2] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(connection_);
    readQueuedSoon();
}

void EditorWindow::readQueuedSoon() {
    // At most one pending read: further requests before it runs fold into it.
    if (queuedRead_.active()) return;
    queuedRead_ = loop_.scheduleOnce(0, [this] { handleEvents(); });
}

void EditorWindow::requestClose() {
    if (!open_ || destroyed_) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_;
    message.type = protocolsAtom_;
    message.data.data32[0] = deleteAtom_;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // An empty event mask sends it to the window's creator: this host, as a window manager would.
    xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
    readQueuedSoon();
}

void EditorWindow::closed() {
    // The guard keeps the callback to one call when a delete message, a destroy notify and a
    // connection error all arrive.
    if (!open_) return;
    open_ = false;
    if (onClose_) onClose_();
}

void EditorWindow::checkFirstDrawn() {
    if (drawn_ || !mapped_ || !exposed_ || !damaged_) return;
    drawn_ = true;
    if (onFirstDrawn_) onFirstDrawn_();
}

void EditorWindow::handleEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // Masking off the top bit drops the flag the server sets on sent events, so requestClose's
        // own message is handled like one from a window manager.
        const uint8_t type = event->response_type & 0x7F;
        if (damage_ != 0 && type == damageEvent_) {
            damaged_ = true;
            ++drawings_;
            lastDrawnAt_ = loop_.now();
            // Emptied, the damage is reported again at the next drawing.
            xcb_damage_subtract(connection_, damage_, XCB_NONE, XCB_NONE);
            xcb_flush(connection_);
            checkFirstDrawn();
            if (onDrawn_) onDrawn_();
        }
        switch (type) {
        case XCB_MAP_NOTIFY:
            if (reinterpret_cast<xcb_map_notify_event_t*>(event)->window == window_) {
                mapped_ = true;
                checkFirstDrawn();
            }
            break;
        case XCB_EXPOSE:
            if (reinterpret_cast<xcb_expose_event_t*>(event)->window == window_) {
                exposed_ = true;
                checkFirstDrawn();
            }
            break;
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            // Notifies that keep the size, such as moves, are ignored.
            if (configure->window == window_ && (configure->width != width_ || configure->height != height_)) {
                width_ = configure->width;
                height_ = configure->height;
                if (onResize_) onResize_(width_, height_);
            }
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // The window stays until the view has been removed from it.
            if (message->type == protocolsAtom_ && message->data.data32[0] == deleteAtom_) closed();
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
            if (destroyed->window == window_) {
                destroyed_ = true;
                closed();
            }
            break;
        }
        default: break;
        }
        std::free(event);
    }
    // A broken connection will bring no more events, so it counts as a close.
    if (xcb_connection_has_error(connection_)) closed();
}

} // namespace kep
