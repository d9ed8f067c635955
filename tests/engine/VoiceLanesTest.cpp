// The engine renders voices four at a time and in stages over whole chunks (sources, filters,
// gains). Here every voice is checked against its chain run frame by frame the plain way: before
// a block the slot's voices are copied, each copy runs read, LFO, filter, envelope, gains and
// advance frame by frame, and the copies' sum must match what the engine wrote to the slot's
// output. Exactly, except where a loop crossfade's gains turn by a fixed angle instead of being
// computed at every frame: there within a float step of the signal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/FilterLanes.h"
#include "tests/engine/EngineHarness.h"

namespace kep::test {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// 2^(amount / 12) by the engine's series, for LFO amounts of -1..1.
double referencePitchFactor(double amount) {
    const double y = amount * (std::numbers::ln2 / 12.0);
    return 1.0 + y * (1.0 + y * (0.5 + y * (1.0 / 6.0 + y * (1.0 / 24.0 + y * (1.0 / 120.0)))));
}

// sin(2 pi phase) for a phase that moves by a fixed increment per frame, turned from the block's
// first frame on as the engine does.
struct ReferenceSine {
    ReferenceSine(double phase, double increment)
        : s(std::sin(kTwoPi * phase)), c(std::cos(kTwoPi * phase)), rs(std::sin(kTwoPi * increment)),
          rc(std::cos(kTwoPi * increment)) {}
    double next() {
        const double value = s;
        const double ns = s * rc + c * rs;
        c = c * rc - s * rs;
        s = ns;
        return value;
    }
    double s, c, rs, rc;
};

struct Stereo {
    std::vector<float> left, right;
};

// One block of one slot from copies of its voices as the engine holds them before the block.
Stereo referenceBlock(const Sampler& sampler, int32_t slot, int32_t frames, bool onePair, double fs) {
    Stereo out{std::vector<float>(static_cast<size_t>(frames), 0.0f),
               std::vector<float>(static_cast<size_t>(frames), 0.0f)};
    const SlotSettings& ms = sampler.settings().slots[static_cast<size_t>(slot)];
    bool anyActive = false;
    for (int32_t v = 0; v < 6; ++v) anyActive = anyActive || sampler.voice(slot, v).active;
    for (int32_t index = 0; index < 6; ++index) {
        SampleVoice v = sampler.voice(slot, index);
        if (!v.active) continue;
        std::vector<double> pitch(static_cast<size_t>(frames), 1.0);
        std::vector<double> lowpass(static_cast<size_t>(frames), 0.0);
        if (ms.lfoPhaseMode == 1) {
            if (anyActive && ms.lfoTarget != 2 && ms.lfoDepth != 0) {
                const double increment = std::pow(500.0, std::clamp(ms.lfoRate, 0, 100) / 100.0) * 0.05 / fs;
                ReferenceSine sine(sampler.freeLfoPhase(slot), increment);
                for (size_t i = 0; i < pitch.size(); ++i) {
                    const double amount = sine.next() * (ms.lfoDepth / 100.0);
                    (ms.lfoTarget == 0 ? pitch[i] : lowpass[i]) =
                        ms.lfoTarget == 0 ? referencePitchFactor(amount) : amount;
                }
            }
        } else if (v.lfoDepth != 0.0 && v.lfoTarget != 2) {
            ReferenceSine sine(v.lfoPhase, v.lfoIncrement);
            double t = v.lfoFrames;
            for (size_t i = 0; i < pitch.size(); ++i, t += 1.0) {
                const double fade = (v.lfoDelayFrames > 0.0 && t < v.lfoDelayFrames) ? t / v.lfoDelayFrames : 1.0;
                const double amount = sine.next() * v.lfoDepth * fade;
                if (v.lfoTarget == 0)
                    pitch[i] = referencePitchFactor(amount);
                else
                    lowpass[i] = amount;
            }
        }
        for (int32_t i = 0; i < frames; ++i) {
            if (v.playState == SampleVoice::kStopped || v.envelopeState == SampleVoice::kDone) break;
            const float x = v.read() * v.sampleGain;
            v.filter.setLfoModulation(std::clamp(lowpass[static_cast<size_t>(i)] * 100.0, -100.0, 100.0));
            const float y = v.filter.process(x);
            const auto e = static_cast<float>(v.level);
            if (v.envelopeState == SampleVoice::kAttack) {
                v.level += v.attackStep;
                if (v.level >= 1.0) {
                    v.level = 1.0;
                    v.envelopeState = SampleVoice::kSustain;
                }
            } else if (v.envelopeState == SampleVoice::kRelease) {
                v.level -= v.releaseStep;
                if (v.level <= 0.0) {
                    v.level = 0.0;
                    v.envelopeState = SampleVoice::kDone;
                }
            }
            v.currentLeft += (v.targetLeft - v.currentLeft) * v.smoothing;
            v.currentRight += (v.targetRight - v.currentRight) * v.smoothing;
            const auto u = static_cast<size_t>(i);
            if (onePair) {
                out.left[u] += v.currentLeft * y * e + v.currentRight * y * e;
            } else {
                out.left[u] += v.currentLeft * y * e;
                out.right[u] += v.currentRight * y * e;
            }
            v.advance(pitch[u] * v.glideMultiplier * v.bendMultiplier);
            v.glideStep();
        }
    }
    return out;
}

// A sample with some of everything: two partials and noise.
std::vector<float> busySample(int32_t frames, double frequency, uint32_t seed) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 9) / static_cast<double>(1u << 23) - 1.0;
        s[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(kTwoPi * frequency * i / 48000.0) +
                                                       0.2 * std::sin(kTwoPi * 3.7 * frequency * i / 48000.0) +
                                                       0.1 * noise);
    }
    return s;
}

