#pragma once
// A slot's sample as handed to the engine: mono float frames and their sample rate.

#include <vector>

namespace kep {

struct SlotSampleData {
    std::vector<float> samples;
    double sampleRate = 0.0;
};

} // namespace kep
