#pragma once
// What a root view needs from the window (or headless surface) that shows it.

#include <cstdint>
#include <optional>

#include "ui/Geometry.h"

namespace kep::platform {
class RunLoop;
}

namespace kep::ui {

class Clipboard;

class ViewHost {
public:
    virtual ~ViewHost() = default;
    // Something needs layout or drawing; the host renders on a later turn of its loop.
    virtual void scheduleRender() = 0;
    virtual platform::RunLoop& runLoop() = 0;
    virtual Clipboard& clipboard() = 0;
    // The part of the screen windows may use (the desktop less the window manager's panels), in
    // points of this host; none when it cannot be told.
    virtual std::optional<Size> visibleScreenSize() { return std::nullopt; }
    // The X11 window that dialogs of other programs (file choosers) should stay above: the
    // top-level window this one is shown in; 0 when there is none.
    virtual uint32_t dialogParentWindow() { return 0; }
};

} // namespace kep::ui
