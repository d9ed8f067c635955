/*
 * Implements the audio-processor side of a component. Queries for the processor and
 * context-requirements interfaces are answered with this object's own slots, and every other id
 * goes to Component. Arrangements are written onto the audio BusLists that Component owns, so
 * buses must exist before a host calls setBusArrangements. setupProcessing stores a setup only if
 * canProcessSampleSize accepts its sample size, so a subclass that widens canProcessSampleSize
 * also widens setupProcessing.
 */
#include "vst3/support/AudioEffect.h"

#include <cstring>

namespace kep::vst3 {

AudioEffect::AudioEffect() = default;

FUnknown* AudioEffect::findInterface(const FUID& iid) {
    if (iid == IAudioProcessor::iid) return &processorSlot_;
    if (iid == IProcessContextRequirements::iid) return &requirementsSlot_;
    return Component::findInterface(iid);
}

bool AudioEffect::isTypeOf(const char* name, bool askBaseClass) const {
    // Matches its own name first; with askBaseClass false, any other name gives false without
    // asking Component.
    if (name != nullptr && std::strcmp(name, "AudioEffect") == 0) return true;
    return askBaseClass && Component::isTypeOf(name, true);
}

tresult AudioEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                        int32 numOuts) {
    // Negative counts, or a positive count with a null array, are malformed input rather than an
    // unsupported layout.
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr)) {
        return kInvalidArgument;
    }
    // One arrangement is needed per existing bus. With 2 audio inputs and numIns 1, the result is
    // kResultFalse and no bus is changed.
    if (numIns != audioInputs_.size() || numOuts != audioOutputs_.size()) return kResultFalse;
    // The cast holds because the shown add functions put only AudioBus objects into the audio
    // lists. at(i) is non-null because i is below the list size checked above.
    for (int32 i = 0; i < numIns; ++i) static_cast<AudioBus*>(audioInputs_.at(i))->setArrangement(inputs[i]);
    for (int32 i = 0; i < numOuts; ++i) static_cast<AudioBus*>(audioOutputs_.at(i))->setArrangement(outputs[i]);
    return kResultTrue;
}

tresult AudioEffect::getBusArrangement(int32 dir, int32 index, SpeakerArrangement* arrangement) {
    if (arrangement == nullptr) return kInvalidArgument;
    BusList* list = getBusList(kAudio, dir);
    // Both an unknown direction (null list) and an out-of-range index (null from at) end as
    // kInvalidArgument.
    Bus* bus = list ? list->at(index) : nullptr;
    if (bus == nullptr) return kInvalidArgument;
    *arrangement = static_cast<AudioBus*>(bus)->getArrangement();
    return kResultOk;
}

tresult AudioEffect::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult AudioEffect::setupProcessing(ProcessSetup& setup) {
    // A rejected setup, such as a 64-bit sample size, leaves the previous processSetup_ in place.
    if (canProcessSampleSize(setup.symbolic_sample_size) != kResultTrue) return kResultFalse;
    processSetup_ = setup;
    return kResultOk;
}

// Accepts both start and stop without doing anything; subclasses override this to react.
tresult AudioEffect::setProcessing(bool) { return kResultOk; }

} // namespace kep::vst3
