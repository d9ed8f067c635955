/*
 * Sizes and draws the toggle pill. The ideal width is the padding, the dot, the gap and the
 * measured title. Drawing centres the dot and the title as one block and narrows the title's box
 * when the pill is too small for it. Sizing and drawing measure the title with the same style.
 */
#include "KepSampleEditor/SequencerDialogs/TogglePill.h"

#include "KepSampleEditor/SequencerDialogs/SequencerDialogPalette.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

namespace kep {

namespace {

constexpr double kDot = 7;
constexpr double kTogglePillSpacing = 6;
constexpr double kTogglePillPadding = 10;
constexpr double kTogglePillMinHeight = 30;

// The font is the same in both states; only the colour follows the on flag.
ui::TextStyle pillTitleStyle(bool on) {
  return {ui::Font::system(11, ui::FontWeight::semibold),
          on ? SequencerDialogPalette::text() : SequencerDialogPalette::mutedText()};
}

}  // namespace

TogglePill::TogglePill(std::string title, bool on, ui::Color onColor)
    : title_(std::move(title)), on_(on), onColor_(onColor) {
  // With no upper size limit, the parent can stretch the pill to whatever it offers.
  setMaxSize({ui::kInfinity, ui::kInfinity});
}

ui::Size TogglePill::sizeThatFits(const ui::ProposedSize& proposal) {
  const double ideal = 2 * kTogglePillPadding + kDot + kTogglePillSpacing + ui::TextLayout::measureWidth(title_, pillTitleStyle(on_));
  // An offered width is taken as is, and the ideal is used only when none is offered; height is
  // the offered one but never under 30. E.g. a 40-point title with nothing offered gives 20 + 7 +
  // 6 + 40 = 73 by 30.
  return {proposal.width.value_or(ideal), std::max(kTogglePillMinHeight, proposal.height.value_or(kTogglePillMinHeight))};
}

void TogglePill::draw(ui::Canvas& canvas) {
  const ui::Rect r = bounds();
  ui::Canvas::Scope scope(canvas);
  canvas.clipRoundedRect(r, 4, ui::CornerStyle::continuous);
  canvas.fillRect(r, SequencerDialogPalette::controlFill());
  const double textWidth = ui::TextLayout::measureWidth(title_, pillTitleStyle(on_));
  // Caps the content block at the width inside the padding; e.g. a 60-point pill with 40-point
  // text gives min(53, 40) = 40, which leaves 27 points for the title.
  const double contentWidth = std::min(kDot + kTogglePillSpacing + textWidth, r.width - 2 * kTogglePillPadding);
  const double x = r.midX() - contentWidth / 2;
  canvas.fillEllipse({x, r.midY() - kDot / 2, kDot, kDot},
                     on_ ? onColor_ : SequencerDialogPalette::mutedText().opacity(0.55));
  // The title box starts after the dot and gap and spans the full height; max keeps its width from
  // going negative when the block is capped below dot plus gap.
  canvas.drawText(title_, pillTitleStyle(on_), {x + kDot + kTogglePillSpacing, 0, std::max(0.0, contentWidth - kDot - kTogglePillSpacing), r.height});
  canvas.strokeRoundedRect(r, 4, on_ ? onColor_.opacity(0.55) : SequencerDialogPalette::border(),
                           ui::StrokeStyle::centered(1), ui::CornerStyle::continuous);
}

}  // namespace kep
