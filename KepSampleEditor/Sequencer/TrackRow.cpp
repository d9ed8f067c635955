/*
 * Builds the active track's settings row from grid buttons and menus, each of which writes to the
 * store through its action or onSelect. refresh reads the active track from the preset and copies
 * labels, active flags and current values back into the controls' configs. It runs whenever the
 * preset or the active track index changes. The row hides itself when the effective active index
 * does not name a track.
 */
#include "KepSampleEditor/Sequencer/TrackRow.h"

#include "KepSampleEditor/Sequencer/GridButton.h"
#include "KepSampleEditor/Sequencer/GridMIDIOutOffsetField.h"
#include "KepSampleEditor/Sequencer/GridMenu.h"
#include "KepSampleEditor/Sequencer/ModalAnchorKey.h"
#include "KepSampleEditor/Sequencer/StepGridFunctions.h"
#include "Shared/SequencerStore/SequencerStore.h"

namespace kep {

// Returns an empty list when lo is greater than hi. For example, -3..3 gives 7 options.
std::vector<MenuOption> TrackRow::signedOptionList(int64_t lo, int64_t hi) {
  std::vector<MenuOption> options;
  for (int64_t v = lo; v <= hi; ++v) options.push_back({signedNumberLabel(v), v});
  return options;
}

TrackRow::TrackRow(SequencerStore& store) : GridLane(kHeight), store_(store) {
  setIdentifier("track-row");
  GridButton::Config poly;
  poly.label = "Poly";
  poly.action = [this] {
    const auto& tracks = store_.preset().tracks;
    const int64_t i = store_.effectiveActiveTrackIndex();
    // The effective index is bounds-checked before indexing. The toggle flips the poly flag as
    // stored in the preset, not the button's shown state.
    if (i >= 0 && i < static_cast<int64_t>(tracks.size())) store_.setActiveTrackPoly(!tracks[i].poly);
  };
  // addColumn takes the control and returns a pointer, which is kept so refresh can update it.
  poly_ = addColumn(std::make_unique<GridButton>(std::move(poly)), columns(2));

  GridMenu::Config octave;
  octave.options = signedOptionList(-3, 3);
  octave.onSelect = [this](int64_t v) { store_.setActiveTrackOctave(v); };
  octave_ = addColumn(std::make_unique<GridMenu>(store_, std::move(octave)), columns(2));

  GridMenu::Config transpose;
  transpose.options = signedOptionList(-12, 12);
  transpose.onSelect = [this](int64_t v) { store_.setActiveTrackTranspose(v); };
  transpose_ = addColumn(std::make_unique<GridMenu>(store_, std::move(transpose)), columns(2));

  GridButton::Config chord;
  chord.label = "Chord memory";
  chord.action = [this] { openModal(KepModal::chord); };
  chord_ = addColumn(std::make_unique<GridButton>(std::move(chord)), columns(2));
  // Registers the chord button under KepModal::chord through ModalAnchorKey. The settings button
  // is registered the same way under KepModal::settings.
  ModalAnchorKey::publish(*chord_, KepModal::chord);

  GridMenu::Config channel;
  // MIDI channels 1..16, labelled without a sign.
  for (int64_t v = 1; v <= 16; ++v) channel.options.push_back({std::to_string(v), v});
  channel.onSelect = [this](int64_t v) { store_.setActiveTrackMIDIChannel(v); };
  channel_ = addColumn(std::make_unique<GridMenu>(store_, std::move(channel)), columns(2));

  // Built once with fixed arguments; refresh does not touch it.
  offset_ = addColumn(std::make_unique<GridMIDIOutOffsetField>(store_, std::nullopt, 10), columns(2));
  // A one-column gap before the duplicate and settings buttons.
  addSpace(columns(1));

  GridButton::Config duplicate;
  duplicate.label = "Duplicate Track";
  duplicate.pressHighlight = true;
  duplicate.action = [this] { store_.duplicateActiveTrack(); };
  duplicate_ = addColumn(std::make_unique<GridButton>(std::move(duplicate)), columns(2));

  GridButton::Config settings;
  settings.systemIcon = "gearshape";
  settings.pressHighlight = true;
  settings.action = [this] { openModal(KepModal::settings); };
  settings_ = addColumn(std::make_unique<GridButton>(std::move(settings)), columns(1));
  ModalAnchorKey::publish(*settings_, KepModal::settings);

  // Both observations lead to the same refresh.
  subscriptions_.push_back(store_.preset.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.activeTrackIndex.observe([this](const auto&) { refresh(); }));
  // Sets the labels and flags before the first layout.
  refresh();
}

TrackRow::~TrackRow() = default;

void TrackRow::openModal(KepModal kind) {
  // Pressing again while the dialog is open keeps it open; the store reacts to every assignment.
  store_.activeModal.set(kind);
}

void TrackRow::refresh() {
  const auto& tracks = store_.preset().tracks;
  const int64_t i = store_.effectiveActiveTrackIndex();
  const bool hasTrack = i >= 0 && i < static_cast<int64_t>(tracks.size());
  // Hidden before the early return, so a stale row is never shown.
  setHidden(!hasTrack);
  if (!hasTrack) return;
  const Track& t = tracks[static_cast<size_t>(i)];

  // Each config is copied from its control, changed and set back, so fields refresh does not
  // touch, such as the action or the options, are kept.
  GridButton::Config poly = poly_->config();
  poly.active = t.poly;
  poly_->setConfig(std::move(poly));

  GridMenu::Config octave = octave_->config();
  octave.label = "Octave " + signedNumberLabel(t.octave);
  // Octave and transpose light up when they are nonzero. The channel menu never sets active.
  octave.active = t.octave != 0;
  octave.current = t.octave;
  octave_->setConfig(std::move(octave));

  GridMenu::Config transpose = transpose_->config();
  transpose.label = "Transpose " + signedNumberLabel(t.transpose);
  transpose.active = t.transpose != 0;
  transpose.current = t.transpose;
  transpose_->setConfig(std::move(transpose));

  GridButton::Config chord = chord_->config();
  // Lit when the track has a stored output chord.
  chord.active = !t.outputChord.empty();
  chord_->setConfig(std::move(chord));

  GridMenu::Config channel = channel_->config();
  channel.label = "Channel " + std::to_string(t.midiOutputChannel);
  channel.current = t.midiOutputChannel;
  channel_->setConfig(std::move(channel));
}

}  // namespace kep
