/*
 * Turns key codes into key events with xkbcommon, using a keymap compiled for a named layout
 * (evdev rules, pc105 model) or read from an X server's keyboard device. Each event is read from
 * the state before the key is applied to it, then passed through the locale's compose table, which
 * may replace or clear its text. A layout keyboard moves its own state as keys go down and up; an
 * X11 keyboard changes state only through updateMask.
 */
#include "ui/XkbKeyboard.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace kep::ui {

namespace {

// The locale whose compose rules (dead keys, the Compose key) apply to typing.
std::string typingLocale() {
    // The first of these that is set and non-empty wins (LC_ALL before LC_CTYPE before LANG, as
    // POSIX ranks them); with none set the C locale's compose rules apply.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "C";
}

} // namespace

XkbKeyboard::XkbKeyboard(xkb_context* context, xkb_keymap* keymap, xkb_state* state, bool tracksKeys, const std::string& locale)
    : context_(context), keymap_(keymap), state_(state), tracksKeys_(tracksKeys) {
    // A locale without compose data leaves the table null; compose() then passes every event
    // through unchanged.
    composeTable_ = xkb_compose_table_new_from_locale(context_, locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (composeTable_) composeState_ = xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
}

XkbKeyboard::~XkbKeyboard() {
    if (composeState_) xkb_compose_state_unref(composeState_);
    if (composeTable_) xkb_compose_table_unref(composeTable_);
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

std::unique_ptr<XkbKeyboard> XkbKeyboard::fromLayout(const std::string& layout, const std::string& variant,
                                                     const std::string& composeLocale) {
    // No environment: the user's XKB_DEFAULT_* settings must not change what tests type.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context) return nullptr;
    xkb_rule_names names{};
    names.rules = "evdev";
    names.model = "pc105";
    names.layout = layout.c_str();
    names.variant = variant.c_str();
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::unique_ptr<XkbKeyboard>(new XkbKeyboard(context, keymap, xkb_state_new(keymap), true, composeLocale));
}

// Each failing step releases what the earlier steps made, since no keyboard object owns them yet.
std::unique_ptr<XkbKeyboard> XkbKeyboard::fromX11(xcb_connection_t* connection, int32_t deviceId) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) return nullptr;
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context, connection, deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    xkb_state* state = xkb_x11_state_new_from_device(keymap, connection, deviceId);
    if (!state) {
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
        return nullptr;
    }
    // tracksKeys is false because the server's notices keep this state; the compose locale comes
    // from the environment.
    return std::unique_ptr<XkbKeyboard>(new XkbKeyboard(context, keymap, state, false, typingLocale()));
}

KeyEvent XkbKeyboard::event(uint32_t keycode, double time) const {
    KeyEvent e;
    e.keycode = keycode;
    e.timestamp = time;
    e.keysym = xkb_state_key_get_one_sym(state_, keycode);
    e.modifiers = modifiers();
    char buffer[64] = {};
    // The call returns the length the full text needs, so 64 or more means the buffer cut it off
    // and the text is dropped; Return (0x0D), Control-A (0x01) and Delete (0x7F) fail the
    // character test.
    const int n = xkb_state_key_get_utf8(state_, keycode, buffer, sizeof buffer);
    // Control characters (Return, Tab, Escape, Control-letter codes) are keys, not text.
    if (n > 0 && n < static_cast<int>(sizeof buffer) && static_cast<unsigned char>(buffer[0]) >= 0x20 && buffer[0] != 0x7f &&
        !e.modifiers.has(kControl) && !e.modifiers.has(kSuper)) {
        e.text.assign(buffer, static_cast<size_t>(n));
    }
    return e;
}

// Only keysyms the compose state accepts change the event; ignored ones, such as modifiers, leave
// it as it is. Typing dead_acute then e gives one event with no text and then one whose text is é.
void XkbKeyboard::compose(KeyEvent& e) {
    if (!composeState_ || xkb_compose_state_feed(composeState_, e.keysym) != XKB_COMPOSE_FEED_ACCEPTED) return;
    switch (xkb_compose_state_get_status(composeState_)) {
    case XKB_COMPOSE_COMPOSING: e.text.clear(); break;  // a dead key waits for the next one
    case XKB_COMPOSE_COMPOSED: {
        char buffer[64] = {};
        const int n = xkb_compose_state_get_utf8(composeState_, buffer, sizeof buffer);
        e.text = n > 0 && n < static_cast<int>(sizeof buffer) ? std::string(buffer, static_cast<size_t>(n)) : std::string();
        e.keysym = xkb_compose_state_get_one_sym(composeState_);
        xkb_compose_state_reset(composeState_);
        break;
    }
    // A key that continues no rule ends the sequence and types nothing itself.
    case XKB_COMPOSE_CANCELLED:
        e.text.clear();
        xkb_compose_state_reset(composeState_);
        break;
    case XKB_COMPOSE_NOTHING: break;
    }
}

// The event comes before the state update, so pressing Shift reports modifiers without Shift and
// the next key sees it. Repeats skip the update because the key is already down.
KeyEvent XkbKeyboard::keyDown(uint32_t keycode, double time, bool repeat) {
    KeyEvent e = event(keycode, time);
    e.repeat = repeat;
    compose(e);
    if (tracksKeys_ && !repeat) xkb_state_update_key(state_, keycode, XKB_KEY_DOWN);
    return e;
}

KeyEvent XkbKeyboard::keyUp(uint32_t keycode, double time) {
    KeyEvent e = event(keycode, time);
    // Releases type nothing and are not fed to compose, so a pending dead key survives the release
    // of its own key.
    e.text.clear();
    if (tracksKeys_) xkb_state_update_key(state_, keycode, XKB_KEY_UP);
    return e;
}

void XkbKeyboard::updateMask(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t depressedGroup,
                             uint32_t latchedGroup, uint32_t lockedGroup) {
    // The only way an X11 keyboard's modifiers change, since its keyDown and keyUp leave the state
    // alone.
    xkb_state_update_mask(state_, depressed, latched, locked, depressedGroup, latchedGroup, lockedGroup);
}

Modifiers XkbKeyboard::modifiers() const {
    uint32_t bits = 0;
    auto active = [this](const char* name) {
        return xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    if (active(XKB_MOD_NAME_SHIFT)) bits |= kShift;
    if (active(XKB_MOD_NAME_CTRL)) bits |= kControl;
    if (active(XKB_MOD_NAME_ALT)) bits |= kAlt;
    if (active(XKB_MOD_NAME_LOGO)) bits |= kSuper;
    if (active(XKB_MOD_NAME_CAPS)) bits |= kCapsLock;
    return bits;
}

// Scans every key code at layout 0, level 0 only, so a keysym that needs Shift, such as A in a us
// layout, gives 0.
uint32_t XkbKeyboard::keycodeFor(uint32_t keysym) const {
    const xkb_keycode_t min = xkb_keymap_min_keycode(keymap_), max = xkb_keymap_max_keycode(keymap_);
    for (xkb_keycode_t k = min; k <= max; ++k) {
        const xkb_keysym_t* syms = nullptr;
        const int n = xkb_keymap_key_get_syms_by_level(keymap_, k, 0, 0, &syms);
        for (int i = 0; i < n; ++i) {
            if (syms[i] == keysym) return k;
        }
    }
    return 0;
}

} // namespace kep::ui
