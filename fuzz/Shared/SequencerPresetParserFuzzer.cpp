// Feeds arbitrary bytes to the sequencer document parser and the chord-progression reader. Whatever
// the parser accepts must be written again, read back to the same text, and be accepted by the
// engine's own reader as well.

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <span>
#include <string>

#include "Shared/Sequencer/ChordProgressionPreset.h"
#include "Shared/Sequencer/PresetDecodingError.h"
#include "Shared/Sequencer/PresetJson.h"
#include "Shared/Sequencer/PresetParser.h"
#include "Shared/Sequencer/PresetParserError.h"
#include "engine/SequencerDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    if (const auto chords = kep::ChordProgressionPreset::read(bytes)) {
        if (chords->size() != kep::ChordProgressionPreset::kChordCount) std::abort();
        if (kep::ChordProgressionPreset::read(kep::ChordProgressionPreset::encode(*chords)) != chords) std::abort();
    }

    kep::Preset preset;
    try {
        preset = kep::PresetParser::parse(bytes);
    } catch (const kep::PresetParserError& error) {
        if (error.version().empty()) std::abort();  // an empty version is version 1
        return 0;
    } catch (const kep::PresetDecodingError&) {
        return 0;
    }
    if (preset.version != "v14") std::abort();

    const std::string written = kep::PresetJson::encode(preset);
    try {
        if (kep::PresetJson::encode(kep::PresetParser::parse(written)) != written) std::abort();
    } catch (const std::exception&) {
        std::abort();  // the parser refused the writer's own output
    }

    kep::SequencerDocument engine;
    const auto* text = reinterpret_cast<const uint8_t*>(written.data());
    const auto result = kep::readSequencerDocument(text, written.size(), engine);
    if (result != kep::kDocumentRead) std::abort();
    if (engine.tracks.size() != preset.tracks.size()) std::abort();
    return 0;
}