struct Note {
    int32_t block, slot, note;
    float velocity; // 0: note-off
};

struct Scene {
    const char* name;
    std::function<void(SamplerSettings&)> settings;
    std::vector<Note> notes;
    bool oneChannelMain = false;
    uint32_t tolerantSlots = 0; // slots whose crossfades turn their gains: within a float step
};

// Renders the scene block by block and compares every slot's output with the reference wherever
// the block held no event (the copies cannot follow notes that start or end at its first frame).
void renderAgainstReferenceOnce(const Scene& scene) {
    constexpr int32_t kBlockFrames = 100; // not a multiple of 16: the cutoff updates wander
    constexpr int32_t kBlocks = 700;
    constexpr double kRate = 48000.0;
    EngineHarness h(kRate, 512, 6, scene.oneChannelMain);
    for (int32_t slot = 0; slot < 6; ++slot)
        h.loadSample(slot, busySample(4000 + 1500 * slot, 110.0 * (slot + 2), 77u + static_cast<uint32_t>(slot)),
                     slot % 2 == 0 ? 48000.0 : 44100.0);
    h.configure([&](SamplerSettings& s) {
        for (int32_t i = 0; i < 6; ++i) s.slots[static_cast<size_t>(i)].output = i;
        scene.settings(s);
    });
    int32_t comparedBlocks = 0;
    double worstSteps = 0.0;
    for (int32_t block = 0; block < kBlocks; ++block) {
        bool events = false;
        for (const Note& n : scene.notes) {
            if (n.block != block) continue;
            events = true;
            if (n.velocity > 0.0f)
                h.noteOn(n.slot, n.note, n.velocity);
            else
                h.noteOff(n.slot, n.note);
        }
        std::vector<Stereo> expected;
        if (!events)
            for (int32_t slot = 0; slot < 6; ++slot)
                expected.push_back(referenceBlock(h.sampler(), slot, kBlockFrames,
                                                  slot == 0 && scene.oneChannelMain, kRate));
        h.run(kBlockFrames);
        if (events) continue;
        ++comparedBlocks;
        for (int32_t slot = 0; slot < 6; ++slot) {
            const Stereo& want = expected[static_cast<size_t>(slot)];
            const bool onePair = slot == 0 && scene.oneChannelMain;
            for (int32_t side = 0; side < (onePair ? 1 : 2); ++side) {
                const float* got = h.out(slot, side);
                const std::vector<float>& ref = side == 0 ? want.left : want.right;
                if ((scene.tolerantSlots & (1u << slot)) == 0) {
                    for (int32_t i = 0; i < kBlockFrames; ++i)
                        ASSERT_EQ(got[i], ref[static_cast<size_t>(i)])
                            << "slot " << slot << " side " << side << " block " << block << " frame " << i;
                    continue;
                }
                // One float step at the block's loudest frame.
                double peak = 1e-30;
                for (float r : ref) peak = std::max(peak, static_cast<double>(std::fabs(r)));
                const auto loud = static_cast<float>(peak);
                const double step = std::nextafter(loud, 2.0f * loud + 1.0f) - loud;
                for (int32_t i = 0; i < kBlockFrames; ++i) {
                    const double miss = std::fabs(static_cast<double>(got[i]) - ref[static_cast<size_t>(i)]);
                    worstSteps = std::max(worstSteps, miss / step);
                    ASSERT_LE(miss, step) << "slot " << slot << " side " << side << " block " << block << " frame "
                                          << i;
                }
            }
        }
    }
    EXPECT_GT(comparedBlocks, kBlocks * 9 / 10);
    ::testing::Test::RecordProperty("worst_float_steps", std::to_string(worstSteps));
}

