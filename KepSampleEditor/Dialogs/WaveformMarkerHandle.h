#pragma once

#include "ui/Color.h"
#include "ui/Path.h"
#include "ui/View.h"

namespace kep {

// The triangle of a selection marker, 9 x 16: the start marker's points right from its vertical
// edge on the left, the end marker's points left from its edge on the right.
class WaveformMarkerHandle : public ui::View {
public:
  WaveformMarkerHandle(bool isStart, ui::Color color);

  static ui::Path triangle(bool isStart);

  void setColor(const ui::Color& color);
  ui::Size sizeThatFits(const ui::ProposedSize&) override { return {9, 16}; }
  void draw(ui::Canvas& canvas) override;

private:
  bool isStart_;
  ui::Color color_;
};

}  // namespace kep
