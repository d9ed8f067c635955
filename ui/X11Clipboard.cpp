/*
 * Serves and fetches the CLIPBOARD selection as text over XCB. To own it, setText keeps a copy and
 * claims ownership; answerRequest answers other clients with a TARGETS list or the text written
 * into their property, and SelectionClear drops the copy. To paste, requestText asks the owner to
 * convert the selection into this window's property, received reads the reply, and chunked
 * transfers arrive in readChunk through PropertyNotify events. finish cancels the timeout and
 * hands the result to every queued callback. Nothing advances unless this window's X events are
 * fed to handleEvent.
 */
#include "ui/X11Clipboard.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace kep::ui {

// Each atom costs a blocking round trip at construction; one that fails becomes XCB_ATOM_NONE.
X11Clipboard::X11Clipboard(xcb_connection_t* connection, uint32_t window, platform::RunLoop& loop)
    : connection_(connection), window_(window), loop_(loop) {
    clipboard_ = atom("CLIPBOARD");
    targets_ = atom("TARGETS");
    utf8_ = atom("UTF8_STRING");
    text_ = atom("TEXT");
    plain_ = atom("text/plain");
    plainUtf8_ = atom("text/plain;charset=utf-8");
    incr_ = atom("INCR");
    property_ = atom("KEP_CLIPBOARD");
}

X11Clipboard::~X11Clipboard() = default;

uint32_t X11Clipboard::atom(const char* name) {
    // only_if_exists is 0, so a missing atom is created.
    auto* reply = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const uint32_t a = reply ? reply->atom : static_cast<uint32_t>(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

void X11Clipboard::setText(const std::string& text) {
    // Text over kMaxBytes is ignored, and the previous ownership and copy stay as they were.
    if (text.size() > kMaxBytes) return;
    owned_ = text;
    xcb_set_selection_owner(connection_, window_, clipboard_, timestamp_ ? timestamp_ : XCB_CURRENT_TIME);
    xcb_flush(connection_);
}

void X11Clipboard::requestText(std::function<void(std::optional<std::string>)> done) {
    // While this program owns the text, the callback runs at once, with no server round trip.
    if (owned_) {
        done(owned_);
        return;
    }
    waiting_.push_back(std::move(done));
    if (waiting_.size() > 1) return;  // one conversion answers every waiting paste
    incremental_ = false;
    incoming_.clear();
    // Deleted first, so a stale value cannot pass for the answer.
    xcb_delete_property(connection_, window_, property_);
    xcb_convert_selection(connection_, window_, clipboard_, utf8_, property_, timestamp_ ? timestamp_ : XCB_CURRENT_TIME);
    xcb_flush(connection_);
    // If no answer arrives in time, every waiting callback receives nullopt.
    timeout_ = loop_.scheduleOnce(kRequestTimeout, [this] { finish(std::nullopt); });
}

void X11Clipboard::finish(std::optional<std::string> text) {
    timeout_.cancel();
    incremental_ = false;
    incoming_.clear();
    // The list is moved out before any call, so a callback that calls requestText starts a fresh
    // request instead of joining a finished one.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& done : waiting) done(text);
}

bool X11Clipboard::handleEvent(const void* raw) {
    auto* event = static_cast<const xcb_generic_event_t*>(raw);
    // Masking the high bit treats events sent by other clients like those from the server. The
    // result is true when the event was consumed.
    switch (event->response_type & ~0x80) {
    case XCB_SELECTION_REQUEST: answerRequest(event); return true;
    case XCB_SELECTION_CLEAR: {
        auto* e = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
        if (e->selection != clipboard_) return false;
        owned_.reset();
        return true;
    }
    case XCB_SELECTION_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (e->requestor != window_ || e->selection != clipboard_) return false;
        received(event);
        return true;
    }
    case XCB_PROPERTY_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (e->window != window_ || e->atom != property_) return false;
        // Only new values during a chunked transfer count; other property changes are ignored.
        if (incremental_ && e->state == XCB_PROPERTY_NEW_VALUE) readChunk();
        return true;
    }
    default: return false;
    }
    return false;
}

