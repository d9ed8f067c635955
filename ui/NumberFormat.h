#pragma once
// Numbers as text for the screen, always with "." as the decimal point and no grouping,
// whatever locale the host process runs in.

#include <cstdint>
#include <string>

namespace kep::ui::NumberFormat {

std::string integer(int64_t value);
// Fixed number of decimals, rounded to nearest (exact ties to even, as printf does); "-0.0" is written "0.0". Not-a-number and
// infinities are written as "0" with the decimals.
std::string fixed(double value, int decimals);
// At most maxDecimals decimals, trailing zeros (and a trailing point) dropped: 1.50 -> "1.5".
std::string trimmed(double value, int maxDecimals);

} // namespace kep::ui::NumberFormat
