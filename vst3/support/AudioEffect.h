/*
 * Declares AudioEffect, which extends Component with the processor calls. Subclasses must supply
 * process; the other calls default to zero latency and tail, 32-bit samples only, and storing the
 * setup. Two Slot members give the host its interface pointers and forward each call to this
 * object.
 */
#pragma once
// A component that processes audio: arrangements, sample size, setup and the process call.

#include "vst3/support/Component.h"
#include "vst3/support/IAudioProcessor.h"

namespace kep::vst3 {

class AudioEffect : public Component {
public:
    AudioEffect();

    // Returns the same slot that findInterface gives for the IAudioProcessor id.
    IAudioProcessor* audioProcessor() { return &processorSlot_; }
    FUnknown* findInterface(const FUID& iid) override;
    const char* isA() const override { return "AudioEffect"; }
    bool isTypeOf(const char* name, bool askBaseClass = true) const override;

    // IAudioProcessor
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts);
    virtual tresult getBusArrangement(int32 dir, int32 index, SpeakerArrangement* arrangement);
    // 32-bit floats only, unless a subclass says otherwise.
    virtual tresult canProcessSampleSize(int32 symbolicSampleSize);
    // Zero reports no added delay; a subclass that buffers audio must override this.
    virtual uint32 getLatencySamples() { return 0; }
    virtual tresult setupProcessing(ProcessSetup& setup);
    virtual tresult setProcessing(bool state);
    virtual tresult process(ProcessData& data) = 0;
    // Zero reports that output stops as soon as input stops.
    virtual uint32 getTailSamples() { return 0; }
    // IProcessContextRequirements: what the process context must carry.
    virtual uint32 getProcessContextRequirements() { return processContextRequirements_; }

    const ProcessSetup& getProcessSetup() const { return processSetup_; }

protected:
    // The setup getProcessSetup returns until a host's setupProcessing call succeeds.
    ProcessSetup processSetup_{kRealtime, kSample32, 1024, 44100.0};
    // Flags ORed together and returned by getProcessContextRequirements; subclasses can reassign
    // them to ask the host for more or less context.
    uint32 processContextRequirements_ = kNeedProjectTimeMusic | kNeedTempo | kNeedTimeSignature | kNeedTransportState;

private:
    // findInterface returns the addresses of these members, so the interface pointers the host
    // holds live inside this object.
    Slot<IAudioProcessor, AudioEffect> processorSlot_{this};
    Slot<IProcessContextRequirements, AudioEffect> requirementsSlot_{this};
};

} // namespace kep::vst3
