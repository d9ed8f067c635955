/*
 * Validates resolution and launch codes; labels are built from the normalised code, so an invalid
 * one reads "1/16".
 */
#include "Shared/Sequencer/Resolution.h"

namespace kep {

int64_t normalizedResolution(int64_t code)
{
    if (code < -99 || code > 299)
        return 16;
    // Examples: 116 leaves 16 and stays, a dotted sixteenth; 150 leaves 50 and reads as 16.
    const int64_t r = code % 100; // truncating: negative codes never match below
    switch (r) {
    case 1: case 2: case 4: case 8: case 16: case 32:
        return code;
    default:
        return 16;
    }
}

std::string resolutionLabel(int64_t code)
{
    // Example: 208 gives "1/8T", 104 gives "1/4D".
    const int64_t c = normalizedResolution(code);
    std::string label = "1/" + std::to_string(c % 100);
    if (c / 100 == 1)
        label += "D";
    else if (c / 100 == 2)
        label += "T";
    return label;
}

int64_t normalizedLaunchResolution(int64_t value)
{
    return (value == 1 || value == 4 || value == 8 || value == 16) ? value : 16;
}

} // namespace kep
