#pragma once

#include "Shared/SampleEnumerations.h"
#include "platform/Observable.h"
#include "ui/View.h"

#include <string>
#include <vector>

namespace kep {

class SampleStore;
class KepHSlider;
class KepMiniKnob;
class KepMiniKnobLabel;
class KepSliderActionButton;

// The panel at the right of the sampler canvas that sets the selected slot's playback window: the
// START, END and LOOP sliders in permille of the sample, the loop-mode button, and the Random
// (random start) and X-fade (loop crossfade) mini knobs. LOOP and X-fade fade while the loop is
// off. It holds no state. Its frame is the whole canvas; elements sit at canvas coordinates.
class KepSlidersGroup : public ui::View {
public:
  static constexpr double kDimmedLabelOpacity = 0.2;

  explicit KepSlidersGroup(SampleStore& store);
  ~KepSlidersGroup() override;

  // "OFF", "FWD", "ALT".
  static std::string loopModeText(SlotLoopMode mode);
  // A permille value as the readout shows it: 125 gives "12.5%".
  static std::string permilleText(int permille);

  KepHSlider* startSlider() const { return start_; }
  KepHSlider* endSlider() const { return end_; }
  KepHSlider* loopSlider() const { return loop_; }
  KepSliderActionButton* loopModeButton() const { return loopMode_; }
  KepMiniKnob* randomKnob() const { return random_; }
  KepMiniKnob* crossfadeKnob() const { return crossfade_; }
  KepMiniKnobLabel* crossfadeCaption() const { return crossfadeCaption_; }
  ui::View* loopLabel() const { return loopLabel_; }

protected:
  void environmentChanged() override { refresh(); }

private:
  void build();
  void refresh();

  SampleStore& store_;
  ui::View* startLabel_ = nullptr;
  ui::View* endLabel_ = nullptr;
  ui::View* loopLabel_ = nullptr;
  KepHSlider* start_ = nullptr;
  KepHSlider* end_ = nullptr;
  KepHSlider* loop_ = nullptr;
  KepSliderActionButton* loopMode_ = nullptr;
  KepMiniKnob* random_ = nullptr;
  KepMiniKnob* crossfade_ = nullptr;
  KepMiniKnobLabel* randomCaption_ = nullptr;
  KepMiniKnobLabel* crossfadeCaption_ = nullptr;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
