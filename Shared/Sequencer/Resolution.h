#pragma once

#include <cstdint>
#include <string>

namespace kep {

// A pattern's step length as a note value: n (1/n note), 100 + n dotted, 200 + n triplet, for n in
// 1, 2, 4, 8, 16, 32. Any other code reads as 16.
int64_t normalizedResolution(int64_t code);
// "1/16", "1/8D", "1/32T".
std::string resolutionLabel(int64_t code);
// Scene and pattern launch quantisation: 1, 4, 8 or 16; anything else reads as 16.
int64_t normalizedLaunchResolution(int64_t value);

} // namespace kep
