// kep-factory-content <Resources folder>: synthesises the factory samples (Factory/...) and the
// factory presets that play them (Presets/...) into a bundle's Resources folder. Every sample is
// in the house format: mono 16-bit PCM WAV at 32000 Hz with 12-bit values. The output is the same
// on every run (the noise comes from a fixed-seed generator).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/AtomicFile.h"
#include "Shared/SampleFileIO.h"
#include "Shared/SamplePreset.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/WavCodec.h"

namespace kep {
namespace {

namespace fs = std::filesystem;

// Every sample is rendered at this rate and houseWav writes it into the WAV header, so a length in
// seconds becomes seconds × 32000 frames.
constexpr double kRate = 32000.0;
constexpr double kTwoPi = 6.283185307179586;

// xorshift32: white noise in -1..1 that is the same on every build.
class Noise {
public:
    // Xorshift keeps a nonzero state nonzero, so the state stays in 1..2^32-1. Dividing by 2^31
    // and subtracting 1 maps it into (-1, 1). Every Noise starts from the same seed, so snare,
    // hats and clap each draw the same sequence.
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state_ = 0x2545F491u;
};

// One-pole filters, enough to colour noise.
struct OnePole {
    float state = 0;
    // The coefficient is a = 1 − e^(−2π·cutoff/rate). At 1500 Hz that is 1 − e^(−0.2945) ≈ 0.255,
    // so the state moves about a quarter of the way to the input on each sample. The input minus
    // this output gives a high-pass, as snare and hat use it.
    float lowPass(float x, double cutoff) {
        const auto a = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoff / kRate));
        state += a * (x - state);
        return state;
    }
};

using Signal = std::vector<float>;

// The frame count is truncated: 0.5 s gives 16000 frames. The voice is called once per frame in
// order, which the stateful lambdas (phase, filters, noise) rely on. In the fade, the last frame
// is multiplied by 0 and the 64th from the end by 63/64. min keeps signals shorter than 64 frames
// in range.
Signal render(double seconds, const std::function<float(double t)>& voice) {
    Signal out(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i) out[i] = voice(static_cast<double>(i) / kRate);
    // A 2 ms fade at the end so that no sample stops with a click.
    const size_t fade = std::min<size_t>(64, out.size());
    for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return out;
}

// Scaled so that the loudest sample sits at the given peak.
Signal normalised(Signal signal, float peak = 0.89f) {
    // An all-zero signal is returned unchanged, since it has no peak to scale to.
    float loudest = 0;
    for (float x : signal) loudest = std::max(loudest, std::abs(x));
    if (loudest > 0) {
        for (float& x : signal) x *= peak / loudest;
    }
    return signal;
}

Signal kick() {
    double phase = 0;
    return normalised(render(0.5, [&](double t) {
        // Pitch falls from 155 Hz toward 45 Hz; at t = 0.1 it is 45 + 110·e^(−2.8) ≈ 51.7 Hz.
        // Phase is accumulated per frame because the frequency keeps changing.
        const double frequency = 45.0 + 110.0 * std::exp(-t * 28.0);
        phase += kTwoPi * frequency / kRate;
        // A click that falls linearly from 0.4 to 0 over the first 4 ms.
        const double click = t < 0.004 ? (1.0 - t / 0.004) * 0.4 : 0.0;
        return static_cast<float>((std::sin(phase) + click) * std::exp(-t * 7.0));
    }));
}

Signal snare() {
    Noise noise;
    OnePole colour;
    return normalised(render(0.3, [&](double t) {
        const double body = std::sin(kTwoPi * 185.0 * t) * std::exp(-t * 30.0);
        const float hiss = noise.next();
        // Noise minus its 1500 Hz low-pass keeps the hiss above roughly that frequency.
        const double bright = hiss - colour.lowPass(hiss, 1500.0);
        return static_cast<float>(0.6 * body + 0.8 * bright * std::exp(-t * 16.0));
    }));
}

Signal hat(double seconds, double decay) {
    Noise noise;
    OnePole low;
    return normalised(render(seconds, [&](double t) {
        const float hiss = noise.next();
        // Noise is high-passed around 7000 Hz. The decay sets the length: the closed hat (40 over
        // 0.12 s) ends near e^(−4.8) ≈ 0.008, and the open hat (7 over 0.5 s) near e^(−3.5) ≈
        // 0.03.
        return static_cast<float>((hiss - low.lowPass(hiss, 7000.0)) * std::exp(-t * decay));
    }), 0.7f);
}

