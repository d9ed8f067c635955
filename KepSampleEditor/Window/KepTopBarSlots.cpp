// The top bar's views that are drawn by their own classes; a slot answers null until its class
// exists, and the top bar leaves that place empty.
#include "KepSampleEditor/Window/KepTopBar.h"

namespace kep {

std::unique_ptr<ui::View> KepTopBar::makeLogoMark(ui::Color) { return nullptr; }

std::unique_ptr<ui::View> KepTopBar::makeVolumeKnob(std::function<int()>, std::function<void(int)>) { return nullptr; }

std::unique_ptr<ui::View> KepTopBar::makeFloppyDiskIcon() { return nullptr; }

}  // namespace kep
