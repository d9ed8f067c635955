/*
 * Gives the host-level plug-in tests their shared tools. Probe finds the probe module's C exports
 * in a module that is already loaded and forwards its calls to them. The document helpers turn one
 * fixed JSON sequencer document into a scene's configuration buffer and a combined preset blob.
 * writtenState runs a fresh ProcessorState's own writer, while bareState lays out the same framing
 * by hand. The rest pack slot settings into engine configuration words and read samples and bytes
 * back.
 */
#include "tests/vst3/plugin/PluginTestSupport.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "engine/ProcessorState.h"
#include "engine/Sequencer.h"
#include "engine/SequencerConfig.h"
#include "engine/SequencerDocument.h"

namespace kep::test {

Probe::Probe(const PluginModule& module) {
    // RTLD_NOLOAD makes dlopen return only a module that is already loaded, never load one, so the
    // PluginModule must have loaded the probe before a Probe is built.
    void* handle = dlopen(module.path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) throw std::runtime_error("the probe module is not loaded");
    hooks_ = reinterpret_cast<const KepVst3EngineHooks* (*)()>(dlsym(handle, "KepProbeHooks"));
    count_ = reinterpret_cast<int32_t (*)(const char*)>(dlsym(handle, "KepProbeCount"));
    configure_ = reinterpret_cast<void (*)(double, int32_t)>(dlsym(handle, "KepProbeConfigure"));
    askOnOpen_ = reinterpret_cast<void (*)(double, double)>(dlsym(handle, "KepProbeAskOnOpen"));
    contentPerWidth_ = reinterpret_cast<void (*)(double)>(dlsym(handle, "KepProbeContentPerWidth"));
    // The module stays loaded by its PluginModule; this only dropped the extra reference.
    dlclose(handle);
    // dlsym gives null for a symbol it does not find; all five exports must be present, or the
    // module is rejected.
    if (!hooks_ || !count_ || !configure_ || !askOnOpen_ || !contentPerWidth_) {
        throw std::runtime_error("the module is not the probe module");
    }
}

const KepVst3EngineHooks& Probe::hooks() const {
    // Asks the probe on every call, so the record is the one handed to a bridge entry point last;
    // this throws until some entry point has received one.
    const KepVst3EngineHooks* hooks = hooks_();
    if (hooks == nullptr) throw std::runtime_error("the probe was given no hooks yet");
    return *hooks;
}

bool Probe::hasHooks() const { return hooks_() != nullptr; }

int32_t Probe::count(const char* what) const { return count_(what); }

// The C export takes an int32_t flag, so the bool crosses the boundary as 1 or 0.
void Probe::configure(double fitHeight, bool makeViews) const { configure_(fitHeight, makeViews ? 1 : 0); }

void Probe::askOnOpen(double width, double height) const { askOnOpen_(width, height); }

void Probe::contentPerWidth(double height) const { contentPerWidth_(height); }

const std::string& twoSceneDocument() {
    static const std::string document = R"({
  "version": "v14", "notesPoolInput": "internal_chord", "notesPool": [],
  "scene_launch_resolution": 4,
  "chordPresets": [{"name": "A", "patterns": [1]}, {"name": "B", "patterns": [2]}],
  "tracks": [
    {"name": "Lead", "octave": 0, "transpose": 0, "outputChord": [], "midiOutputChannel": 1,
     "ccA": 1, "ccB": 2, "fillEmpty": "circular",
     "patterns": [
       {"resolution": 16, "lanes": {"gate": {"lastStep": 1, "steps": [1]}, "length": {"lastStep": 1, "steps": [50]},
                                    "notes": {"lastStep": 1, "steps": [0]}}},
       {"resolution": 4, "lanes": {"gate": {"lastStep": 1, "steps": [1]}, "length": {"lastStep": 1, "steps": [50]},
                                   "notes": {"lastStep": 1, "steps": [2]}}}
     ]}
  ]
})";
    return document;
}

std::vector<int32_t> sceneBuffer(int scene) {
    SequencerDocument document;
    const std::string& text = twoSceneDocument();
    // The fixed document must always read; any result other than kDocumentRead throws rather than
    // building a configuration from a partial document.
    if (readSequencerDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), document) != kDocumentRead) {
        throw std::runtime_error("the test document does not read");
    }
    SequencerConfigOptions options;
    options.useScene = true;
    // The index counts from zero: sceneBuffer(0) is the buffer of scene 1.
    options.sceneIndex = scene;
    return encodeConfigBuffer(buildSequencerConfig(document, options, 6));
}

std::string combinedBlob() {
    // Nests the sequencer document as the kep_steps member, beside format_version 1 and
    // use_sequencer true.
    return R"({"format_version": 1, "use_sequencer": true, "kep_steps": )" + twoSceneDocument() + "}";
}

