#pragma once

#include "ui/View.h"

namespace kep {

// A track tab's MIDI activity light: a small bar at half opacity while the track sounds a note,
// dark (but keeping its place) otherwise.
class MIDIActivityIndicator : public ui::View {
public:
  MIDIActivityIndicator(bool isActive, double scale);
  void set(bool isActive, double scale);
  bool isActive() const { return active_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

private:
  bool active_;
  double scale_;
};

}  // namespace kep
