/*
 * Edits the active track's output chord through four sliders. The constructor copies the first
 * four intervals of the stored chord into slots_ and any remaining ones into hiddenTail_. build
 * then makes the panel, header and sliders, and it runs again whenever the environment's accent
 * colour changes. Each slider change goes through setSlot to commit, which writes the non-zero
 * slots followed by the hidden tail back to the store, so the tail survives slider edits until
 * Reset clears it.
 */
#include "KepSampleEditor/SequencerDialogs/ChordMemoryModal.h"

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/StepsModalHeader.h"
#include "KepSampleEditor/Sequencer/StepsModalPanel.h"
#include "KepSampleEditor/SequencerDialogs/ChordSlider.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogPalette.h"
#include "Shared/SequencerStore/SequencerStore.h"

namespace kep {

namespace {

const ui::Color kChordMemoryModalPanelBackground = ui::Color::fromRGB24(0x141518);

// Lays its children side by side, sharing its width equally, spaced as given.
class EqualColumns : public ui::View {
public:
  explicit EqualColumns(double spacing) : spacing_(spacing) {}
  void layout() override {
    const auto& kids = children();
    if (kids.empty()) return;
    const double n = static_cast<double>(kids.size());
    // Each child gets (width - spacing * (n - 1)) / n, never below 0: the 249-wide slider row with
    // 4 children and spacing 10 gives (249 - 30) / 4 = 54.75.
    const double w = std::max(0.0, (size().width - spacing_ * (n - 1)) / n);
    double x = 0;
    for (const auto& child : kids) {
      child->setFrame({x, 0, w, size().height});
      x += w + spacing_;
    }
  }

private:
  double spacing_;
};

}  // namespace

ChordMemoryModal::ChordMemoryModal(SequencerStore& store) : store_(store) {
  setIdentifier("ChordMemoryModal");
  const auto& tracks = store_.preset().tracks;
  const auto index = static_cast<size_t>(store_.effectiveActiveTrackIndex());
  // When the active track index is out of range, the slots stay at 0 and the tail stays empty.
  if (index < tracks.size()) {
    const std::vector<int64_t>& chord = tracks[index].outputChord;
    for (size_t i = 0; i < chord.size(); ++i) {
      if (i < 4) slots_[i] = chord[i];
      else hiddenTail_.push_back(chord[i]);
    }
  }
  build();
}

void ChordMemoryModal::build() {
  // build can run more than once, so the old panel is removed and the old slider pointers are
  // dropped before new ones are made; slot values live in slots_ and carry over.
  if (panel_) panel_->removeFromParent();
  sliders_.clear();
  const ui::Color accent = environment(KepAccentKey);
  // Remembered so that environmentChanged rebuilds only when the accent actually differs.
  builtAccent_ = accent;
  panel_ = add(std::make_unique<StepsModalPanel>(kWidth, kChordMemoryModalPanelBackground, SequencerDialogPalette::border()));
  StepsModalHeader::Config header;
  header.title = "Chord memory";
  header.inlineActionTitle = "Reset";
  header.inlineActionColor = accent;
  header.inlineActionFontSize = 11;
  header.onInlineAction = [this] { reset(); };
  header.closeShowsLabel = false;
  header.onClose = [this] { close(); };
  auto headerRow = std::make_unique<StepsModalHeader>(header);
  // The title and "Reset" keep their full widths in the narrow panel; the flexible space gives way.
  for (const char* id : {"modal-title", "modal-inline-action"}) {
    if (ui::View* view = headerRow->findDescendant(id)) view->setFixedWidth(view->measure({}).width);
  }
  panel_->add(std::move(headerRow));
  auto row = std::make_unique<EqualColumns>(10);
  row->setFixedSize({kWidth - 36, kSliderRowHeight});
  for (size_t i = 0; i < 4; ++i) {
    // Each slider reports through setSlot with its own index, captured by value.
    auto slider = std::make_unique<ChordSlider>(slots_[i], accent, [this, i](int64_t value) { setSlot(i, value); });
    slider->setIdentifier("slot-" + std::to_string(i));
    sliders_.push_back(static_cast<ChordSlider*>(row->addChild(std::move(slider))));
  }
  panel_->add(std::move(row));
}

void ChordMemoryModal::environmentChanged() {
  // The accent colours the header's action and the sliders.
  if (!(environment(KepAccentKey) == builtAccent_)) build();
}

void ChordMemoryModal::setSlot(size_t index, int64_t value) {
  // An index outside the four slots is ignored.
  if (index >= slots_.size()) return;
  slots_[index] = value;
  // Keeps the slider's display in step when setSlot is called directly, not only from the slider.
  sliders_[index]->setValue(value);
  commit();
}

void ChordMemoryModal::commit() {
  std::vector<int64_t> chord;
  for (int64_t v : slots_) {
    // Zero slots are dropped: slots {3, 0, 7, 0} with tail {12} give the chord {3, 7, 12}, and
    // reopening the dialog then loads 3, 7 and 12 into the first three slots with an empty tail.
    if (v != 0) chord.push_back(v);
  }
  chord.insert(chord.end(), hiddenTail_.begin(), hiddenTail_.end());
  store_.setActiveTrackOutputChord(chord);
}

void ChordMemoryModal::reset() {
  slots_.assign(4, 0);
  // Unlike slider edits, Reset also discards the intervals beyond the fourth.
  hiddenTail_.clear();
  for (ChordSlider* s : sliders_) s->setValue(0);
  commit();
}

void ChordMemoryModal::close() { store_.activeModal.set(std::nullopt); }

ui::Size ChordMemoryModal::sizeThatFits(const ui::ProposedSize& proposal) { return panel_->measure(proposal); }

void ChordMemoryModal::layout() { panel_->setFrame(ui::Rect::fromOriginSize({0, 0}, panel_->measure(ui::ProposedSize::of(size())))); }

}  // namespace kep
