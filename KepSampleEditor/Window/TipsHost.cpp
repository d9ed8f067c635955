/*
 * Centres a TipsDialog over a dimmed backdrop: layout derives the panel width from the host's
 * width, then centres the dialog's measured size.
 */
#include "KepSampleEditor/Window/TipsHost.h"

#include "KepSampleEditor/Window/TipsDialog.h"
#include "ui/Canvas.h"

#include <algorithm>

namespace kep {

TipsHost::TipsHost(SampleStore& store) {
  setIdentifier("TipsHost");
  // panelWidth(0) clamps to 320 until the first layout supplies the real width.
  dialog_ = emplace<TipsDialog>(store, panelWidth(0));
}

double TipsHost::panelWidth(double areaWidth) { return std::clamp(areaWidth - 32, 320.0, 900.0); }

void TipsHost::layout() {
  const ui::Rect b = bounds();
  dialog_->setPanelWidth(panelWidth(b.width));
  const ui::Size s = dialog_->measure({});
  dialog_->setFrame({b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height});
}

void TipsHost::draw(ui::Canvas& canvas) { canvas.fillRect(bounds(), ui::Color::black(0.72)); }

}  // namespace kep
