#pragma once
// The sampler configuration as the editor sends it; the engine takes it only at 248 words.

#include <cstdint>
#include <vector>

namespace kep {

struct EngineConfigBuffer {
    std::vector<int32_t> values;
};

} // namespace kep
