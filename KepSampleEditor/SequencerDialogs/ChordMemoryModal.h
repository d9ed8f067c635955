#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <cstdint>
#include <vector>

namespace kep {

class ChordSlider;
class SequencerStore;
class StepsModalPanel;

// The chord memory dialog: four sliders of -12..+12 semitones, the intervals sounded with every note
// of the active track. The first four intervals of the track's chord are loaded when the dialog
// opens; any further ones are kept as they are. Every slider movement writes the chord at once,
// empty slots (0) left out.
class ChordMemoryModal : public ui::View {
public:
  static constexpr double kWidth = 285;
  static constexpr double kSliderRowHeight = 190;

  explicit ChordMemoryModal(SequencerStore& store);

  const std::vector<int64_t>& slots() const { return slots_; }
  const std::vector<int64_t>& hiddenTail() const { return hiddenTail_; }
  ChordSlider* slider(size_t index) const { return sliders_.at(index); }

  void setSlot(size_t index, int64_t value);
  void reset();
  void commit();
  void close();

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

protected:
  void attachedToRoot() override { environmentChanged(); }
  void environmentChanged() override;

private:
  void build();

  SequencerStore& store_;
  std::vector<int64_t> slots_{0, 0, 0, 0};
  std::vector<int64_t> hiddenTail_;
  StepsModalPanel* panel_ = nullptr;
  ui::Color builtAccent_;
  std::vector<ChordSlider*> sliders_;
};

}  // namespace kep
