#pragma once

#include "KepSampleEditor/Controls/KepRect.h"
#include "Shared/SampleStore/MIDILearnElement.h"
#include "ui/View.h"

#include <array>

namespace kep {

class SampleStore;

struct MidiLearnHotspotPlacement {
  MIDILearnElement element;
  KepRect rect;  // the control's rectangle on the canvas
};

// Where the nineteen learnable controls of the sampler canvas are: the three sample sliders, the
// fourteen knobs of the controls row, and the mute and solo switches.
const std::array<MidiLearnHotspotPlacement, 19>& midiLearnHotspotLayout();

// Laid over the sampler canvas while MIDI learn is on: an invisible blocker over the panel below
// the top strip (the top bar stays usable) and a hotspot on each learnable control, grown by 3
// points on every side.
class MidiLearnOverlay : public ui::View {
public:
  explicit MidiLearnOverlay(SampleStore& store);
};

}  // namespace kep
