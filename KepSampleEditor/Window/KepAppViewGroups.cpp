// The sampler's groups on the canvas, each made by its own class (recording group, slot pads,
// sample group, sliders, slot controls row). Each covers the canvas and places its own controls.
#include "KepSampleEditor/Window/KepAppView.h"
#include "KepSampleEditor/Window/KepControlsRow.h"
#include "KepSampleEditor/Window/KepRecGroup.h"
#include "KepSampleEditor/Window/KepSampleGroup.h"
#include "KepSampleEditor/Window/KepSlidersGroup.h"
#include "KepSampleEditor/Window/KepSlotsGroup.h"

namespace kep {

std::unique_ptr<ui::View> KepAppView::makeRecGroup() { return std::make_unique<KepRecGroup>(store_); }
std::unique_ptr<ui::View> KepAppView::makeSlotsGroup() { return std::make_unique<KepSlotsGroup>(store_); }
std::unique_ptr<ui::View> KepAppView::makeSampleGroup() { return std::make_unique<KepSampleGroup>(store_); }
std::unique_ptr<ui::View> KepAppView::makeSlidersGroup() { return std::make_unique<KepSlidersGroup>(store_); }
std::unique_ptr<ui::View> KepAppView::makeControlsRow() { return std::make_unique<KepControlsRow>(store_); }

}  // namespace kep
