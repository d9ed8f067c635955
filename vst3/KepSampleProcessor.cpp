#include "vst3/KepSampleProcessor.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/Engine.h"
#include "engine/ProcessorState.h"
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
    if (IPtr<IMessage> message = allocateMessage()) {
        message->setMessageID(kEngineMessageId);
        if (IAttributeList* attributes = message->getAttributes()) {
            attributes->setInt(kEngineAttribute, static_cast<int64>(reinterpret_cast<intptr_t>(engine_.get())));
        }
        sendMessage(message.get());
    }
    // Processor and controller are paired now; an instance no project was restored into starts
    // from the document an editor would open with, and plays it before any editor opens.
    applyStartingDocument();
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
    tresult result = kResultOk;
    try {
        // In one write, straight from where the engine keeps the state: no copy of a blob that
        // runs to megabytes. Streams may take fewer bytes per call; a stream that stops taking
        // them is a failed save.
        engine_->processorState().writeTo([&](std::span<const uint8_t> bytes) {
            if (!bytes.empty()) result = writeAll(state, bytes.data(), bytes.size());
        });
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const std::length_error&) {
        return kOutOfMemory;
    }
    return result;
}

tresult KepSampleProcessor::setState(IBStream* state) {
    if (state == nullptr) return kResultFalse;
    std::vector<uint8_t> bytes;
    StreamReading read;
    try {
        // Read as the controller reads it, so that both take the same bytes from any stream.
        read = readToEnd(state, bytes, kMaxStateBytes);
        if (read.result == kResultFalse) {
            std::fprintf(stderr, "KepSampleVST3: a state larger than %zu bytes was refused\n", kMaxStateBytes);
            return kResultFalse;
        }
        if (read.result != kResultOk) {
            std::fprintf(stderr, "KepSampleVST3: the host's state stream could not be read\n");
            return kResultFalse;
        }
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    // A stream that stopped short of the length it told, inside the lengths the state gives, broke
    // off: what came is a failed load, not a project to keep, and the instance stays as it was.
    if (read.endedEarly() && ProcessorState::endsInsideItsParts(bytes)) {
        std::fprintf(stderr,
                     "KepSampleVST3: the host's state stream broke off after %llu of %llu bytes; the project is "
                     "kept as it was\n",
                     static_cast<unsigned long long>(read.received), static_cast<unsigned long long>(*read.told));
        return kResultFalse;
    }
    if (bytes.empty()) return kResultOk;
    std::lock_guard<std::mutex> restoring(restoreMutex_);
    try {
        // Everything is read and checked before anything changes: a refused state leaves the
        // instrument playing what it had, and is kept to be saved back exactly as the host gave it.
        const size_t size = bytes.size();
        std::optional<ProcessorState::Reading> reading = ProcessorState::inspect(std::move(bytes));
        if (!reading) {
            std::fprintf(stderr,
                         "KepSampleVST3: a state of %zu bytes is not a Kep Sample state; kept as it is\n", size);
            engine_->processorState().keepRefusedState(std::move(bytes));
            return kResultFalse;
        }
        const KepVst3EngineHooks hooks = buildRestoreHooks(engine_.get());
        std::optional<std::function<void()>> handOver = KepVst3ReadRestoredPresetDocument(hooks, reading->document.get());
        if (!handOver) {
            std::fprintf(stderr, "KepSampleVST3: the preset in a state of %zu bytes is damaged; kept as it is\n",
                         size);
            engine_->processorState().keepRefusedState(std::move(reading->bytes));
            return kResultFalse;
        }
        // The editor's reader decodes the samples where they stand in the state's bytes, so it
        // goes before they are taken; nothing it sets depends on what taking the state sets.
        if (*handOver) (*handOver)();
        engine_->processorState().take(std::move(*reading));
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    stateRestored_ = true;
    return kResultOk;
}

void KepSampleProcessor::applyStartingDocument() {
    std::lock_guard<std::mutex> restoring(restoreMutex_);
    // Once per instance, and never over a restored project or a document an editor handed over.
    if (startingDocumentApplied_ || stateRestored_ || engine_->processorState().presetBlobSize() > 0) return;
    startingDocumentApplied_ = true;
    const KepVst3EngineHooks hooks = buildEngineHooks(engine_.get());
    try {
        KepVst3ApplyStartingDocument(&hooks);
    } catch (const std::exception& error) {
        // The instance still works; it starts silent, as an editor's "Initialize" would mend.
        std::fprintf(stderr, "KepSampleVST3: the starting document could not be made: %s\n", error.what());
    }
}

} // namespace kep::vst3
