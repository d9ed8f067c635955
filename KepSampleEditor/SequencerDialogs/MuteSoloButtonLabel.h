#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <string>

namespace kep {

// The face of a track's "M" or "S" button in the performance dialog: the letter, filled with the
// button's colour when on.
class MuteSoloButtonLabel : public ui::View {
public:
  MuteSoloButtonLabel(std::string letter, bool on, ui::Color onColor);

  bool isOn() const { return on_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

private:
  std::string letter_;
  bool on_;
  ui::Color onColor_;
};

}  // namespace kep
