/*
 * Builds the demo's processor state from a sampler preset file and a JSON sequencer document. The
 * document is checked three ways: combined with the preset into a blob, read by the engine's
 * document reader, and parsed by the editor's preset parser. Any failure throws
 * std::runtime_error. The document's configuration for one scene is encoded into an int32 buffer
 * and pushed into a fresh Sequencer, together with the raw document. The ProcessorState built on
 * that Sequencer receives the blob, and its serialised bytes are the result.
 */
#include "tools/demo-state/DemoState.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "engine/ProcessorState.h"
#include "engine/Sequencer.h"
#include "engine/SequencerConfig.h"
#include "engine/SequencerDocument.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/Sequencer/PresetParser.h"

namespace kep::demo {

namespace {

// Each track has one pattern at resolution 16. Its gate lane has 16 steps taken from gates,
// inserted as raw JSON text, so gates must be a JSON array. The length, velocity and notes lanes
// each have a single step (lastStep 1), so every set gate plays note 0 at length 50 and velocity
// 100.
std::string track(const std::string& name, int channel, const std::string& gates) {
    return R"({"name": ")" + name + R"(", "octave": 0, "transpose": 0, "outputChord": [], "midiOutputChannel": )" +
           std::to_string(channel) + R"(, "ccA": 74, "ccB": 75, "fillEmpty": "circular", "patterns": [
       {"resolution": 16, "lanes": ["gate", {"lastStep": 16, "steps": )" + gates + R"(},
                                    "length", {"lastStep": 1, "steps": [50]},
                                    "velocity", {"lastStep": 1, "steps": [100]},
                                    "notes", {"lastStep": 1, "steps": [0]}]}]})";
}

} // namespace

// The function-local static is built once, on the first call, and the same string is returned
// afterwards. Kick, snare and hat go out on MIDI channels 1, 2 and 3.
const std::string& demoSequencerDocument() {
    static const std::string document =
        R"({"version": "v14", "notesPoolInput": "internal_chord", "notesPool": [], "swingPercent": 50,
  "chordPresets": [{"name": "Beat", "patterns": [1, 1, 1]}],
  "tracks": [)" +
        track("Kick", 1, "[1,0,0,0,1,0,0,0,1,0,0,0,1,0,0,0]") + ",\n" +
        track("Snare", 2, "[0,0,0,0,1,0,0,0,0,0,0,0,1,0,0,0]") + ",\n" +
        track("Hat", 3, "[0,0,1,0,0,0,1,0,0,0,1,0,0,0,1,0]") + "]}";
    return document;
}

// This is the union of the set gate steps: kick 0,4,8,12, snare 4,12 and hat 2,6,10,14 give
// 0,2,…,14. The list is written by hand, so it must change whenever the gates in
// demoSequencerDocument change.
std::vector<int> demoOnsetSteps() { return {0, 2, 4, 6, 8, 10, 12, 14}; }

std::vector<uint8_t> makeDemoState(const std::filesystem::path& presetFile) {
    return makeDemoState(presetFile, demoSequencerDocument(), 0);
}

std::vector<uint8_t> makeDemoState(const std::filesystem::path& presetFile, const std::string& steps, int scene) {
    std::ifstream in(presetFile, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + presetFile.string());
    const std::string sampler((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The blob is built before the kind is checked, and both checks throw the same error. A file
    // whose kind is anything other than a plain sampler preset is refused, even if a blob could be
    // made from it.
    const auto blob = makeCombinedPresetDocument(sampler, steps, true);
    if (!blob || classifyPresetDocument(sampler) != PresetDocumentKind::plainSamplerPreset) {
        throw std::runtime_error(presetFile.string() + " is not a sampler preset");
    }

    SequencerDocument document;
    if (readSequencerDocument(reinterpret_cast<const uint8_t*>(steps.data()), steps.size(), document) != kDocumentRead) {
        throw std::runtime_error("the pattern does not read");
    }
    // The editor must read the project too, or it keeps it as a state it cannot show.
    try {
        (void)PresetParser::parse(std::string_view(steps));
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("the editor does not read the pattern: ") + e.what());
    }
    // useScene with sceneIndex builds the configuration the sequencer plays for that scene; the
    // one-argument overload passes scene 0.
    SequencerConfigOptions options;
    options.useScene = true;
    options.sceneIndex = scene;
    const std::vector<int32_t> buffer = encodeConfigBuffer(buildSequencerConfig(document, options, 6));

    // The Sequencer is created first because the ProcessorState is constructed on it. Both are
    // filled before write, so the written state holds the config buffer, the scene launch document
    // and the blob.
    auto sequencer = std::make_unique<Sequencer>();
    auto state = std::make_unique<ProcessorState>(*sequencer);
    sequencer->pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
    sequencer->storeSceneLaunchDocument(reinterpret_cast<const uint8_t*>(steps.data()),
                                        static_cast<int64_t>(steps.size()));
    state->pushPresetBlob(reinterpret_cast<const uint8_t*>(blob->data()), static_cast<int32_t>(blob->size()));
    std::vector<uint8_t> out;
    state->write(out);
    return out;
}

} // namespace kep::demo
