#pragma once
// Keys a host hands to a plug-in view, as the editors' own windows report keys: both editors pass
// them through their window's key dispatch, so they reach the same handling as keys of the window.

#include "ui/Events.h"
#include "vst3/support/Types.h"

namespace kep::vst3 {

// The editor's key for a host key: a virtual key code (Return, Escape, arrows ...) or else the
// character; no hardware code, which tells the editor the key came from the host. A key that is
// neither gives keysym 0.
ui::KeyEvent hostKeyEvent(char16_t key, int16 keyCode, int16 modifiers);

} // namespace kep::vst3
