#pragma once
// The editor's window inside the host's X11 window, served from the host's run loop.

#include <memory>
#include <string>

#include "vst3/winui/Editor/EditorWindow.h"

namespace kep::ui {
class X11Window;
}

namespace kep::vst3 {
struct IRunLoop;
class RunLoopAdapter;
} // namespace kep::vst3

namespace kep::vst3::winui {

class X11EditorWindow final : public EditorWindow {
public:
    // Null, with the reason in error, when the window cannot be made in the parent.
    static std::unique_ptr<X11EditorWindow> create(IRunLoop* hostLoop, uint32_t parent, int width, int height,
                                                   double zoom, std::string* error);
    ~X11EditorWindow() override;

    ui::RootView& root() override;
    platform::RunLoop& runLoop() override;
    void setZoom(double zoom) override;
    double zoom() const override;
    void setPixelSize(int width, int height) override;

private:
    X11EditorWindow() = default;

    // The window goes before the loop: its watch and posted work return to the host first.
    std::unique_ptr<RunLoopAdapter> loop_;
    std::unique_ptr<ui::X11Window> window_;
};

} // namespace kep::vst3::winui
