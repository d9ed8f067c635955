#pragma once

#include "platform/Observable.h"
#include "ui/View.h"

#include <vector>

namespace kep {

class SampleStore;
class KepButton;
class KepKnob;
class KepMiniKnob;
class KepSegDisplay;

// The TUNE group of the slot controls: the root key (locked to the MIDI key in single mode), the
// voice mode chip with the portamento mini knob in MONO, and the OCTAVE, COARSE and FINE knobs.
// Its frame is the whole canvas; elements sit at canvas coordinates.
class KepControlsTuneGroup : public ui::View {
public:
  static constexpr double kLockedOpacity = 0.35;

  explicit KepControlsTuneGroup(SampleStore& store);
  ~KepControlsTuneGroup() override;

  KepSegDisplay* rootDisplay() const { return root_; }
  KepButton* voiceModeChip() const { return voiceMode_; }
  KepMiniKnob* portamentoKnob() const { return portamento_; }
  KepKnob* octaveKnob() const { return octave_; }
  KepKnob* coarseKnob() const { return coarse_; }
  KepKnob* fineKnob() const { return fine_; }

protected:
  void environmentChanged() override { refresh(); }

private:
  void build();
  void refresh();

  SampleStore& store_;
  KepSegDisplay* root_ = nullptr;
  KepButton* voiceMode_ = nullptr;
  KepMiniKnob* portamento_ = nullptr;
  KepKnob* octave_ = nullptr;
  KepKnob* coarse_ = nullptr;
  KepKnob* fine_ = nullptr;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
