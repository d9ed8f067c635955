#pragma once
// The virtual key codes and modifier bits with which a host hands keys to a plug-in's view
// (IPlugView::onKeyDown and onKeyUp): keys that type no character come as a code, the others as
// their character with code 0.

#include "vst3/support/Types.h"

namespace kep::vst3 {

enum VirtualKeyCode : int16 {
    KEY_BACK = 1,
    KEY_TAB = 2,
    KEY_CLEAR = 3,
    KEY_RETURN = 4,
    KEY_PAUSE = 5,
    KEY_ESCAPE = 6,
    KEY_SPACE = 7,
    KEY_NEXT = 8,
    KEY_END = 9,
    KEY_HOME = 10,
    KEY_LEFT = 11,
    KEY_UP = 12,
    KEY_RIGHT = 13,
    KEY_DOWN = 14,
    KEY_PAGEUP = 15,
    KEY_PAGEDOWN = 16,
    KEY_SELECT = 17,
    KEY_PRINT = 18,
    KEY_ENTER = 19,
    KEY_SNAPSHOT = 20,
    KEY_INSERT = 21,
    KEY_DELETE = 22,
};

enum KeyModifier : int16 {
    kShiftKey = 1 << 0,
    kAlternateKey = 1 << 1,
    kCommandKey = 1 << 2,
    kControlKey = 1 << 3,
};

} // namespace kep::vst3