Signal clap() {
    Noise noise;
    OnePole low, high;
    return normalised(render(0.35, [&](double t) {
        // Three quick bursts and a short tail, as several hands a few milliseconds apart.
        double envelope = 0;
        // Each burst restarts at full level and falls fast (rate 180); the envelope takes the
        // loudest of the bursts that have started.
        for (double start : {0.0, 0.011, 0.023}) {
            if (t >= start) envelope = std::max(envelope, std::exp(-(t - start) * 180.0));
        }
        if (t >= 0.034) envelope = std::max(envelope, 0.7 * std::exp(-(t - 0.034) * 18.0));
        const float hiss = noise.next();
        // The 2600 Hz low-pass minus the 700 Hz low-pass keeps roughly the band between them.
        const float band = low.lowPass(hiss, 2600.0) - high.lowPass(hiss, 700.0);
        return static_cast<float>(band * envelope);
    }));
}

// A sine with a few soft harmonics: the tone a new preset starts with.
Signal tone() {
    return normalised(render(1.5, [](double t) {
        const double f = 261.6256;
        // A 5 ms linear attack, then a slow exponential decay.
        const double attack = std::min(1.0, t / 0.005);
        const double wave = std::sin(kTwoPi * f * t) + 0.25 * std::sin(2 * kTwoPi * f * t) + 0.08 * std::sin(3 * kTwoPi * f * t);
        return static_cast<float>(wave * attack * std::exp(-t * 1.2));
    }));
}

Signal bass() {
    OnePole filter;
    return normalised(render(1.0, [&](double t) {
        const double f = 65.4064;
        // A naive sawtooth in −1..1 that jumps where f·t crosses a half-integer. Its cutoff sweeps
        // from 1580 Hz down toward 180 Hz.
        const double saw = 2.0 * (f * t - std::floor(f * t + 0.5));
        const double cutoff = 180.0 + 1400.0 * std::exp(-t * 9.0);
        return static_cast<float>(filter.lowPass(static_cast<float>(saw), cutoff) * std::exp(-t * 2.5));
    }));
}

Signal bell() {
    return normalised(render(2.0, [](double t) {
        const double f = 523.2511;
        // Phase modulation at a 3.5 frequency ratio. The index falls from 3, so the tone starts
        // bright and thins toward a sine.
        const double index = 3.0 * std::exp(-t * 2.0);
        const double modulator = std::sin(kTwoPi * f * 3.5 * t);
        return static_cast<float>(std::sin(kTwoPi * f * t + index * modulator) * std::exp(-t * 2.2));
    }));
}

Signal pad() {
    OnePole filter;
    return normalised(render(2.0, [&](double t) {
        double sum = 0;
        // Three slightly detuned saws are averaged (sum / 3) to stay in −1..1. The level swells
        // linearly over the first 250 ms.
        for (double detune : {-0.006, 0.0, 0.0071}) {
            const double f = 130.8128 * (1.0 + detune);
            sum += 2.0 * (f * t - std::floor(f * t + 0.5));
        }
        const double swell = std::min(1.0, t / 0.25);
        return static_cast<float>(filter.lowPass(static_cast<float>(sum / 3.0), 1200.0) * swell);
    }));
}

std::vector<uint8_t> houseWav(const Signal& signal) {
    std::vector<int16_t> frames(signal.size());
    std::transform(signal.begin(), signal.end(), frames.begin(), twelveBitInt16);
    return *encodeWAV(frames, static_cast<int64_t>(kRate));
}

struct Sample {
    std::string relativePath;  // inside Factory
    std::string id;            // fixed, so equal samples keep equal ids across builds
    std::vector<uint8_t> wav;

    std::string displayName() const { return fs::path(relativePath).stem().string(); }
    // Counts 16-bit mono frames after the WAV header, so it holds only for WAVs made by houseWav;
    // the kick, for example, gives 16000.
    int64_t frames() const { return static_cast<int64_t>((wav.size() - kWavHeaderSize) / 2); }
};

SampleSlot slotWith(const Sample& sample, int index) {
    // Start and end points are set to span the whole sample. The source fields point into the
    // Factory folder by the sample's relative path.
    SampleSlot slot = makeDefaultSampleSlot(index + 1, 60 + index);
    slot.sampleData = SampleBytes(sample.wav);
    slot.sampleID = sample.id;
    slot.sampleLengthSmpl = sample.frames();
    slot.sampleEndSmpl = sample.frames();
    slot.sourceFolderID = "factory";
    slot.sourceFileName = sample.relativePath;
    slot.displayFileName = sample.displayName();
    return slot;
}

