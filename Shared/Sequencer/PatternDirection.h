#pragma once

#include "Shared/SampleEnumerations.h"

namespace kep {

// Play order of a pattern's steps; the case index is what the engine receives.
enum class PatternDirection { forward, backward, pingPong, pingPong2, random, smartRandom };

template <>
struct StringEnumCases<PatternDirection> {
    static constexpr std::array<std::string_view, 6> raw{
        "forward", "backward", "ping_pong", "ping_pong_2", "random", "smart_random"};
};

} // namespace kep
