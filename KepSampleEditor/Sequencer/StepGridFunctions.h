#pragma once
// Small pure functions shared by the step grid's lanes, cells and rows.

#include <cstdint>
#include <string>

namespace kep {

inline constexpr int kStepColumns = 16;
inline constexpr int kNoteOffsetRows = 25;  // -12 .. +12

// The step column 0..15 under x in a row of the given width; left of the row gives 0, right of it 15.
int stepColumnAt(double x, double width);
// The note offset -12..12 under y in a lane of the given height (+12 in the top row, -12 in the
// bottom one); points above the lane give +12, below it -12.
int noteOffsetAt(double y, double height);
// "+3" for positive numbers, otherwise the plain number ("0", "-2").
std::string signedNumberLabel(int64_t n);
// The probability levels 0..6 as "1/1", "1/2", "2/2", "1/4", "2/4", "3/4", "4/4"; other values as numbers.
std::string probabilityLevelLabel(int64_t level);

}  // namespace kep
