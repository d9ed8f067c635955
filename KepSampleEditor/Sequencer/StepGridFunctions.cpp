/*
 * Pure mappings from pointer positions to step columns and note offsets, and from numbers to the
 * labels the step grid shows.
 */
#include "KepSampleEditor/Sequencer/StepGridFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kep {

int stepColumnAt(double x, double width) {
  if (!(width > 0)) return 0;
  // The column width is width / 16; with width 320, x = 45 gives q = 2.25 and column 2.
  const double q = x / (width * 0.0625);
  // Compared before converting so that huge or non-finite positions never reach an integer cast.
  if (!(q >= 1)) return 0;
  if (q >= kStepColumns - 1) return kStepColumns - 1;
  return static_cast<int>(q);
}

int noteOffsetAt(double y, double height) {
  // A zero, negative or NaN height gives the bottom offset.
  if (!(height > 0)) return -12;
  const double f = 1 - y / height;
  if (std::isnan(f) || f <= 0) return -12;
  // f is capped just below 1 so the top edge lands in row 24 and not 25; with height 250, y = 0
  // gives +12, y = 125 gives 12.5 → row 12 → 0, and y = 250 gives -12.
  const int row = static_cast<int>(std::floor(std::min(f, 0.99999) * kNoteOffsetRows));
  return row - 12;
}

std::string signedNumberLabel(int64_t n) {
  // Zero and negatives carry no sign of their own added: 0 gives "0", -2 gives "-2".
  return n >= 1 ? "+" + std::to_string(n) : std::to_string(n);
}

std::string probabilityLevelLabel(int64_t level) {
  static constexpr std::array<const char*, 7> kLabels{"1/1", "1/2", "2/2", "1/4", "2/4", "3/4", "4/4"};
  if (level >= 0 && level < static_cast<int64_t>(kLabels.size())) return kLabels[static_cast<size_t>(level)];
  // Values outside 0..6 are shown as plain numbers, so 9 gives "9".
  return std::to_string(level);
}

}  // namespace kep
