#pragma once
// The editor's window drawn into memory: tests open the editor in it, render it and drive it.

#include <memory>

#include "ui/HeadlessWindow.h"
#include "vst3/winui/Editor/EditorWindow.h"

namespace kep::vst3::winui {

class HeadlessEditorWindow final : public EditorWindow {
public:
    HeadlessEditorWindow(platform::RunLoop& loop, int width, int height, double zoom);

    ui::HeadlessWindow& headless() { return window_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }

    ui::RootView& root() override { return window_.root(); }
    platform::RunLoop& runLoop() override { return window_.runLoop(); }
    void setZoom(double zoom) override;
    double zoom() const override { return window_.scale(); }
    void setPixelSize(int width, int height) override;

private:
    int width_;
    int height_;
    ui::HeadlessWindow window_;
};

} // namespace kep::vst3::winui
