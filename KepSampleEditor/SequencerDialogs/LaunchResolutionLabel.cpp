#include "KepSampleEditor/SequencerDialogs/LaunchResolutionLabel.h"

#include "KepSampleEditor/SequencerDialogs/SequencerDialogPalette.h"
#include "ui/Canvas.h"

namespace kep {

namespace {

constexpr double kPadding = 10;
constexpr double kSpacing = 8;
constexpr double kChevron = 10;

}  // namespace

LaunchResolutionLabel::LaunchResolutionLabel(std::string text, ui::Size size) : text_(std::move(text)) {
  setFixedSize(size);
}

void LaunchResolutionLabel::draw(ui::Canvas& canvas) {
  const ui::Rect r = bounds();
  ui::Canvas::Scope scope(canvas);
  canvas.clipRoundedRect(r, 4, ui::CornerStyle::continuous);
  canvas.fillRect(r, SequencerDialogPalette::controlFill());
  const double chevronX = r.maxX() - kPadding - kChevron;
  const ui::TextStyle style{ui::Font::system(12, ui::FontWeight::semibold), SequencerDialogPalette::text()};
  canvas.drawText(text_, style, {kPadding, 0, std::max(0.0, chevronX - kSpacing - kPadding), r.height});
  canvas.drawSymbol("chevron.down", {chevronX, r.midY() - kChevron / 2, kChevron, kChevron},
                    SequencerDialogPalette::mutedText(), ui::FontWeight::semibold);
  canvas.strokeRoundedRect(r, 4, SequencerDialogPalette::border(), ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

}  // namespace kep
