#pragma once

#include "Shared/SampleEnumerations.h"

namespace kep {

// How notes steps are filled when the note pool has fewer notes than needed.
enum class FillEmpty { empty, circular, circularOctUp, circularOctDown };

template <>
struct StringEnumCases<FillEmpty> {
    static constexpr std::array<std::string_view, 4> raw{"empty", "circular", "circular_oct_up", "circular_oct_down"};
};

} // namespace kep
