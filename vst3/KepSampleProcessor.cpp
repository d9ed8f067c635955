#include "vst3/KepSampleProcessor.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/Engine.h"
#include "vst3/EngineRegistry.h"
#include "vst3/KepSampleIds.h"
#include "vst3/KepVst3EditorBridge.h"
#include "vst3/KepVst3EngineHookTable.h"
#include "vst3/support/StreamIO.h"

namespace kep::vst3 {

KepSampleProcessor::KepSampleProcessor() : engine_(std::make_unique<Engine>()) {
    setControllerClass(kControllerClassId);
    EngineRegistry::shared().add(engine_.get());
}

KepSampleProcessor::~KepSampleProcessor() {
    // Holders of the engine let go of it before it is destroyed, whatever the host did before.
    EngineRegistry::shared().remove(engine_.get());
}

FUnknown* KepSampleProcessor::create(void*) {
    auto* processor = new KepSampleProcessor;
    return processor->audioProcessor();
}

bool KepSampleProcessor::isTypeOf(const char* name, bool askBaseClass) const {
    if (name != nullptr && std::strcmp(name, "KepSampleProcessor") == 0) return true;
    return askBaseClass && AudioEffect::isTypeOf(name, true);
}

tresult KepSampleProcessor::initialize(FUnknown* context) {
    if (tresult result = AudioEffect::initialize(context); result != kResultOk) return result;
    try {
        addAudioOutput("Stereo Out", SpeakerArr::kStereo, kMain, kDefaultActive);
        for (int i = 1; i <= 5; ++i) {
            const std::string name = "Out " + std::to_string(i);
            addAudioOutput(name, SpeakerArr::kStereo, kAux, kDefaultActive);
        }
        addAudioInput("Sampling In", SpeakerArr::kStereo, kAux, kDefaultActive);
        addEventInput("MIDI In", 16, kMain, kDefaultActive);
    } catch (const std::bad_alloc&) {
        removeAllBusses();
        return kOutOfMemory;
    }
    return kResultOk;
}

tresult KepSampleProcessor::terminate() {
    // The controller drops the engine now: after terminate the host may release us at any time.
    EngineRegistry::shared().withdraw(engine_.get());
    return AudioEffect::terminate();
}

tresult KepSampleProcessor::connect(IConnectionPoint* other) {
    if (tresult result = AudioEffect::connect(other); result != kResultOk) return result;
    IPtr<IMessage> message = allocateMessage();
    if (!message) return kResultOk;
    message->setMessageID(kEngineMessageId);
    if (IAttributeList* attributes = message->getAttributes()) {
        attributes->setInt(kEngineAttribute, static_cast<int64>(reinterpret_cast<intptr_t>(engine_.get())));
    }
    sendMessage(message.get());
    return kResultOk;
}

tresult KepSampleProcessor::setActive(bool state) {
    engine_->setActive(state);
    return AudioEffect::setActive(state);
}

tresult KepSampleProcessor::setupProcessing(ProcessSetup& setup) {
    engine_->setSampleRate(setup.sample_rate);
    try {
        engine_->setMaxBlockSize(setup.max_block_size);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const std::length_error&) {
        return kOutOfMemory;
    }
    return AudioEffect::setupProcessing(setup);
}

tresult KepSampleProcessor::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult KepSampleProcessor::process(ProcessData& data) {
    engine_->process(data);
    return kResultOk;
}

tresult KepSampleProcessor::getState(IBStream* state) {
    if (state == nullptr) return kResultFalse;
    std::vector<uint8_t> bytes;
    try {
        engine_->writeProcessorState(bytes);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const std::length_error&) {
        return kOutOfMemory;
    }
    if (bytes.empty()) return kResultOk;
    // Streams may take fewer bytes per call; a stream that stops taking them is a failed save.
    return writeAll(state, bytes.data(), bytes.size());
}

tresult KepSampleProcessor::setState(IBStream* state) {
    if (state == nullptr) return kResultFalse;
    std::vector<uint8_t> bytes;
    try {
        // Streams may hand out fewer bytes per call than asked: read until one returns nothing.
        if (readToEnd(state, bytes, kMaxStateBytes) != kResultOk) {
            std::fprintf(stderr, "KepSampleVST3: a state larger than %zu bytes was refused\n", kMaxStateBytes);
            return kResultFalse;
        }
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    if (bytes.empty()) return kResultOk;
    bool accepted = false;
    try {
        accepted = engine_->readProcessorState(bytes.data(), static_cast<int64_t>(bytes.size()));
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    if (!accepted) {
        // The host learns that its data was not taken; the instrument keeps playing what it had.
        std::fprintf(stderr, "KepSampleVST3: a state of %zu bytes is not a Kep Sample state; kept the current one\n",
                     bytes.size());
        return kResultFalse;
    }
    const KepVst3EngineHooks hooks = buildEngineHooks(engine_.get());
    KepVst3ApplyRestoredPresetBlob(&hooks);
    return kResultOk;
}

} // namespace kep::vst3
