#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <cstdint>

namespace kep {

// One pattern button of the note pool dialog's scene pattern change: the pattern number on a dark
// cell, filled with the track's colour when the scene selects it, and a thin bar along the bottom
// in the track's colour when the pattern has content.
class ScenePatternButtonLabel : public ui::View {
public:
  ScenePatternButtonLabel(int64_t pattern, bool selected, ui::Color accent, ui::Color presence, double width);

  bool isSelected() const { return selected_; }

  void draw(ui::Canvas& canvas) override;

private:
  int64_t pattern_;
  bool selected_;
  ui::Color accent_;
  ui::Color presence_;
};

}  // namespace kep
