#pragma once

#include <cstdint>
#include <string>

namespace kep {

// "C3" for 60, "C-2" for 0, "B-4" for -13: the note name and floor(note / 12) - 2.
std::string midiNoteName(int64_t note);

} // namespace kep
