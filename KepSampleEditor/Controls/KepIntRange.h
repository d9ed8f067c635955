#pragma once

#include <algorithm>
#include <cmath>

namespace kep {

// A closed integer range lower...upper, the limits of a control's value. An upper limit below the
// lower one counts as the lower one.
struct KepIntRange {
  int lower = 0;
  int upper = 0;

  bool operator==(const KepIntRange&) const = default;
  int top() const { return std::max(lower, upper); }
  int span() const { return top() - lower; }
  // The whole number nearest to v inside the range (v is already whole when controls call it).
  int clamp(double v) const {
    if (std::isnan(v)) return lower;
    return static_cast<int>(std::clamp(v, static_cast<double>(lower), static_cast<double>(top())));
  }
  // The position of v in the range, 0 at the lower limit, 1 at the upper one (not clamped).
  double fraction(double v) const { return (v - lower) / std::max(span(), 1); }
};

}  // namespace kep
