#pragma once

#include "Shared/SampleEnumerations.h"

namespace kep {

// What a control lane drives: off, or one of the sampler slot's parameters.
enum class ControlTarget { off, start, end, loop, loopMode, hpf, lpf, attack, release, pan, level, fine };

template <>
struct StringEnumCases<ControlTarget> {
    static constexpr std::array<std::string_view, 12> raw{
        "off", "start", "end", "loop", "loop_mode", "hpf", "lpf", "attack", "release", "pan", "level", "fine"};
};

} // namespace kep