bool write(const fs::path& file, std::span<const uint8_t> bytes) {
    std::error_code ec;
    // An error from create_directories is not reported here; it shows up as a failure of the write
    // that follows.
    fs::create_directories(file.parent_path(), ec);
    if (!platform::writeFileAtomically(file, bytes, ec)) {
        std::fprintf(stderr, "kep-factory-content: cannot write %s: %s\n", file.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool writePreset(const fs::path& file, const SamplePreset& preset) {
    const std::string text = encodeSamplePreset(preset);
    return write(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

int run(const fs::path& resources) {
    std::map<std::string, Sample> samples;
    auto add = [&](const std::string& key, std::string path, int number, const Signal& signal) {
        char id[37];
        // The fixed prefix is 24 characters and %012d pads the number to 12 digits (7 becomes
        // 000000000007), which fills 36 characters plus the terminator in id[37].
        std::snprintf(id, sizeof id, "5EED0000-0000-4000-8000-%012d", number);
        samples[key] = {std::move(path), id, houseWav(signal)};
    };
    add("tone", "TONE.wav", 1, tone());
    add("kick", "Drums/Kick.wav", 2, kick());
    add("snare", "Drums/Snare.wav", 3, snare());
    add("hat", "Drums/Hat.wav", 4, hat(0.12, 40.0));
    add("openHat", "Drums/Open Hat.wav", 5, hat(0.5, 7.0));
    add("clap", "Drums/Clap.wav", 6, clap());
    add("bass", "Tones/Bass C2.wav", 7, bass());
    add("bell", "Tones/Bell C5.wav", 8, bell());
    add("pad", "Tones/Pad C3.wav", 9, pad());

    bool ok = true;
    // write is called before && ok, so every file is attempted even after an earlier failure.
    // Files are written in key order.
    for (const auto& [key, sample] : samples) ok = write(resources / "Factory" / sample.relativePath, sample.wav) && ok;

    SamplePreset kit = makeDefaultSamplePreset();
    kit.presetName = "Kit 1";
    const char* kitSamples[] = {"kick", "snare", "hat", "openHat", "clap", "bass"};
    // Slots 0 to 5 take kick, snare, hat, open hat, clap and bass in that order, each with its
    // default key from slotWith.
    for (int i = 0; i < 6; ++i) kit.slots[i] = slotWith(samples[kitSamples[i]], i);
    kit.slots[2].outputPan = 40;
    kit.slots[3].outputPan = 60;
    kit.slots[5].rootKey = 65;  // the bass plays C2 on its slot's key
    ok = writePreset(resources / "Presets" / "Drums" / "Kit 1.json", kit) && ok;

    // A copy of Kit 1, so the samples, pans and bass root key carry over. The filter and coarse
    // values are set on every slot, empty ones included.
    SamplePreset dusty = kit;
    dusty.presetName = "Kit 2 Dusty";
    for (auto& slot : dusty.slots) {
        slot.filterLpf = 62;
        slot.coarse = -3;
    }
    dusty.slots[0].filterLpfReso = 30;
    dusty.slots[2].randomStartPerc = 20;
    ok = writePreset(resources / "Presets" / "Drums" / "Kit 2 Dusty.json", dusty) && ok;

    SamplePreset keys = makeDefaultSamplePreset();
    keys.presetName = "Keys";
    // Played from a keyboard on each slot's channel: every sample sounds at its own note.
    const struct {
        const char* sample;
        int64_t rootKey;
    } keySamples[] = {{"tone", 60}, {"bell", 72}, {"pad", 48}, {"bass", 36}};
    for (int i = 0; i < 4; ++i) {
        keys.slots[i] = slotWith(samples[keySamples[i].sample], i);
        keys.slots[i].rootKey = keySamples[i].rootKey;
    }
    // Only the pad (slot 2) loops, with a crossfade and a softer envelope. The bass (slot 3) is
    // mono with portamento.
    keys.slots[2].loopMode = SlotLoopMode::forward;
    keys.slots[2].sampleLoopPm = 300;
    keys.slots[2].loopCrossfadePerc = 40;
    keys.slots[2].envAttack = 30;
    keys.slots[2].envRelease = 50;
    keys.slots[3].synthVoiceMode = SynthVoiceMode::mono;
    keys.slots[3].portamentoTime = 25;
    ok = writePreset(resources / "Presets" / "Keys" / "Keys.json", keys) && ok;
    // Returns 1 if any single file failed, though all the others were still written.
    return ok ? 0 : 1;
}

} // namespace
} // namespace kep

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kep-factory-content <Resources folder>\n");
        return 2;
    }
    return kep::run(argv[1]);
}
