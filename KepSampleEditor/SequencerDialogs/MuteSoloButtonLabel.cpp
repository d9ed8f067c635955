/*
 * Draws a mute or solo button face. The button is 40 points wider than its tracked letter and 20
 * high; the rounded field is filled with the on colour only when on, and the letter is drawn black
 * when on and muted grey when off. An inside border is stroked over it.
 */
#include "KepSampleEditor/SequencerDialogs/MuteSoloButtonLabel.h"

#include "KepSampleEditor/SequencerDialogs/SequencerDialogPalette.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

namespace kep {

namespace {

ui::TextStyle letterStyle(bool on) {
  ui::TextStyle style{ui::Font::system(13, ui::FontWeight::semibold),
                      on ? ui::Color::black() : SequencerDialogPalette::mutedText()};
  // The 1.2 tracking is part of the style used both to measure and to draw, so the measured width
  // matches what is drawn.
  style.tracking = 1.2;
  return style;
}

}  // namespace

MuteSoloButtonLabel::MuteSoloButtonLabel(std::string letter, bool on, ui::Color onColor)
    : letter_(std::move(letter)), on_(on), onColor_(onColor) {}

ui::Size MuteSoloButtonLabel::sizeThatFits(const ui::ProposedSize&) {
  // The proposal is ignored, so the face always takes its own size.
  return {40 + ui::TextLayout::measureWidth(letter_, letterStyle(on_)), 20};
}

void MuteSoloButtonLabel::draw(ui::Canvas& canvas) {
  const ui::Rect r = bounds();
  ui::Canvas::Scope scope(canvas);
  // The clip rounds the on-colour fill's corners to match the 2-point border.
  canvas.clipRoundedRect(r, 2, ui::CornerStyle::continuous);
  if (on_) canvas.fillRect(r, onColor_);
  canvas.drawText(letter_, letterStyle(on_), r, ui::TextAlignment::center);
  canvas.strokeRoundedRect(r, 2, SequencerDialogPalette::border(), ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

}  // namespace kep
