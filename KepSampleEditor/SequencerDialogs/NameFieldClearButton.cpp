/*
 * Draws a clear symbol over a single TapCaptureView child that fills the button and runs the given
 * action on tap. Showing and hiding go through the view's hidden flag.
 */
#include "KepSampleEditor/SequencerDialogs/NameFieldClearButton.h"

#include "KepSampleEditor/Sequencer/TapCaptureView.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogColors.h"
#include "ui/Canvas.h"

namespace kep {

NameFieldClearButton::NameFieldClearButton(double diameter, std::function<void()> action) : diameter_(diameter) {
  setIdentifier("clearName");
  // The capture view is the only child, which is why layout can take children().front().
  auto* capture = emplace<TapCaptureView>();
  capture->onTap = std::move(action);
}

void NameFieldClearButton::setVisible(bool visible) { setHidden(!visible); }

// The proposal is ignored; the button is always a diameter-sized square.
ui::Size NameFieldClearButton::sizeThatFits(const ui::ProposedSize&) { return {diameter_, diameter_}; }

void NameFieldClearButton::layout() { children().front()->setFrame(bounds()); }

void NameFieldClearButton::draw(ui::Canvas& canvas) {
  canvas.drawSymbol("xmark.circle.fill", bounds(), seqColors::mutedText);
}

}  // namespace kep
