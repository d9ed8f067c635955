/*
 * Draws a fixed-size menu button face. A filled field is clipped to 4-point corners, the current
 * text sits left of a down chevron, and an inside border is stroked last so it lies over both.
 */
#include "KepSampleEditor/SequencerDialogs/LaunchResolutionLabel.h"

#include "KepSampleEditor/SequencerDialogs/SequencerDialogPalette.h"
#include "ui/Canvas.h"

namespace kep {

namespace {

constexpr double kLaunchResolutionLabelPadding = 10;
constexpr double kLaunchResolutionLabelSpacing = 8;
constexpr double kResolutionChevronSize = 10;

}  // namespace

LaunchResolutionLabel::LaunchResolutionLabel(std::string text, ui::Size size) : text_(std::move(text)) {
  setFixedSize(size);
}

void LaunchResolutionLabel::draw(ui::Canvas& canvas) {
  const ui::Rect r = bounds();
  ui::Canvas::Scope scope(canvas);
  canvas.clipRoundedRect(r, 4, ui::CornerStyle::continuous);
  canvas.fillRect(r, SequencerDialogPalette::controlFill());
  // The chevron's left edge is 10 points of padding plus its own 10 points in from the right; a
  // 120-point label puts it at x = 100.
  const double chevronX = r.maxX() - kLaunchResolutionLabelPadding - kResolutionChevronSize;
  const ui::TextStyle style{ui::Font::system(12, ui::FontWeight::semibold), SequencerDialogPalette::text()};
  // The text box runs from the left padding to 8 points before the chevron and is clamped at zero
  // width for very narrow labels; at 120 points wide that is 100 - 8 - 10 = 82 points.
  canvas.drawText(text_, style, {kLaunchResolutionLabelPadding, 0, std::max(0.0, chevronX - kLaunchResolutionLabelSpacing - kLaunchResolutionLabelPadding), r.height});
  canvas.drawSymbol("chevron.down", {chevronX, r.midY() - kResolutionChevronSize / 2, kResolutionChevronSize, kResolutionChevronSize},
                    SequencerDialogPalette::mutedText(), ui::FontWeight::semibold);
  canvas.strokeRoundedRect(r, 4, SequencerDialogPalette::border(), ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

}  // namespace kep