// The same in every width of filter batches the machine has (4, 8 and 16 lanes), and with the
// baseline voice loops.
void renderAgainstReference(const Scene& scene) {
    SCOPED_TRACE(scene.name);
    using Set = FilterLanes::InstructionSet;
    for (Set set : {Set::kGeneric, Set::kAvx2, Set::kAvx512}) {
        if (!FilterLanes::supports(set)) continue;
        SCOPED_TRACE(static_cast<int>(set));
        FilterLanes::limitInstructionSet(set);
        renderAgainstReferenceOnce(scene);
    }
    FilterLanes::limitInstructionSet(Set::kAvx512);
}

Scene crossfadingLoops() {
    Scene scene;
    scene.name = "crossfading loops";
    scene.settings = [](SamplerSettings& s) {
        // 0: forward loop, crossfade before the loop's end, filters, four voices with spread.
        SlotSettings& a = s.slots[0];
        a.loopMode = 1, a.sampleLoopPm = 300, a.loopCrossfadePerc = 40;
        a.filterHpf = 20, a.filterLpf = 55, a.filterLpfReso = 40, a.outputSpread = 30;
        // 1: forward loop with the crossfade after the loop's start, no filters.
        SlotSettings& b = s.slots[1];
        b.loopMode = 1, b.sampleEndPm = 700, b.sampleLoopPm = 40, b.loopCrossfadePerc = 100;
        // 2: backwards with a forward loop, low-pass, attack and release.
        SlotSettings& c = s.slots[2];
        c.loopMode = 1, c.sampleStartPm = 900, c.sampleEndPm = 100, c.sampleLoopPm = 600, c.loopCrossfadePerc = 60;
        c.filterLpf = 70, c.envAttack = 20, c.envRelease = 25;
        // 3: ping-pong loop with fades at both turns, filters, pan.
        SlotSettings& d = s.slots[3];
        d.loopMode = 2, d.sampleStartPm = 100, d.sampleEndPm = 800, d.sampleLoopPm = 300, d.loopCrossfadePerc = 50;
        d.filterHpf = 35, d.filterHpfReso = 60, d.filterLpf = 80, d.outputPan = 70;
        // 4: mono with portamento: the voice glides between legato notes.
        SlotSettings& e = s.slots[4];
        e.loopMode = 1, e.sampleLoopPm = 200, e.loopCrossfadePerc = 30, e.synthVoiceMode = 1, e.portamentoTime = 40;
        // 5: a pitch LFO of its own per voice over a crossfading loop.
        SlotSettings& f = s.slots[5];
        f.loopMode = 1, f.sampleLoopPm = 250, f.loopCrossfadePerc = 50, f.lfoPhaseMode = 0, f.lfoTarget = 0;
        f.lfoDepth = 70, f.lfoRate = 60, f.lfoDelay = 20, f.envRelease = 30;
    };
    for (int32_t slot = 0; slot < 6; ++slot)
        for (int32_t v = 0; v < (slot == 4 ? 1 : 3); ++v)
            scene.notes.push_back({0, slot, 55 + 5 * v + slot, 0.5f + 0.15f * static_cast<float>(v)});
    scene.notes.push_back({150, 0, 72, 0.9f});
    scene.notes.push_back({150, 3, 64, 0.7f});
    scene.notes.push_back({200, 4, 67, 1.0f}); // legato: glides from 59 to 67
    scene.notes.push_back({260, 2, 57, 0.0f}); // releases
    scene.notes.push_back({260, 5, 60, 0.0f});
    scene.notes.push_back({400, 4, 52, 0.8f});
    scene.tolerantSlots = 0x3F;
    return scene;
}

TEST(VoiceLanesTest, LoopsWithCrossfadesMatchTheFrameByFrameChain) { renderAgainstReference(crossfadingLoops()); }

