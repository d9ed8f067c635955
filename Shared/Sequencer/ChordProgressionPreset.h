#pragma once

#include "Shared/Sequencer/Lane.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kep {

struct Preset;

// The file form of a chord progression: the chords of the eight scenes, without names or pattern
// slots. {"version":"v1","chords":[[...] x 8]}
struct ChordProgressionPreset {
    static constexpr size_t kChordCount = 8;

    // Compact JSON of the normalised chords under version "v1".
    static std::string encode(const std::vector<NoteChord>& chords);
    // The object form (both members required), else a bare array of chords; normalised. Nullopt when
    // the data is neither.
    static std::optional<std::vector<NoteChord>> read(std::span<const uint8_t> bytes);
    static std::optional<std::vector<NoteChord>> read(std::string_view text);
    // The chords of the document's first eight scenes, normalised.
    static std::vector<NoteChord> fromPreset(const Preset& preset);
};

// Exactly eight chords: the first eight, each with notes clamped to 0..127, ascending, without
// repeats; missing chords are empty.
std::vector<NoteChord> normalizedChordProgression(const std::vector<NoteChord>& chords);

inline std::optional<std::vector<NoteChord>> readChordProgressionPreset(std::span<const uint8_t> bytes)
{
    return ChordProgressionPreset::read(bytes);
}

} // namespace kep
