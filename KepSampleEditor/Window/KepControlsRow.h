#pragma once

#include "Shared/SampleEnumerations.h"
#include "platform/Observable.h"
#include "ui/View.h"

#include <map>
#include <string>
#include <vector>

namespace kep {

class SampleStore;
class KepButton;
class KepChipLabel;
class KepKnob;
class KepMiniKnob;
class KepControlsMidiGroup;
class KepControlsTuneGroup;

// The bottom row of the sampler canvas: the selected slot's controls in the groups MIDI, TUNE,
// LFO, FILTER, SHAPE and OUTPUT. Every control edits one field of the selected slot: the edit ends
// a slot copy, records an undo step (steps less than 0.6 s apart share one), writes the field,
// hands the preset to the engine and names the control and its value in the top bar. It holds no
// state. Its frame is the whole canvas; elements sit at canvas coordinates.
class KepControlsRow : public ui::View {
public:
  explicit KepControlsRow(SampleStore& store);
  ~KepControlsRow() override;

  // Chip texts.
  static std::string lfoModeText(LfoPhaseMode mode);
  static std::string lfoTargetText(LfoTarget target);
  static std::string outputText(SlotOutput output);
  static LfoTarget nextLfoTarget(LfoTarget target);
  static SlotOutput nextOutput(SlotOutput output);

  // The row's knobs and mini knobs by name ("LPF", "VEL > LPF" ...), and its chips.
  KepKnob* knob(const std::string& name) const;
  KepMiniKnob* miniKnob(const std::string& name) const;
  KepButton* lfoModeChip() const { return lfoMode_; }
  KepButton* lfoTargetChip() const { return lfoTarget_; }
  KepButton* outputChip() const { return output_; }
  KepControlsMidiGroup* midiGroup() const { return midi_; }
  KepControlsTuneGroup* tuneGroup() const { return tune_; }

  void layout() override;

protected:
  void environmentChanged() override { refresh(); }

private:
  void build();
  void refresh();
  // A chip's click: copy mode ends, the setter runs, the readout names the new value.
  void chipClicked(const std::function<void()>& apply);

  SampleStore& store_;
  KepControlsMidiGroup* midi_ = nullptr;
  KepControlsTuneGroup* tune_ = nullptr;
  std::map<std::string, KepKnob*> knobs_;
  std::map<std::string, KepMiniKnob*> miniKnobs_;
  KepButton* lfoMode_ = nullptr;
  KepButton* lfoTarget_ = nullptr;
  KepButton* output_ = nullptr;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
