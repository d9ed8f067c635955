#pragma once
// The editor's request to play (or stop playing) a region of a slot's sample on the main output.

#include <cstdint>

namespace kep {

struct AuditionRequest {
    bool active = false;
    int32_t slot = 0;
    int32_t firstFrame = 0;
    int32_t endFrame = 0;
    int32_t gainDb = 0;
};

} // namespace kep