std::vector<uint8_t> writtenState(const std::string& blob, double editorWidth, double editorHeight,
                                  bool withSequencer) {
    // The sequencer is created first, so it is destroyed after the state that was built on it, by
    // reverse declaration order.
    auto sequencer = std::make_unique<Sequencer>();
    auto state = std::make_unique<ProcessorState>(*sequencer);
    if (withSequencer) {
        const std::vector<int32_t> buffer = sceneBuffer(0);
        sequencer->pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
        // Six offsets, and the count of 6 passed below must match this array's length.
        const int32_t offsets[] = {10, -20, 0, 200, -200, 5};
        sequencer->setTrackMIDIOutOffsetsMs(offsets, 6);
        sequencer->storeSceneLaunchDocument(reinterpret_cast<const uint8_t*>(twoSceneDocument().data()),
                                            static_cast<int64_t>(twoSceneDocument().size()));
    }
    state->pushPresetBlob(reinterpret_cast<const uint8_t*>(blob.data()), static_cast<int32_t>(blob.size()));
    state->setEditorSize(editorWidth, editorHeight);
    std::vector<uint8_t> out;
    state->write(out);
    return out;
}

namespace {
void appendLe(std::vector<uint8_t>& out, uint32_t value) {
    // Least significant byte first: 0x01020304 pushes 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

std::vector<uint8_t> bareState(const std::string& blob, uint32_t editorWidth, uint32_t editorHeight) {
    std::vector<uint8_t> out;
    appendLe(out, kProcessorStateMagic);
    // The layout is magic, version, blob length, blob, a zero sequencer block length, width and
    // height; an empty blob gives 24 bytes.
    appendLe(out, 2);
    appendLe(out, static_cast<uint32_t>(blob.size()));
    out.insert(out.end(), blob.begin(), blob.end());
    appendLe(out, 0);  // no sequencer block
    appendLe(out, editorWidth);
    appendLe(out, editorHeight);
    return out;
}

std::array<SlotSettings, kSlotCount> defaultSlots() {
    std::array<SlotSettings, kSlotCount> slots;
    // Each slot's defaults depend on its index, so the index is passed rather than copying one
    // default into every slot.
    for (int32_t i = 0; i < kSlotCount; ++i) slots[static_cast<size_t>(i)] = SlotSettings::defaults(i);
    return slots;
}

std::vector<int32_t> engineConfig(const std::array<SlotSettings, kSlotCount>& slots) {
    // Two header words, then 41 per slot; with six slots that is 2 + 6 × 41 = 248 words.
    std::vector<int32_t> words = {0, 0};  // multi mode, master level 0 dB
    for (const SlotSettings& s : slots) {
        const int32_t slotWords[] = {
            s.sampleLengthSmpl, s.sampleStartSmpl, s.sampleEndSmpl, s.sampleStartPm, s.sampleEndPm, s.sampleLoopPm,
            s.sampleStartOffsetSmpl, s.sampleEndOffsetSmpl, s.sampleLoopOffsetSmpl, s.sampleGainDb, s.loopMode,
            s.loopCrossfadePerc, s.randomStartPerc, s.mute, s.solo, s.rootKey, s.octave, s.coarse, s.fine, s.lfoRate,
            s.lfoDepth, s.lfoDelay, s.lfoTarget, s.lfoPhaseMode, s.filterHpf, s.filterGain, s.filterLpf,
            s.filterVelToLpf, s.filterHpfReso, s.filterLpfReso, s.envAttack, s.envRelease, s.outputSpread,
            s.outputPan, s.outputLevel, s.channel, s.key, s.velToLevel, s.synthVoiceMode, s.portamentoTime, s.output};
        // Pins the per-slot count at 41, so a field added to or dropped from the list stops the
        // build instead of shifting every later slot.
        static_assert(sizeof slotWords / sizeof slotWords[0] == 41);
        words.insert(words.end(), std::begin(slotWords), std::end(slotWords));
    }
    return words;
}

std::vector<int32_t> sampleBits(const std::vector<float>& samples) {
    std::vector<int32_t> bits(samples.size());
    // Copies bit patterns, not converted values: 1.0f becomes 0x3F800000. This relies on float and
    // int32_t both being four bytes.
    std::memcpy(bits.data(), samples.data(), samples.size() * sizeof(float));
    return bits;
}

float peak(vst3::HostProcessData& data, int32_t bus, int32_t channel, int32_t frames) {
    const float* samples = data.channel(vst3::kOutput, bus, channel);
    float result = 0;
    // Starts at 0, so a silent block gives 0; fabs lets negative excursions count toward the peak.
    for (int32_t i = 0; i < frames; ++i) result = std::max(result, std::fabs(samples[i]));
    return result;
}

uint32_t readLe32(const std::vector<uint8_t>& bytes, size_t at) {
    // The top byte is widened to uint32_t before its shift, because a uint8_t promotes to int,
    // where 0xFF << 24 does not fit. Nothing checks bounds, so at + 3 must lie inside bytes.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

} // namespace kep::test
