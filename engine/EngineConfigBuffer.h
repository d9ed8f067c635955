#pragma once
// The sampler configuration as the editor sends it; the engine takes it only at 248 words.

#include <cstdint>
#include <vector>

namespace kep {

struct EngineConfigBuffer {
    std::vector<int32_t> values;
    // Counted by the sender: the audio thread tells which configuration it took last.
    uint64_t serial = 0;
    // Restored projects sent up to this one, counted: the audio thread sees a restore in between.
    uint64_t restores = 0;
};

} // namespace kep
