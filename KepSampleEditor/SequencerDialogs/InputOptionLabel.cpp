/*
 * Sizes and draws one radio-style option: a circular mark padded in from the left edge, then the
 * title after a fixed gap, all vertically centred in a fixed-height row. The mark is filled only
 * when selected, and its ring takes the accent colour when selected and the muted text colour
 * otherwise.
 */
#include "KepSampleEditor/SequencerDialogs/InputOptionLabel.h"

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogPalette.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

namespace kep {

namespace {

constexpr double kMark = 14;
constexpr double kInputOptionLabelSpacing = 6;
constexpr double kInputOptionLabelPadding = 10;
constexpr double kInputOptionLabelMinHeight = 34;

// Built once on first use and shared by measuring and drawing, so the width sizeThatFits reports
// matches the drawn text.
const ui::TextStyle& optionTitleStyle() {
  static const ui::TextStyle style{ui::Font::system(12), SequencerDialogPalette::text()};
  return style;
}

}  // namespace

InputOptionLabel::InputOptionLabel(std::string title, bool selected) : title_(std::move(title)), selected_(selected) {}

ui::Size InputOptionLabel::sizeThatFits(const ui::ProposedSize&) {
  // The proposal is ignored: a title 40 points wide gives 10 + 14 + 6 + 40 + 10 = 80 by 34.
  return {2 * kInputOptionLabelPadding + kMark + kInputOptionLabelSpacing + ui::TextLayout::measureWidth(title_, optionTitleStyle()), kInputOptionLabelMinHeight};
}

void InputOptionLabel::draw(ui::Canvas& canvas) {
  const ui::Color accent = environment(KepAccentKey);
  // Centred vertically: in a 34-point row the mark's top is 17 - 7 = 10.
  const ui::Rect mark{kInputOptionLabelPadding, size().height / 2 - kMark / 2, kMark, kMark};
  if (selected_) canvas.fillEllipse(mark, accent);
  // Insetting by 1 keeps the centred 2-point ring inside the 14-point mark.
  canvas.strokeEllipse(mark.inset(1, 1), selected_ ? accent : SequencerDialogPalette::mutedText(),
                       ui::StrokeStyle::centered(2));
  canvas.drawText(title_, optionTitleStyle(), {mark.maxX() + kInputOptionLabelSpacing, 0, size().width - mark.maxX() - kInputOptionLabelSpacing, size().height});
}

}  // namespace kep
