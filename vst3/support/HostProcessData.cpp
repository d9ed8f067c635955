/*
 * Owns the audio buffers, event lists, parameter changes and process context of one processor, and
 * wires their addresses into a single ProcessData that a host passes to process. Each block runs
 * beginBlock, then filling the inputs and calling process, then reading the outputs, then
 * endBlock. endBlock advances the context and empties the events and changes of both directions.
 * data_ points into this object's own members, which is why the object cannot be copied.
 */
#include "vst3/support/HostProcessData.h"

#include <algorithm>
#include <cmath>

namespace kep::vst3 {

HostProcessData::HostProcessData(std::vector<int32> inputChannels, std::vector<int32> outputChannels,
                                 int32 maxBlockSize, double sampleRate)
    : maxBlockSize_(std::max(maxBlockSize, 1)),
      inputEvents_(IPtr<HostEventList>::adopt(new HostEventList)),
      outputEvents_(IPtr<HostEventList>::adopt(new HostEventList)),
      inputChanges_(IPtr<HostParameterChanges>::adopt(new HostParameterChanges)),
      outputChanges_(IPtr<HostParameterChanges>::adopt(new HostParameterChanges)) {
    // buildBuses sizes each channel by maxBlockSize_, which the initialiser list has already set.
    buildBuses(inputChannels, inputBuses_, inputBuffers_);
    buildBuses(outputChannels, outputBuses_, outputBuffers_);

    // The transport starts playing at 120 bpm in 4/4, with project time, tempo, time signature,
    // bar position and continuous time all marked valid.
    context_.state = V3_PROCESS_CTX_PLAYING | V3_PROCESS_CTX_PROJECT_TIME_VALID | V3_PROCESS_CTX_TEMPO_VALID |
                     V3_PROCESS_CTX_TIME_SIG_VALID | V3_PROCESS_CTX_BAR_POSITION_VALID |
                     V3_PROCESS_CTX_CONT_TIME_VALID;
    context_.sample_rate = sampleRate;
    context_.bpm = 120;
    context_.time_sig_numerator = 4;
    context_.time_sig_denom = 4;

    data_.process_mode = kRealtime;
    data_.symbolic_sample_size = kSample32;
    data_.nframes = 0;
    data_.num_input_buses = static_cast<int32>(inputBuffers_.size());
    data_.num_output_buses = static_cast<int32>(outputBuffers_.size());
    // With no buses, the arrays are null rather than a pointer into an empty vector.
    data_.inputs = inputBuffers_.empty() ? nullptr : inputBuffers_.data();
    data_.outputs = outputBuffers_.empty() ? nullptr : outputBuffers_.data();
    data_.input_params = inputChanges_->parameterChanges()->abi<v3_param_changes>();
    data_.output_params = outputChanges_->parameterChanges()->abi<v3_param_changes>();
    data_.input_events = inputEvents_->eventList()->abi<v3_event_list>();
    data_.output_events = outputEvents_->eventList()->abi<v3_event_list>();
    data_.ctx = &context_;
}

void HostProcessData::buildBuses(const std::vector<int32>& counts, std::vector<Bus>& buses,
                                 std::vector<AudioBusBuffers>& buffers) {
    buses.resize(counts.size());
    buffers.resize(counts.size());
    for (size_t b = 0; b < counts.size(); ++b) {
        // A negative channel count gives zero channels.
        const int32 channels = std::max(counts[b], 0);
        buses[b].channels.assign(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(maxBlockSize_)));
        // channel_buffers_32 exposes this pointer array. The inner vectors are never resized
        // afterwards, so these addresses stay valid.
        for (auto& samples : buses[b].channels) buses[b].pointers.push_back(samples.data());
        buffers[b] = AudioBusBuffers{};
        buffers[b].num_channels = channels;
        buffers[b].channel_buffers_32 = buses[b].pointers.empty() ? nullptr : buses[b].pointers.data();
    }
}

void HostProcessData::beginBlock(int32 numSamples) {
    // With a maximum of 512, a request of 1000 becomes 512 and a request of -5 becomes 0.
    data_.nframes = std::clamp(numSamples, 0, maxBlockSize_);
    for (size_t b = 0; b < outputBuses_.size(); ++b) {
        // Only the block's own frames: clearing the whole buffer made tiny blocks cost as much as the largest.
        for (auto& samples : outputBuses_[b].channels) std::fill_n(samples.begin(), data_.nframes, 0.0f);
        // Silence flags are cleared along with the samples, so no output channel starts a block
        // marked silent.
        outputBuffers_[b].channel_silence_bitset = 0;
    }
}

void HostProcessData::endBlock() {
    const int32 n = data_.nframes;
    // Continuous time advances even while stopped; project time and musical position advance only
    // while playing.
    context_.continuous_time_in_samples += n;
    if (context_.state & V3_PROCESS_CTX_PLAYING) {
        context_.project_time_in_samples += n;
        if (context_.sample_rate > 0) {
            // For example, 512 frames at 48000 Hz and 120 bpm add 512 / 48000 * 120 / 60 ≈ 0.0213
            // quarters.
            context_.project_time_quarters += n / context_.sample_rate * context_.bpm / 60.0;
        }
        if (context_.time_sig_denom > 0 && context_.time_sig_numerator > 0) {
            // Bar length in quarters: 4/4 gives 4 and 6/8 gives 3. A project time of 9.5 quarters
            // in 4/4 puts the bar start at 8.
            const double barLength = 4.0 * context_.time_sig_numerator / context_.time_sig_denom;
            context_.bar_position_quarters = std::floor(context_.project_time_quarters / barLength) * barLength;
        }
    }
    // These are emptied here, so output events and changes must be read before endBlock.
    inputEvents_->clear();
    outputEvents_->clear();
    inputChanges_->clear();
    outputChanges_->clear();
}

int32 HostProcessData::busCount(int32 direction) const {
    // Any direction other than kInput counts as output.
    return static_cast<int32>(direction == kInput ? inputBuses_.size() : outputBuses_.size());
}

int32 HostProcessData::channelCount(int32 direction, int32 bus) const {
    const auto& buses = direction == kInput ? inputBuses_ : outputBuses_;
    // An out-of-range bus gives 0 channels; channel returns null for a bad bus or a bad channel
    // index.
    if (bus < 0 || static_cast<size_t>(bus) >= buses.size()) return 0;
    return static_cast<int32>(buses[static_cast<size_t>(bus)].channels.size());
}

float* HostProcessData::channel(int32 direction, int32 bus, int32 channelIndex) {
    auto& buses = direction == kInput ? inputBuses_ : outputBuses_;
    if (bus < 0 || static_cast<size_t>(bus) >= buses.size()) return nullptr;
    auto& channels = buses[static_cast<size_t>(bus)].channels;
    if (channelIndex < 0 || static_cast<size_t>(channelIndex) >= channels.size()) return nullptr;
    return channels[static_cast<size_t>(channelIndex)].data();
}

void HostProcessData::setTempo(double bpm) { context_.bpm = bpm; }

void HostProcessData::setPlaying(bool playing) {
    if (playing) context_.state |= V3_PROCESS_CTX_PLAYING;
    else context_.state &= ~static_cast<uint32>(V3_PROCESS_CTX_PLAYING);
}

void HostProcessData::setTimeSignature(int32 numerator, int32 denominator) {
    // Not checked here; endBlock skips the bar position while either part is not positive.
    context_.time_sig_numerator = numerator;
    context_.time_sig_denom = denominator;
}

} // namespace kep::vst3
