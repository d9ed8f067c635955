#pragma once
// One slot parameter's setting as the host sees it: slot 0..5, kind 0..17 or 26, the value in the
// kind's own units.

#include <cstdint>

namespace kep {

struct SlotParameterValue {
    int32_t slot = 0;
    int32_t kind = 0;
    int32_t value = 0;
};

} // namespace kep
