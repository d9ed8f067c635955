#include "ui/XkbKeyboard.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace kep::ui {

XkbKeyboard::XkbKeyboard(xkb_context* context, xkb_keymap* keymap, xkb_state* state, bool tracksKeys)
    : context_(context), keymap_(keymap), state_(state), tracksKeys_(tracksKeys) {}

XkbKeyboard::~XkbKeyboard() {
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

std::unique_ptr<XkbKeyboard> XkbKeyboard::fromLayout(const std::string& layout, const std::string& variant) {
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
    return std::unique_ptr<XkbKeyboard>(new XkbKeyboard(context, keymap, xkb_state_new(keymap), true));
}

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
    return std::unique_ptr<XkbKeyboard>(new XkbKeyboard(context, keymap, state, false));
}

KeyEvent XkbKeyboard::event(uint32_t keycode, double time) const {
    KeyEvent e;
    e.keycode = keycode;
    e.timestamp = time;
    e.keysym = xkb_state_key_get_one_sym(state_, keycode);
    e.modifiers = modifiers();
    char buffer[64] = {};
    const int n = xkb_state_key_get_utf8(state_, keycode, buffer, sizeof buffer);
    // Control characters (Return, Tab, Escape, Control-letter codes) are keys, not text.
    if (n > 0 && n < static_cast<int>(sizeof buffer) && static_cast<unsigned char>(buffer[0]) >= 0x20 && buffer[0] != 0x7f &&
        !e.modifiers.has(kControl) && !e.modifiers.has(kSuper)) {
        e.text.assign(buffer, static_cast<size_t>(n));
    }
    return e;
}

KeyEvent XkbKeyboard::keyDown(uint32_t keycode, double time, bool repeat) {
    KeyEvent e = event(keycode, time);
    e.repeat = repeat;
    if (tracksKeys_ && !repeat) xkb_state_update_key(state_, keycode, XKB_KEY_DOWN);
    return e;
}

KeyEvent XkbKeyboard::keyUp(uint32_t keycode, double time) {
    KeyEvent e = event(keycode, time);
    e.text.clear();
    if (tracksKeys_) xkb_state_update_key(state_, keycode, XKB_KEY_UP);
    return e;
}

void XkbKeyboard::updateMask(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t depressedGroup,
                             uint32_t latchedGroup, uint32_t lockedGroup) {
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
