#pragma once

#include "Shared/SampleStore/MIDILearnElement.h"
#include "platform/Observable.h"
#include "platform/RunLoop.h"
#include "ui/View.h"

#include <vector>

namespace kep {

class SampleStore;

// A learnable control's mark in MIDI learn: outlined in the learn colour (thick when selected),
// filled with the controller number as a badge when bound. A tap selects the control as the
// target of the next controller message; a double tap removes its binding. The caller places it.
class MidiLearnHotspot : public ui::View {
public:
  MidiLearnHotspot(SampleStore& store, MIDILearnElement element);

  MIDILearnElement element() const { return element_; }
  // The bound controller number, 0 when unbound.
  int boundController() const;
  bool isSelected() const;

  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;

private:
  SampleStore& store_;
  MIDILearnElement element_;
  std::vector<platform::Subscription> subscriptions_;
  platform::RunLoopHandle pendingSelection_;
};

}  // namespace kep
