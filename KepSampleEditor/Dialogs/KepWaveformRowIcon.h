#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <vector>

namespace kep {

// The small waveform of a file row: one bar 1 point wide per height, 1 point apart, centred in a
// 13 x 13 frame.
class KepWaveformRowIcon : public ui::View {
public:
  KepWaveformRowIcon(ui::Color color, std::vector<double> barHeights);
  static std::vector<double> rowBarHeights() { return {4, 8, 11, 6, 11, 8, 4}; }

  const ui::Color& color() const { return color_; }
  ui::Size sizeThatFits(const ui::ProposedSize&) override { return {13, 13}; }
  void draw(ui::Canvas& canvas) override;

private:
  ui::Color color_;
  std::vector<double> barHeights_;
};

}  // namespace kep