Scene lfosEnvelopesAndModes() {
    Scene scene;
    scene.name = "LFOs, envelopes, mono and poly";
    scene.oneChannelMain = true;
    scene.settings = [](SamplerSettings& s) {
        // 0: a trig LFO on the low-pass with a delay, attack and release, into a one-channel main output.
        SlotSettings& a = s.slots[0];
        a.loopMode = 1, a.sampleLoopPm = 400, a.lfoPhaseMode = 0, a.lfoTarget = 1, a.lfoDepth = 80, a.lfoRate = 50;
        a.lfoDelay = 30, a.filterLpf = 40, a.filterLpfReso = 50, a.envAttack = 15, a.envRelease = 30;
        // 1: the slot's free LFO on the low-pass, six voices and steals.
        SlotSettings& b = s.slots[1];
        b.loopMode = 1, b.sampleLoopPm = 100, b.lfoTarget = 1, b.lfoDepth = 60, b.lfoRate = 70, b.filterLpf = 60;
        b.filterHpf = 10;
        // 2: the slot's free LFO on the pitch over a ping-pong loop without fades.
        SlotSettings& c = s.slots[2];
        c.loopMode = 2, c.sampleLoopPm = 500, c.lfoTarget = 0, c.lfoDepth = 50, c.lfoRate = 40;
        // 3: trig LFOs on the pitch, no loop: voices end inside blocks.
        SlotSettings& d = s.slots[3];
        d.lfoPhaseMode = 0, d.lfoTarget = 0, d.lfoDepth = 90, d.lfoRate = 80, d.envRelease = 10;
        // 4: drive, high-pass and velocity on the low-pass.
        SlotSettings& e = s.slots[4];
        e.loopMode = 1, e.sampleLoopPm = 50, e.filterGain = 60, e.filterHpf = 40, e.filterLpf = 30;
        e.filterVelToLpf = 50, e.velToLevel = 60;
        // 5: mono without glide, an LFO on the loop point, random starts.
        SlotSettings& f = s.slots[5];
        f.loopMode = 1, f.sampleLoopPm = 300, f.synthVoiceMode = 1, f.lfoPhaseMode = 0, f.lfoTarget = 2;
        f.lfoDepth = 40, f.randomStartPerc = 60;
    };
    for (int32_t slot = 0; slot < 6; ++slot)
        for (int32_t v = 0; v < 4; ++v)
            scene.notes.push_back({3 * v, slot, 50 + 7 * v + slot, 0.3f + 0.2f * static_cast<float>(v)});
    for (int32_t v = 0; v < 4; ++v) scene.notes.push_back({20, 1, 80 + v, 0.6f}); // steals in slot 1
    scene.notes.push_back({100, 0, 50, 0.0f});
    scene.notes.push_back({100, 0, 57, 0.0f});
    scene.notes.push_back({180, 3, 60, 0.8f});
    scene.notes.push_back({300, 5, 70, 0.5f});
    scene.notes.push_back({350, 4, 61, 0.0f});
    return scene;
}

TEST(VoiceLanesTest, LfosEnvelopesAndModesMatchTheFrameByFrameChainExactly) {
    renderAgainstReference(lfosEnvelopesAndModes());
}

// Every output of a scene's blocks, events included, one block after the other.
std::vector<float> renderScene(const Scene& scene) {
    constexpr int32_t kBlockFrames = 100;
    constexpr int32_t kBlocks = 500;
    EngineHarness h(48000.0, 512, 6, scene.oneChannelMain);
    for (int32_t slot = 0; slot < 6; ++slot)
        h.loadSample(slot, busySample(4000 + 1500 * slot, 110.0 * (slot + 2), 77u + static_cast<uint32_t>(slot)),
                     slot % 2 == 0 ? 48000.0 : 44100.0);
    h.configure([&](SamplerSettings& s) {
        for (int32_t i = 0; i < 6; ++i) s.slots[static_cast<size_t>(i)].output = i;
        scene.settings(s);
    });
    std::vector<float> all;
    for (int32_t block = 0; block < kBlocks; ++block) {
        for (const Note& n : scene.notes) {
            if (n.block != block) continue;
            if (n.velocity > 0.0f)
                h.noteOn(n.slot, n.note, n.velocity);
            else
                h.noteOff(n.slot, n.note);
        }
        h.run(kBlockFrames);
        for (int32_t slot = 0; slot < 6; ++slot)
            for (int32_t side = 0; side < (slot == 0 && scene.oneChannelMain ? 1 : 2); ++side)
                all.insert(all.end(), h.out(slot, side), h.out(slot, side) + kBlockFrames);
    }
    return all;
}

// The baseline build of the filter kernels and voice loops, which machines without AVX2 run,
// sounds exactly as the AVX2 and AVX-512 builds do.
TEST(VoiceLanesTest, EveryInstructionSetRendersTheSameSamples) {
    using Set = FilterLanes::InstructionSet;
    for (const Scene& scene : {crossfadingLoops(), lfosEnvelopesAndModes()}) {
        SCOPED_TRACE(scene.name);
        FilterLanes::limitInstructionSet(Set::kGeneric);
        const std::vector<float> baseline = renderScene(scene);
        for (Set set : {Set::kAvx2, Set::kAvx512}) {
            if (!FilterLanes::supports(set)) continue;
            SCOPED_TRACE(static_cast<int>(set));
            FilterLanes::limitInstructionSet(set);
            const std::vector<float> vector = renderScene(scene);
            ASSERT_EQ(vector.size(), baseline.size());
            for (size_t i = 0; i < baseline.size(); ++i) ASSERT_EQ(vector[i], baseline[i]) << "at " << i;
        }
        FilterLanes::limitInstructionSet(Set::kAvx512);
    }
}

} // namespace
} // namespace kep::test
