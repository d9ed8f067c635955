// The top bar's views that are drawn by their own classes: the brand mark, the volume knob and
// the save icon.
#include "KepSampleEditor/Window/KepLogoMark.h"
#include "KepSampleEditor/Window/KepTopBar.h"
#include "KepSampleEditor/Window/TopBarFloppyDiskIcon.h"
#include "KepSampleEditor/Window/TopBarVolumeKnob.h"

namespace kep {

std::unique_ptr<ui::View> KepTopBar::makeLogoMark(ui::Color color) { return std::make_unique<KepLogoMark>(color); }

std::unique_ptr<ui::View> KepTopBar::makeVolumeKnob(std::function<int()> value, std::function<void(int)> onChange) {
  // 16 points across; 200 points of vertical drag cover the whole travel.
  return std::make_unique<TopBarVolumeKnob>(TopBarVolumeKnob::Config{std::move(value), std::move(onChange), 16, 0.005});
}

std::unique_ptr<ui::View> KepTopBar::makeFloppyDiskIcon() { return std::make_unique<TopBarFloppyDiskIcon>(); }

}  // namespace kep
