#pragma once
// Turns hardware key codes into key events (keysym, modifiers, typed text) with xkbcommon, from
// the X server's keyboard description or, without a display, from a layout name.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/Events.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;
typedef struct xcb_connection_t xcb_connection_t;

namespace kep::ui {

class XkbKeyboard {
public:
    ~XkbKeyboard();
    XkbKeyboard(const XkbKeyboard&) = delete;
    XkbKeyboard& operator=(const XkbKeyboard&) = delete;

    // A keyboard of the given layout ("us", "de" ...) whose modifier state follows the keys
    // pressed through it, composing dead keys by the given locale's rules. Null when the layout
    // data cannot be found.
    static std::unique_ptr<XkbKeyboard> fromLayout(const std::string& layout = "us", const std::string& variant = "",
                                                   const std::string& composeLocale = "C");
    // The X server's core keyboard; its modifier state comes from the server (updateMask).
    // The XKB extension must already be set up on the connection.
    static std::unique_ptr<XkbKeyboard> fromX11(xcb_connection_t* connection, int32_t deviceId);

    KeyEvent keyDown(uint32_t keycode, double time = 0, bool repeat = false);
    KeyEvent keyUp(uint32_t keycode, double time = 0);
    // The server's word on modifiers and layout group.
    void updateMask(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t depressedGroup, uint32_t latchedGroup,
                    uint32_t lockedGroup);
    Modifiers modifiers() const;
    // The first key code that yields the keysym at the base level; 0 when none does.
    uint32_t keycodeFor(uint32_t keysym) const;

private:
    XkbKeyboard(xkb_context* context, xkb_keymap* keymap, xkb_state* state, bool tracksKeys, const std::string& locale);
    KeyEvent event(uint32_t keycode, double time) const;
    void compose(KeyEvent& event);

    xkb_context* context_;
    xkb_keymap* keymap_;
    xkb_state* state_;
    bool tracksKeys_;
    xkb_compose_table* composeTable_ = nullptr;
    xkb_compose_state* composeState_ = nullptr;
};

} // namespace kep::ui
