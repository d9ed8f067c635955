#pragma once
// Where the drawn editor's frame is shown: a window embedded in the host's window, or an image in
// memory for tests. The editor sees its content units; the window turns them into device pixels
// with the zoom it is given.

#include "platform/RunLoop.h"
#include "ui/RootView.h"

namespace kep::vst3::winui {

class EditorWindow {
public:
    virtual ~EditorWindow() = default;
    virtual ui::RootView& root() = 0;
    // The loop that serves the window: the editor's timer runs on it.
    virtual platform::RunLoop& runLoop() = 0;
    // Device pixels per content unit (the host's content scale times the editor's zoom).
    virtual void setZoom(double zoom) = 0;
    virtual double zoom() const = 0;
    // The host's size for the view, in device pixels.
    virtual void setPixelSize(int width, int height) = 0;
};

} // namespace kep::vst3::winui
