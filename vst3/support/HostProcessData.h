#pragma once
// Process data as a host builds it: audio buffers for every bus, input and output events and
// parameter changes, and a process context that moves forward block by block.

#include <vector>

#include "vst3/support/HostEventList.h"
#include "vst3/support/HostParameterChanges.h"
#include "vst3/support/IAudioProcessor.h"

namespace kep::vst3 {

class HostProcessData {
public:
    // One entry per bus: its channel count.
    HostProcessData(std::vector<int32> inputChannels, std::vector<int32> outputChannels, int32 maxBlockSize,
                    double sampleRate);
    HostProcessData(const HostProcessData&) = delete;
    HostProcessData& operator=(const HostProcessData&) = delete;

    ProcessData& data() { return data_; }
    ProcessContext& context() { return context_; }
    int32 maxBlockSize() const { return maxBlockSize_; }

    // Starts a block of numSamples frames (at most the maximum): zeroes the outputs.
    void beginBlock(int32 numSamples);
    // Ends the block: moves the context on and empties the events and changes of both directions.
    void endBlock();

    int32 busCount(int32 direction) const;
    int32 channelCount(int32 direction, int32 bus) const;
    float* channel(int32 direction, int32 bus, int32 channelIndex);

    HostEventList& inputEvents() { return *inputEvents_; }
    HostEventList& outputEvents() { return *outputEvents_; }
    HostParameterChanges& inputChanges() { return *inputChanges_; }
    HostParameterChanges& outputChanges() { return *outputChanges_; }

    void setTempo(double bpm);
    void setPlaying(bool playing);
    void setTimeSignature(int32 numerator, int32 denominator);
    // Leaves the context out of the process data (ctx null), as some hosts do.
    void setContextPresent(bool present) { data_.ctx = present ? &context_ : nullptr; }

private:
    struct Bus {
        std::vector<std::vector<float>> channels;
        std::vector<float*> pointers;
    };
    void buildBuses(const std::vector<int32>& counts, std::vector<Bus>& buses, std::vector<AudioBusBuffers>& buffers);

    int32 maxBlockSize_;
    std::vector<Bus> inputBuses_;
    std::vector<Bus> outputBuses_;
    std::vector<AudioBusBuffers> inputBuffers_;
    std::vector<AudioBusBuffers> outputBuffers_;
    IPtr<HostEventList> inputEvents_;
    IPtr<HostEventList> outputEvents_;
    IPtr<HostParameterChanges> inputChanges_;
    IPtr<HostParameterChanges> outputChanges_;
    ProcessContext context_{};
    ProcessData data_{};
};

} // namespace kep::vst3
