#pragma once
// An engine with a host's process data around it, and helpers that set up slots the way the
// editor does (samples through loadSlotSample, settings through a 248-word configuration).

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/Engine.h"
#include "vst3/support/HostProcessData.h"

namespace kep::test {

// The 248 words of an engine configuration for these settings.
std::vector<int32_t> encodeConfig(const SamplerSettings& settings);

std::vector<float> constantSamples(int32_t frames, float value);
std::vector<float> sineSamples(int32_t frames, double frequency, double sampleRate, float amplitude = 0.5f);
std::vector<float> rampSamples(int32_t frames); // sample i holds i / frames

class EngineHarness {
public:
    // Six stereo outputs (the first mono when asked) and a stereo input; the transport stands still.
    explicit EngineHarness(double sampleRate = 48000.0, int32_t maxFrames = 512, int32_t outputBuses = 6,
                           bool monoMain = false);

    // Renders one block; the host's events and parameter changes are cleared afterwards.
    void run(int32_t frames);
    // Renders frames in blocks of at most block frames.
    void runFor(int64_t frames, int32_t block = 256);

    void loadSample(int32_t slot, const std::vector<float>& samples, double rate = 48000.0);
    void configure(const std::function<void(SamplerSettings&)>& edit);
    void configureSlot(int32_t slot, const std::function<void(SlotSettings&)>& edit);

    void noteOn(int32_t channel, int32_t note, float velocity = 1.0f, int32_t offset = 0) {
        host.inputEvents().addNoteOn(offset, static_cast<int16_t>(channel), static_cast<int16_t>(note), velocity);
    }
    void noteOff(int32_t channel, int32_t note, int32_t offset = 0) {
        host.inputEvents().addNoteOff(offset, static_cast<int16_t>(channel), static_cast<int16_t>(note));
    }
    void parameter(uint32_t id, double value, int32_t offset = 0) { host.inputChanges().addPoint(id, offset, value); }
    // A controller through the hidden MIDI-mapping parameters (value 0..127).
    void controller(int32_t channel, int32_t number, int32_t value, int32_t offset = 0) {
        parameter(static_cast<uint32_t>(1000 + 130 * channel + number), value / 127.0, offset);
    }
    void setPlaying(bool playing, double beat = 0.0);
    // Leaves an output bus unconnected, as a host may.
    void disconnect(int32_t bus) { host.data().outputs[bus].num_channels = 0; }

    float* out(int32_t bus, int32_t channel) { return host.channel(vst3::kOutput, bus, channel); }
    float* input() { return host.channel(vst3::kInput, 0, 0); }
    Sampler& sampler() { return engine.sampler(); }
    const SlotSettings& slot(int32_t index) const { return engine.sampler().settings().slots[static_cast<size_t>(index)]; }

    Engine engine;
    vst3::HostProcessData host;
};

double peakOf(const float* data, int32_t frames);
double rmsOf(const float* data, int32_t frames);

} // namespace kep::test
