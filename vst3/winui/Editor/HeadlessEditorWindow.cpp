/*
 * The editor window for tests, drawn into memory. Its pixel size is fixed by the caller, and its
 * size in content units is always the pixel size divided by the zoom.
 */
#include "vst3/winui/Editor/HeadlessEditorWindow.h"

#include <algorithm>

namespace kep::vst3::winui {

namespace {
// A zero, negative or NaN zoom becomes 1, so no division by it can blow up.
double usableZoom(double zoom) { return zoom > 0 ? zoom : 1.0; }
} // namespace

// Each side is at least 1 pixel. For example, 1126 pixels at zoom 1.1 gives about 1023.6 content
// units.
HeadlessEditorWindow::HeadlessEditorWindow(platform::RunLoop& loop, int width, int height, double zoom)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      window_(ui::Size{width_ / usableZoom(zoom), height_ / usableZoom(zoom)}, usableZoom(zoom), loop) {}

void HeadlessEditorWindow::setZoom(double zoom) {
    // The pixel size stays; the tree's size in content units follows the zoom.
    window_.setScale(usableZoom(zoom));
    // Uses the scale the window now holds, so the size matches the clamped zoom rather than the
    // raw argument.
    window_.resize(ui::Size{width_ / window_.scale(), height_ / window_.scale()});
}

void HeadlessEditorWindow::setPixelSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // A new pixel size keeps the zoom, so only the size in content units changes.
    window_.resize(ui::Size{width_ / window_.scale(), height_ / window_.scale()});
}

} // namespace kep::vst3::winui