void X11Clipboard::answerRequest(const void* event) {
    auto* e = reinterpret_cast<const xcb_selection_request_event_t*>(event);
    // Old clients name no property: the target itself is used.
    const uint32_t property = e->property != XCB_ATOM_NONE ? e->property : e->target;
    bool answered = false;
    if (owned_ && e->selection == clipboard_) {
        if (e->target == targets_) {
            // Six atoms in 32-bit format: the targets this owner can answer.
            const uint32_t list[] = {targets_, utf8_, XCB_ATOM_STRING, text_, plain_, plainUtf8_};
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, e->requestor, property, XCB_ATOM_ATOM, 32, 6, list);
            answered = true;
        } else if (e->target == utf8_ || e->target == XCB_ATOM_STRING || e->target == text_ || e->target == plain_ ||
                   e->target == plainUtf8_) {
            // One request carries it all: the limit keeps it within the server's request size.
            const size_t maxBytes = static_cast<size_t>(xcb_get_maximum_request_length(connection_)) * 4 - 64;
            // Larger text goes unanswered, and the requestor receives None.
            if (owned_->size() <= maxBytes) {
                // TEXT is answered labelled as UTF8_STRING; the other targets echo their own type.
                const uint32_t type = e->target == text_ ? utf8_ : e->target;
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, e->requestor, property, type, 8,
                                    static_cast<uint32_t>(owned_->size()), owned_->data());
                answered = true;
            }
        }
    }
    // A notify is sent in every case; a None property tells the requestor that the request failed.
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = e->time;
    notify.requestor = e->requestor;
    notify.selection = e->selection;
    notify.target = e->target;
    notify.property = answered ? property : static_cast<uint32_t>(XCB_ATOM_NONE);
    xcb_send_event(connection_, 0, e->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(connection_);
}

void X11Clipboard::received(const void* event) {
    auto* e = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
    // A late reply, after the timeout has already answered, is dropped.
    if (waiting_.empty()) return;
    if (e->property == XCB_ATOM_NONE) {
        finish(std::nullopt);
        return;
    }
    // Delete is set, so the property goes once it is read. The length is in 32-bit units and asks
    // for just over kMaxBytes, so longer text leaves bytes_after above zero and is refused below.
    auto* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxBytes / 4 + 1), nullptr);
    if (!reply) {
        finish(std::nullopt);
        return;
    }
    if (reply->type == incr_) {
        // The owner sends the text in chunks, each announced by a new value of the property;
        // deleting the property (done by the read above) asks for the first one.
        incremental_ = true;
        incoming_.clear();
        std::free(reply);
        xcb_flush(connection_);
        return;
    }
    // Only 8-bit data of a known text type counts; anything else gives nullopt.
    const bool isText = reply->format == 8 && (reply->type == utf8_ || reply->type == XCB_ATOM_STRING ||
                                               reply->type == plainUtf8_ || reply->type == plain_ || reply->type == text_);
    std::optional<std::string> text;
    if (isText && reply->bytes_after == 0) {
        text = std::string(static_cast<const char*>(xcb_get_property_value(reply)), static_cast<size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    finish(std::move(text));
}

void X11Clipboard::readChunk() {
    auto* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxBytes / 4 + 1), nullptr);
    // The flush sends the deletion made by this read, which asks the owner for the next chunk.
    xcb_flush(connection_);
    if (!reply) {
        finish(std::nullopt);
        return;
    }
    const size_t length = static_cast<size_t>(xcb_get_property_value_length(reply));
    if (length == 0) {
        std::free(reply);
        // An empty chunk ends the transfer.
        std::string text = std::move(incoming_);
        finish(std::move(text));
        return;
    }
    // The limit applies to the total so far; exceeding it abandons the whole transfer.
    if (incoming_.size() + length > kMaxBytes) {
        std::free(reply);
        finish(std::nullopt);
        return;
    }
    incoming_.append(static_cast<const char*>(xcb_get_property_value(reply)), length);
    std::free(reply);
}

} // namespace kep::ui
