/*
 * Test helpers build signals and encode settings into the engine's 248-word configuration. The
 * harness wraps an Engine in host process data with one stereo input bus and the requested output
 * buses. Each setup step (loadSample, configure) applies its change and then runs a one-frame
 * block, so the engine has taken the change in before the test renders its own blocks. run() hands
 * the engine whatever events and parameter points were added since the previous run, bracketed by
 * the host's beginBlock and endBlock.
 */
#include "tests/engine/EngineHarness.h"

#include <algorithm>

namespace kep::test {

// Words 0 and 1 are the mode and master output; then six slots of 41 words each start at word 2 +
// 41k. Slot 5 starts at 207 and ends at 247, giving 2 + 6 x 41 = 248 words. The order of the
// values array is the slot's word order, so a field moved there moves in the configuration.
std::vector<int32_t> encodeConfig(const SamplerSettings& settings) {
    std::vector<int32_t> words(kEngineConfigWords, 0);
    words[0] = settings.mode;
    words[1] = settings.masterOutputDb;
    for (size_t k = 0; k < 6; ++k) {
        const SlotSettings& s = settings.slots[k];
        int32_t* w = words.data() + 2 + 41 * k;
        const int32_t values[41] = {s.sampleLengthSmpl, s.sampleStartSmpl, s.sampleEndSmpl, s.sampleStartPm,
                                    s.sampleEndPm, s.sampleLoopPm, s.sampleStartOffsetSmpl, s.sampleEndOffsetSmpl,
                                    s.sampleLoopOffsetSmpl, s.sampleGainDb, s.loopMode, s.loopCrossfadePerc,
                                    s.randomStartPerc, s.mute, s.solo, s.rootKey, s.octave, s.coarse, s.fine,
                                    s.lfoRate, s.lfoDepth, s.lfoDelay, s.lfoTarget, s.lfoPhaseMode, s.filterHpf,
                                    s.filterGain, s.filterLpf, s.filterVelToLpf, s.filterHpfReso, s.filterLpfReso,
                                    s.envAttack, s.envRelease, s.outputSpread, s.outputPan, s.outputLevel, s.channel,
                                    s.key, s.velToLevel, s.synthVoiceMode, s.portamentoTime, s.output};
        std::copy(values, values + 41, w);
    }
    return words;
}

std::vector<float> constantSamples(int32_t frames, float value) {
    return std::vector<float>(static_cast<size_t>(frames), value);
}

// The phase comes from the frame index alone, sin(2 pi f i / rate). For example, 1000 Hz at 48000
// Hz repeats every 48 frames.
std::vector<float> sineSamples(int32_t frames, double frequency, double sampleRate, float amplitude) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
        s[static_cast<size_t>(i)] =
            amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate));
    return s;
}

std::vector<float> rampSamples(int32_t frames) {
    std::vector<float> s(static_cast<size_t>(frames));
    // Values run from 0 up to (frames - 1) / frames and never reach 1; frames of 0 gives an empty
    // vector.
    for (int32_t i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(frames);
    return s;
}

namespace {

// One entry per output bus, each of 2 channels, with bus 0 set to 1 channel when monoMain is
// asked. With 0 buses the layout is empty and monoMain has no effect.
std::vector<vst3::int32> outputLayout(int32_t buses, bool monoMain) {
    std::vector<vst3::int32> layout(static_cast<size_t>(buses), 2);
    if (monoMain && buses > 0) layout[0] = 1;
    return layout;
}

} // namespace

// The input layout {2} is a single stereo bus. Rate and maximum block size are set before
// setActive(true), and the transport starts stopped.
EngineHarness::EngineHarness(double sampleRate, int32_t maxFrames, int32_t outputBuses, bool monoMain)
    : host({2}, outputLayout(outputBuses, monoMain), maxFrames, sampleRate) {
    host.setPlaying(false);
    engine.setSampleRate(sampleRate);
    engine.setMaxBlockSize(maxFrames);
    engine.setActive(true);
}

void EngineHarness::run(int32_t frames) {
    host.beginBlock(frames);
    engine.process(host.data());
    host.endBlock();
}

void EngineHarness::setPlaying(bool playing, double beat) {
    host.setPlaying(playing);
    host.context().project_time_quarters = beat;
}

// The last block takes the remainder. For example, 600 frames with block 256 runs 256, 256 and 88.
void EngineHarness::runFor(int64_t frames, int32_t block) {
    while (frames > 0) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(frames, block));
        run(n);
        frames -= n;
    }
}

// The one-frame run lets the engine take in the loaded sample inside a process call, so the next
// block the test renders already has it.
void EngineHarness::loadSample(int32_t slot, const std::vector<float>& samples, double rate) {
    engine.sampler().loadSlotSample(slot, samples.data(), static_cast<int32_t>(samples.size()), rate);
    run(1);
}

// Read-modify-write: edit starts from the engine's current settings, so fields it does not touch
// go out unchanged in the encoded words.
void EngineHarness::configure(const std::function<void(SamplerSettings&)>& edit) {
    SamplerSettings settings = engine.sampler().settings();
    edit(settings);
    const std::vector<int32_t> words = encodeConfig(settings);
    engine.sampler().applyConfig(words.data(), static_cast<int32_t>(words.size()));
    run(1);
}

void EngineHarness::configureSlot(int32_t slot, const std::function<void(SlotSettings&)>& edit) {
    // The lambda captures edit and slot by reference; this holds only because configure calls it
    // before returning.
    configure([&](SamplerSettings& s) { edit(s.slots[static_cast<size_t>(slot)]); });
}

// Largest absolute value; 0 for no frames.
double peakOf(const float* data, int32_t frames) {
    double peak = 0.0;
    for (int32_t i = 0; i < frames; ++i) peak = std::max(peak, static_cast<double>(std::fabs(data[i])));
    return peak;
}

// Root mean square in double; frames of 0 or less return 0 instead of dividing by zero.
double rmsOf(const float* data, int32_t frames) {
    double sum = 0.0;
    for (int32_t i = 0; i < frames; ++i) sum += static_cast<double>(data[i]) * data[i];
    return frames > 0 ? std::sqrt(sum / frames) : 0.0;
}

} // namespace kep::test
