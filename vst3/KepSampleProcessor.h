#pragma once
// The instrument's audio processor: owns the engine, declares the buses, forwards activation,
// setup and processing to the engine, saves and restores the processor state through it, and
// tells the controller where the engine lives.

#include <cstddef>
#include <memory>
#include <mutex>

#include "vst3/support/AudioEffect.h"

namespace kep {
class Engine;
}

namespace kep::vst3 {

class KepSampleProcessor final : public AudioEffect {
public:
    // A state larger than this is refused rather than read into memory (a full preset with six
    // 30-second samples stays far below it).
    static constexpr size_t kMaxStateBytes = size_t{512} << 20;

    KepSampleProcessor();
    ~KepSampleProcessor() override;
    // For the factory: a new processor with one reference, as its IAudioProcessor.
    static FUnknown* create(void* context);

    const char* isA() const override { return "KepSampleProcessor"; }
    bool isTypeOf(const char* name, bool askBaseClass = true) const override;

    tresult initialize(FUnknown* context) override;
    tresult terminate() override;
    tresult connect(IConnectionPoint* other) override;
    tresult setActive(bool state) override;
    // The state the host's stream hands over: taken whole, or refused and kept whole to be saved
    // back; bytes of a stream that broke off inside the state's parts are no state and change nothing.
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;
    tresult canProcessSampleSize(int32 symbolicSampleSize) override;
    tresult setupProcessing(ProcessSetup& setup) override;
    tresult process(ProcessData& data) override;

    Engine& engine() { return *engine_; }

private:
    void applyStartingDocument();

    std::unique_ptr<Engine> engine_;
    // Restores and the starting document reach the engine one at a time, whatever threads the
    // host calls them on.
    std::mutex restoreMutex_;
    bool stateRestored_ = false;
    bool startingDocumentApplied_ = false;
};

} // namespace kep::vst3
