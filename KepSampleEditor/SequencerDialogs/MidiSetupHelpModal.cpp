/*
 * Builds the MIDI setup help modal. A StepsModalPanel holds a header whose close action clears the
 * store's active modal, an introduction label, and a vertical scroll view over three
 * MidiSetupHelpRow topics. The modal sizes itself to what the panel measures and places the panel
 * at its own origin. The topic text can be replaced through the constructor; otherwise the static
 * default lines are used.
 */
#include "KepSampleEditor/SequencerDialogs/MidiSetupHelpModal.h"

#include "KepSampleEditor/SequencerDialogs/SequencerDialogHeader.h"
#include "KepSampleEditor/SequencerDialogs/MidiSetupHelpRow.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogColors.h"
#include "KepSampleEditor/Sequencer/StepsModalPanel.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/StackView.h"

namespace kep {

// Each default list is a function-local static, built on first use and returned by reference; the
// constructor copies it through its by-value parameter.
const std::vector<std::string>& MidiSetupHelpModal::defaultChannelLines() {
  static const std::vector<std::string> lines{
      "1. In your host, choose the MIDI IN settings for your instrument",
      "2. Select \"Kep Steps\" as a source",
      "3. Filter a MIDI channel (without filter, your instrument will receive all Kep Steps tracks)"};
  return lines;
}

const std::vector<std::string>& MidiSetupHelpModal::defaultCCLines() {
  static const std::vector<std::string> lines{
      "- In your instrument, find or set 2 CCs on parameters you want to sequence (e.g. Cutoff and Resonance)",
      "- In Kep Steps, define the 2 CCs (CC A and CC B) in each track settings dialog."};
  return lines;
}

const std::vector<std::string>& MidiSetupHelpModal::defaultSlideLines() {
  static const std::vector<std::string> lines{
      "- In your instrument, enable MONO mode",
      "- In your instrument, enable \"legato\" (aka portamento, glide, slide, auto) and increase the portamento time",
      "- In Kep Steps, add a \"legato\" step in the HOLD/LEGATO lane"};
  return lines;
}

MidiSetupHelpModal::MidiSetupHelpModal(SequencerStore& store, std::vector<std::string> midiChannelLines,
                                       std::vector<std::string> midiCCLines, std::vector<std::string> midiSlideLines) {
  // The modal's own view is set to pass-through hit testing.
  setHitTestMode(ui::HitTestMode::passThrough);
  setIdentifier("midiSetupHelp");
  panel_ = add(std::make_unique<StepsModalPanel>(900, seqColors::panelBackground, seqColors::border));
  // The close action captures the store by reference, so the store must outlive this modal.
  panel_->add(makeDialogHeader("Midi setup help", [&store] { store.activeModal.set(std::nullopt); }));
  auto* intro = panel_->add(std::make_unique<ui::Label>("Quick help to route MIDI from Kep Steps into your instruments.",
                                                        ui::TextStyle{ui::Font::system(12, ui::FontWeight::medium), seqColors::mutedText}));
  intro->setAlignment(ui::Alignment::leading());

  // Topics are stacked 40 points apart and centred across the scroll content.
  auto topics = std::make_unique<ui::StackView>(ui::Axis::vertical, 40, ui::StackAlignment::center);
  // Only the first topic shows the "scroll down" hint under its text; the other two pass false.
  topics->addChild(std::make_unique<MidiSetupHelpRow>("MIDI Channels", std::move(midiChannelLines), "1_midi", true));
  topics->addChild(std::make_unique<MidiSetupHelpRow>("MIDI CCs (Continuous Controllers)", std::move(midiCCLines), "2_cc", false));
  topics->addChild(std::make_unique<MidiSetupHelpRow>("The 303 slide (aka glide, legato, portamento)", std::move(midiSlideLines),
                                                      "3_slide", false));
  auto scroll = std::make_unique<ui::ScrollView>(ui::Axis::vertical);
  // The scroll area grows with its content up to 520 points, then scrolls.
  scroll->setMaxLength(520);
  scroll->setContent(std::move(topics));
  scroll_ = panel_->add(std::move(scroll));
}

// The modal reports the panel's measured size, so it is exactly as large as the panel.
ui::Size MidiSetupHelpModal::sizeThatFits(const ui::ProposedSize& proposal) { return panel_->measure(proposal); }

// The panel is measured again against the modal's current size and framed at the top-left corner.
void MidiSetupHelpModal::layout() { panel_->setFrame(ui::Rect::fromOriginSize({0, 0}, panel_->measure(ui::ProposedSize::of(size())))); }

}  // namespace kep
