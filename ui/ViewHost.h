#pragma once
// What a root view needs from the window (or headless surface) that shows it.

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
};

} // namespace kep::ui
