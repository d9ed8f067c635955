// The sampler's groups on the canvas. Each is made by its own class (recording group, slot pads,
// sample group, sliders, slot controls row); until a class exists its slot answers null and the
// canvas leaves its area empty.
#include "KepSampleEditor/Window/KepAppView.h"

namespace kep {

std::unique_ptr<ui::View> KepAppView::makeRecGroup() { return nullptr; }
std::unique_ptr<ui::View> KepAppView::makeSlotsGroup() { return nullptr; }
std::unique_ptr<ui::View> KepAppView::makeSampleGroup() { return nullptr; }
std::unique_ptr<ui::View> KepAppView::makeSlidersGroup() { return nullptr; }
std::unique_ptr<ui::View> KepAppView::makeControlsRow() { return nullptr; }

}  // namespace kep
