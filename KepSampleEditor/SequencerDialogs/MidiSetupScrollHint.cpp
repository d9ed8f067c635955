/*
 * Builds the scroll hint as a vertical stack of 10-point spacing, centred. An 18-point label sits
 * over a 24-point arrow symbol, both in muted grey at 90% opacity, with 50 points of padding on
 * its first edge.
 */
#include "KepSampleEditor/SequencerDialogs/MidiSetupScrollHint.h"

#include "KepSampleEditor/SequencerDialogs/SequencerDialogColors.h"
#include "ui/Label.h"
#include "ui/SymbolView.h"

namespace kep {

MidiSetupScrollHint::MidiSetupScrollHint() : ui::StackView(ui::Axis::vertical, 10, ui::StackAlignment::center) {
  // The hint takes no hits.
  setHitTestMode(ui::HitTestMode::none);
  setIdentifier("scrollHint");
  setPadding({50, 0, 0, 0});
  const ui::Color grey = seqColors::mutedText.opacity(0.9);
  emplace<ui::Label>("Scroll down to view more", ui::TextStyle{ui::Font::system(18), grey});
  emplace<ui::SymbolView>("arrow.down", 24, ui::FontWeight::semibold, grey);
}

}  // namespace kep
