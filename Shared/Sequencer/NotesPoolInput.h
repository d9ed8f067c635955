#pragma once

#include "Shared/SampleEnumerations.h"

namespace kep {

// Where the note pool comes from: the active scene's chord or the notes held on the MIDI input.
enum class NotesPoolInput { internalChord, midiIn };

template <>
struct StringEnumCases<NotesPoolInput> {
    static constexpr std::array<std::string_view, 2> raw{"internal_chord", "midi_in"};
};

} // namespace kep
