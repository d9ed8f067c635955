/*
 * Paints the panel's shadow and fill beneath its children and the outline above them, and takes
 * every press that reaches it.
 */
#include "KepSampleEditor/Dialogs/KepFileDialogPanel.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "ui/Canvas.h"

#include <algorithm>

namespace kep {

namespace style = fileDialogStyle;

// The overflow lets the shadow, blurred 18 and offset 10 down, draw outside the bounds.
KepFileDialogPanel::KepFileDialogPanel() { setVisualOverflow(ui::Insets{20, 20, 32, 20}); }

double KepFileDialogPanel::heightFor(double availableHeight) {
  // For example, 600 available gives 450. Below 402 available (301.5 / 0.75), the 301.5 floor
  // applies.
  return std::max(0.75 * availableHeight, style::kMinPanelHeight);
}

void KepFileDialogPanel::draw(ui::Canvas& canvas) {
  const ui::Path shape = ui::Path::roundedRect(bounds(), 4, ui::CornerStyle::continuous);
  canvas.drawShadow(shape, ui::Shadow{ui::Color::black(0.5), 18, {0, 10}});
  canvas.fill(shape, style::panelBackground);
}

void KepFileDialogPanel::drawOverlay(ui::Canvas& canvas) {
  ui::StrokeStyle stroke = ui::StrokeStyle::inside(1);
  stroke.miterLimit = 10;
  canvas.strokeRoundedRect(bounds(), 4, style::panelOutline, stroke, ui::CornerStyle::continuous);
}

bool KepFileDialogPanel::onPointerDown(const ui::PointerEvent&) { return true; }

}  // namespace kep
