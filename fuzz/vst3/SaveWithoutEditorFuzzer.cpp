// A project restored into the processor with no editor open, the host's parameters and its
// "Scene" changed over a few blocks, then saved: the save must hold what the instance played. Read
// back by the editors' reader and restored into a new processor, it plays the same slot settings
// and scene; a document no editor reads is saved as it came, byte for byte.
//
// Input: byte 0 gives the blocks (1 + bits 0-1), whether the host sets "Scene" (bit 2) and to which
// scene (bits 3-5); bytes 1 to 8 give four host changes (a slot setting, and its value in 255ths);
// the rest is the preset document, restored with an empty sequencer block. A state the processor
// keeps as it came (refused, or with a damaged preset) is saved whole.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ProcessorState.h"
#include "engine/SequencerDocument.h"
#include "platform/Json.h"
#include "tests/support/EditorsReading.h"
#include "tests/support/ProjectStates.h"
#include "vst3/KepSampleProcessor.h"
#include "vst3/support/HostProcessData.h"
#include "vst3/support/MemoryStream.h"

using namespace kep;
using namespace kep::vst3;

namespace {

constexpr int32 kBlock = 64;
constexpr size_t kControlBytes = 9;

// A processor as a host drives it, with no editor: restored, then processing blocks.
class Instance {
public:
    explicit Instance(const std::vector<uint8_t>& state)
        : processor_(IPtr<KepSampleProcessor>::adopt(new KepSampleProcessor)), host_({2}, {2, 2, 2, 2, 2, 2}, kBlock, 48000.0) {
        Engine& engine = processor_->engine();
        engine.setSampleRate(48000.0);
        engine.setMaxBlockSize(kBlock);
        engine.setActive(true);
        auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(state));
        // A refused state is kept whatever the verdict says; kept() tells.
        processor_->setState(stream->stream());
    }
    HostProcessData& host() { return host_; }
    void block() {
        host_.beginBlock(kBlock);
        if (processor_->process(host_.data()) != kResultOk) std::abort();
        host_.endBlock();
    }
    std::vector<uint8_t> save() {
        auto stream = IPtr<MemoryStream>::adopt(new MemoryStream);
        if (processor_->getState(stream->stream()) != kResultOk) std::abort();
        return stream->bytes();
    }
    PlayingSettings playing() const {
        PlayingSettings playing;
        bool settled = false;
        if (!processor_->engine().readPlayingSettings(playing, settled) || !settled) std::abort();
        return playing;
    }
    int32_t scene() const { return processor_->engine().sequencer().currentScene(); }
    // The state was refused, or its preset is damaged: it is kept as it came.
    bool kept() const { return processor_->engine().processorState().keptState().number != 0; }

private:
    IPtr<KepSampleProcessor> processor_;
    HostProcessData host_;
};

// The slot setting of a control byte: one of the kinds a host sees, in one of the six slots.
ParamID settingOf(uint8_t byte) {
    std::vector<int32_t> kinds;
    for (int32_t kind = 0; kind < kSlotParameterKinds; ++kind)
        if (isSlotSettingKind(kind)) kinds.push_back(kind);
    const size_t pick = byte % (kinds.size() * kSlotCount);
    return static_cast<ParamID>(Engine::kSlotParameterIdBase + 32 * static_cast<int32_t>(pick / kinds.size()) +
                                kinds[pick % kinds.size()]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kControlBytes) return 0;
    const std::string document(reinterpret_cast<const char*>(data + kControlBytes), size - kControlBytes);
    const std::vector<uint8_t> project = test::stateHolding(document);
    const int blocks = 1 + (data[0] & 3);
    const bool setsScene = (data[0] & 4) != 0;
    const int scene = (data[0] >> 3) & 7;

    Instance instance(project);
    for (int block = 0; block < blocks; ++block) {
        for (int change = 0; change < 4; ++change) {
            if (change % blocks != block) continue;
            instance.host().inputChanges().addPoint(settingOf(data[1 + 2 * change]), 0, data[2 + 2 * change] / 255.0);
        }
        if (setsScene && block == 0) instance.host().inputChanges().addPoint(Engine::kSceneParameterId, 0, scene / 7.0);
        instance.block();
    }
    const PlayingSettings played = instance.playing();
    const int32_t playedScene = instance.scene();
    const std::vector<uint8_t> save = instance.save();

    if (instance.kept()) {
        if (save != project) std::abort();
        return 0;
    }
    // What the editors make of the document, read by the parser: one they do not load is saved as
    // it came.
    const std::optional<nlohmann::json> parsed = platform::json::parse(document);
    const test::EditorsReading editors = parsed ? test::editorsReading(*parsed) : test::EditorsReading{};
    if (!editors.loads) {
        if (test::blobOf(save) != document) std::abort();
        return 0;
    }
    const std::optional<nlohmann::json> saved = platform::json::parse(test::blobOf(save));
    if (!saved) std::abort();
    const test::EditorsReading savedReading = test::editorsReading(*saved);
    if (!savedReading.loads) std::abort();

    Instance restored(save);
    restored.block();
    if (editors.slots) {
        if (savedReading.slots != played.slotValues) std::abort();
        if (restored.playing().slotValues != played.slotValues) std::abort();
    }
    // The scene plays again wherever the document has scenes the engine takes.
    SceneLaunchSet scenes;
    const auto steps = parsed->find("kep_steps");
    if (steps != parsed->end() && parseSceneLaunchDocument(*steps, scenes) && restored.scene() != playedScene)
        std::abort();
    return 0;
}
