#pragma once

#include <array>

namespace kep {

// The six rows shared by the step editor column and the lane sidebar, so every sidebar entry
// stands level with the row it names: rows 14 points apart, each with its own top padding (a
// negative one pulls the row up into the spacing).
struct StepEditorRows {
  enum Row { gate, hold, values, tall, pages, patterns, count };
  static constexpr double kSpacing = 14;
  static constexpr std::array<double, count> kHeights{25, 25, 14, 215, 25, 25};
  static constexpr std::array<double, count> kTopPaddings{10, 0, -6, -8, 18, 10};

  // The top edge of a row, from the top of the column.
  static constexpr double top(int row) {
    double y = 0;
    for (int i = 0; i < row; ++i) y += kTopPaddings[static_cast<size_t>(i)] + kHeights[static_cast<size_t>(i)] + kSpacing;
    return y + kTopPaddings[static_cast<size_t>(row)];
  }
  static constexpr double totalHeight() { return top(count - 1) + kHeights[count - 1]; }
};

}  // namespace kep
