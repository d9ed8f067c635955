/*
 * Maps a host's key (one UTF-16 unit, a virtual key code and modifier flags) to a key event: the
 * virtual code decides the keysym first, then a lone control character, then the character itself.
 * Text is set only for printable characters typed without Control or Alt, and for the space key
 * without Control; keycode stays 0.
 */
#include "vst3/HostKeyEvent.h"

#include <string>

#include "ui/Keys.h"
#include "vst3/support/KeyCodes.h"

namespace kep::vst3 {

namespace {

uint32_t keysymForHostKey(int16 keyCode) {
    switch (keyCode) {
    case KEY_BACK: return ui::Keys::BackSpace;
    case KEY_TAB: return ui::Keys::Tab;
    case KEY_RETURN: return ui::Keys::Return;
    case KEY_ESCAPE: return ui::Keys::Escape;
    case KEY_SPACE: return ui::Keys::space;
    case KEY_END: return ui::Keys::End;
    case KEY_HOME: return ui::Keys::Home;
    case KEY_LEFT: return ui::Keys::Left;
    case KEY_UP: return ui::Keys::Up;
    case KEY_RIGHT: return ui::Keys::Right;
    case KEY_DOWN: return ui::Keys::Down;
    case KEY_PAGEUP: return ui::Keys::PageUp;
    case KEY_PAGEDOWN: return ui::Keys::PageDown;
    case KEY_ENTER: return ui::Keys::KP_Enter;
    case KEY_INSERT: return ui::Keys::Insert;
    case KEY_DELETE: return ui::Keys::Delete;
    default: return 0;
    }
}

// Some hosts send the keys that type control characters as those characters alone.
uint32_t keysymForControlCharacter(char16_t key) {
    switch (key) {
    case u'\b': return ui::Keys::BackSpace;
    case u'\t': return ui::Keys::Tab;
    case u'\r': return ui::Keys::Return;
    case 0x1B: return ui::Keys::Escape;
    case 0x7F: return ui::Keys::Delete;
    default: return 0;
    }
}

// Encodes one code point below 0x10000 in one to three bytes; é (0xE9) gives C3 A9. Callers pass
// only such values, since the key is one UTF-16 unit.
std::string utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

ui::KeyEvent hostKeyEvent(char16_t key, int16 keyCode, int16 modifiers) {
    ui::KeyEvent event;
    uint32_t bits = 0;
    if (modifiers & kShiftKey) bits |= ui::kShift;
    if (modifiers & kAlternateKey) bits |= ui::kAlt;
    // Hosts on this platform report the Control key as the command modifier.
    if (modifiers & (kCommandKey | kControlKey)) bits |= ui::kControl;
    event.modifiers = ui::Modifiers(bits);
    event.keysym = keysymForHostKey(keyCode);
    if (event.keysym == 0) event.keysym = keysymForControlCharacter(key);
    if (event.keysym == 0 && key != 0) {
        // A lone surrogate is no character; letters are keyed by their lower-case form.
        const char32_t c = (key >= 0xD800 && key <= 0xDFFF) ? 0 : static_cast<char32_t>(key);
        if (c == 0) return event;
        const char32_t lower = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
        // Latin-1 code points are their own keysyms; others take the Unicode keysym range, so €
        // (0x20AC) becomes 0x010020AC. Only A to Z are lowered, so Ä stays 0xC4.
        event.keysym = lower < 0x100 ? static_cast<uint32_t>(lower) : (0x01000000u | static_cast<uint32_t>(lower));
        if (c >= 0x20 && c != 0x7F && !(bits & (ui::kControl | ui::kAlt))) event.text = utf8Of(c);
    } else if (event.keysym == ui::Keys::space && !(bits & ui::kControl)) {
        event.text = " ";
    }
    event.keycode = 0;
    return event;
}

} // namespace kep::vst3
