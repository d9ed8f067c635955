/*
 * Draws the pin control's face: a rounded box holding a pin symbol and the word "pin", with a
 * one-point inside border. When pinned it is filled with the accent colour at 75% opacity and its
 * text is black; otherwise it has a dark fill and muted text. The pinned flag is fixed at
 * construction, and the dialog's rebuild creates a new label with the current state.
 */
#include "KepSampleEditor/SequencerDialogs/PerformancePinLabel.h"

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogPalette.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

namespace kep {

namespace {

constexpr double kPerformancePinLabelPadding = 12;
constexpr double kPerformancePinLabelSpacing = 6;
constexpr double kSymbol = 12;
const ui::Color kPerformancePinLabelButtonBackground = ui::Color::fromBytes(28, 28, 32);

ui::TextStyle pinWordStyle(bool pinned) {
  return {ui::Font::system(13, ui::FontWeight::semibold), pinned ? ui::Color::black() : SequencerDialogPalette::mutedText()};
}

}  // namespace

PerformancePinLabel::PerformancePinLabel(bool pinned) : pinned_(pinned) {}

ui::Size PerformancePinLabel::sizeThatFits(const ui::ProposedSize&) {
  // Width: 12 padding, 12 symbol, 6 gap, the text width and 12 padding; the height is always 30.
  return {2 * kPerformancePinLabelPadding + kSymbol + kPerformancePinLabelSpacing + ui::TextLayout::measureWidth("pin", pinWordStyle(pinned_)), 30};
}

void PerformancePinLabel::draw(ui::Canvas& canvas) {
  const ui::Rect r = bounds();
  ui::Canvas::Scope scope(canvas);
  canvas.clipRoundedRect(r, 4, ui::CornerStyle::continuous);
  // The accent colour is read from the environment at draw time.
  canvas.fillRect(r, pinned_ ? environment(KepAccentKey).opacity(0.75) : kPerformancePinLabelButtonBackground);
  const ui::TextStyle style = pinWordStyle(pinned_);
  // The symbol is vertically centred and inset by the left padding.
  canvas.drawSymbol("pin", {kPerformancePinLabelPadding, r.midY() - kSymbol / 2, kSymbol, kSymbol}, style.color, ui::FontWeight::bold);
  // The text box starts after the symbol and gap and spans the rest of the width less both
  // paddings.
  canvas.drawText("pin", style, {kPerformancePinLabelPadding + kSymbol + kPerformancePinLabelSpacing, 0, r.width - 2 * kPerformancePinLabelPadding - kSymbol - kPerformancePinLabelSpacing, r.height});
  canvas.strokeRoundedRect(r, 4, SequencerDialogPalette::border(), ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

}  // namespace kep
