/*
 * Reads and writes the chord-progression file and brings every chord list to exactly eight
 * normalised chords. Reading parses JSON, accepts the versioned object or a bare array, checks the
 * shape with chordList and normalises. Writing normalises first and emits compact JSON. fromPreset
 * takes the chords of the document's scenes through the same normalisation, so every path gives
 * the same shape.
 */
#include "Shared/Sequencer/ChordProgressionPreset.h"

#include "Shared/Sequencer/Preset.h"
#include "Shared/Sequencer/PresetJson.h"

#include "platform/Json.h"

#include <algorithm>

namespace kep {

namespace {

// An array of arrays of integers, or nullopt.
std::optional<std::vector<NoteChord>> chordList(const nlohmann::json& value)
{
    if (!value.is_array())
        return std::nullopt;
    std::vector<NoteChord> chords;
    chords.reserve(value.size());
    for (const auto& element : value) {
        // A single wrong element rejects the whole list instead of being skipped.
        if (!element.is_array())
            return std::nullopt;
        NoteChord chord;
        chord.reserve(element.size());
        for (const auto& note : element) {
            const auto number = platform::json::asInteger(note);
            // A note that asInteger does not accept also rejects the whole list.
            if (!number)
                return std::nullopt;
            chord.push_back(*number);
        }
        chords.push_back(std::move(chord));
    }
    return chords;
}

} // namespace

std::vector<NoteChord> normalizedChordProgression(const std::vector<NoteChord>& chords)
{
    std::vector<NoteChord> result;
    result.reserve(ChordProgressionPreset::kChordCount);
    // Chords past the eighth are dropped.
    for (size_t i = 0; i < chords.size() && i < ChordProgressionPreset::kChordCount; ++i) {
        NoteChord chord;
        chord.reserve(chords[i].size());
        for (int64_t note : chords[i])
            chord.push_back(std::clamp<int64_t>(note, 0, 127));
        // Example: [64, 60, 60, 200] becomes [60, 64, 127] after clamping, sorting and removing
        // repeats.
        std::sort(chord.begin(), chord.end());
        chord.erase(std::unique(chord.begin(), chord.end()), chord.end());
        result.push_back(std::move(chord));
    }
    // Pads with empty chords up to eight.
    result.resize(ChordProgressionPreset::kChordCount);
    return result;
}

std::string ChordProgressionPreset::encode(const std::vector<NoteChord>& chords)
{
    // ordered_json keeps "version" ahead of "chords" in the output.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const NoteChord& chord : normalizedChordProgression(chords)) {
        nlohmann::ordered_json notes = nlohmann::ordered_json::array();
        for (int64_t note : chord)
            notes.push_back(note);
        list.push_back(std::move(notes));
    }
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    document["version"] = "v1";
    document["chords"] = std::move(list);
    return PresetJson::writeCompact(document);
}

std::optional<std::vector<NoteChord>> ChordProgressionPreset::read(std::span<const uint8_t> bytes)
{
    // The bytes are read in place as text, with no UTF-8 check.
    return read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<NoteChord>> ChordProgressionPreset::read(std::string_view text)
{
    const auto parsed = platform::json::parse(text);
    if (!parsed)
        return std::nullopt;
    const nlohmann::json& document = *parsed;
    // An object never falls back to the bare-array form: one without a text "version" or without
    // "chords" is rejected.
    if (document.is_object()) {
        const auto version = document.find("version");
        const auto chords = document.find("chords");
        // The version's value is not examined, but it must be there as text.
        if (version != document.end() && version->is_string() && chords != document.end()) {
            if (auto list = chordList(*chords))
                return normalizedChordProgression(*list);
        }
        return std::nullopt;
    }
    if (auto list = chordList(document))
        return normalizedChordProgression(*list);
    return std::nullopt;
}

std::vector<NoteChord> ChordProgressionPreset::fromPreset(const Preset& preset)
{
    std::vector<NoteChord> chords;
    // A document with fewer than eight scenes gets empty chords for the rest.
    for (size_t i = 0; i < preset.chordPresets.size() && i < kChordCount; ++i)
        chords.push_back(preset.chordPresets[i].chord);
    return normalizedChordProgression(chords);
}

} // namespace kep
