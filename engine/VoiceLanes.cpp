#include "engine/VoiceLanes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "engine/FilterLanes.h"
#include "engine/LaneVectors.h"

// Vectors pass only between always-inline helpers of this file.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace kep {

namespace {

using lanes::V4d;
using lanes::V4f;
using lanes::V4i;

constexpr int32_t kW = VoiceLanes::kWidth;

// The lane loops are built for the baseline and for AVX2; the one in use follows the filter
// kernels' instruction set, which a CPU check picks (and tests can hold to the baseline).
#define KEP_VOICE_AVX2 __attribute__((target("avx2")))

bool voiceLoopsUseAvx2() { return FilterLanes::instructionSet() != FilterLanes::InstructionSet::kGeneric; }

// What idle lanes read: a silent frame, and no LFO (a pitch factor of 1 at every frame).
const float kSilentFrame[1] = {0.0f};
const std::array<double, VoiceLanes::kChunk> kNoPitchLfo = [] {
    std::array<double, VoiceLanes::kChunk> ones{};
    ones.fill(1.0);
    return ones;
}();

// One frame of a voice the careful way: any branch of the read, the envelope's turns, loop
// boundaries, the end and the glide.
[[gnu::always_inline]] inline void stepVoiceCarefully(SampleVoice& voice, const double* pitch, int32_t n, float* sample,
                                                      float* envelope) {
    *sample = voice.read() * voice.sampleGain;
    const double pitchFactor = pitch != nullptr ? pitch[n] : 1.0;
    *envelope = static_cast<float>(voice.level);
    if (voice.envelopeState == SampleVoice::kAttack) {
        voice.level += voice.attackStep;
        if (voice.level >= 1.0) {
            voice.level = 1.0;
            voice.envelopeState = SampleVoice::kSustain;
        }
    } else if (voice.envelopeState == SampleVoice::kRelease) {
        voice.level -= voice.releaseStep;
        if (voice.level <= 0.0) {
            voice.level = 0.0;
            voice.envelopeState = SampleVoice::kDone;
        }
    }
    voice.advance(pitchFactor * voice.glideMultiplier * voice.bendMultiplier);
    voice.glideStep();
}

bool soundsOn(const SampleVoice& voice) {
    return voice.playState != SampleVoice::kStopped && voice.envelopeState != SampleVoice::kDone;
}

// Whether the voice's window can put it into a loop crossfade.
bool hasCrossfade(const SampleVoice& voice) {
    if (!voice.loopUsable()) return false;
    if (voice.loopMode == 1) return voice.window.crossfadeLength > 0.0;
    return voice.window.alternateFadeLow > 0.0 || voice.window.alternateFadeHigh > 0.0;
}

// Frames (at most limit) over which the envelope moves by its fixed step without reaching its
// end: attack short of 1, release short of 0, with a frame to spare against rounding.
int32_t envelopeFrames(const SampleVoice& voice, int32_t limit) {
    double room = 0.0;
    if (voice.envelopeState == SampleVoice::kSustain) return limit;
    if (voice.envelopeState == SampleVoice::kAttack)
        room = (1.0 - voice.level) / voice.attackStep;
    else if (voice.envelopeState == SampleVoice::kRelease)
        room = voice.level / voice.releaseStep;
    const double frames = std::floor(room) - 1.0;
    if (!(frames >= 1.0)) return 0;
    return frames >= limit ? limit : static_cast<int32_t>(frames);
}

// The lanes that step together, as vectors: each lane reads its sample (and in a crossfade a
// second frame with turning gains), scales it, writes its envelope and moves on.
struct Together {
    V4d position{}, step{}, level{}, levelStep{};
    V4d first{}, second{}, turnCos{}, turnSin{}, sign{}, offset{};
    V4d multiplier{}, bend{}, increment{}, direction{};
    V4f gain{};
    V4i crossfade{}; // lanes in a crossfade: -1
    std::array<const float*, kW> data{};
    std::array<const double*, kW> pitch{};
};

// The gains of a group's lanes, and where each lane mixes to (right null: one channel or none).
struct MixLanes {
    V4f currentLeft{}, currentRight{}, targetLeft{}, targetRight{}, smoothing{};
    V4i rendered{}; // frames each lane sounded in
    V4i onePair{};  // lanes whose pair has one channel: both sides go into it
    std::array<float*, kW> left{};
    std::array<float*, kW> right{};
};

[[gnu::always_inline]] inline void transpose(V4f& a, V4f& b, V4f& c, V4f& d) {
    __m128 r0 = reinterpret_cast<__m128>(a);
    __m128 r1 = reinterpret_cast<__m128>(b);
    __m128 r2 = reinterpret_cast<__m128>(c);
    __m128 r3 = reinterpret_cast<__m128>(d);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    a = reinterpret_cast<V4f>(r0);
    b = reinterpret_cast<V4f>(r1);
    c = reinterpret_cast<V4f>(r2);
    d = reinterpret_cast<V4f>(r3);
}

// Adds a lane's frames i .. i + 3 to an output, all of them or those before rendered.
[[gnu::always_inline]] inline void addFrames(float* out, int32_t i, int32_t rendered, V4f frames) {
    if (out == nullptr) return;
    if (i + kW <= rendered) {
        V4f sum;
        std::memcpy(&sum, out + i, sizeof sum);
        sum += frames;
        std::memcpy(out + i, &sum, sizeof sum);
        return;
    }
    for (int32_t f = 0; f < rendered - i; ++f) out[i + f] += frames[f];
}

// The samples of four lanes at whole positions. The positions go through memory: four scalar
// loads of them cost less than taking them out of a register one by one.
[[gnu::always_inline]] inline V4f gatherAt(const float* d0, const float* d1, const float* d2, const float* d3, V4i at) {
    alignas(16) int32_t index[4];
    std::memcpy(index, &at, sizeof index);
    // Keeps the compiler from turning the loads back into extractions from the register.
    asm("" : "+m"(index));
    return V4f{d0[index[0]], d1[index[1]], d2[index[2]], d3[index[3]]};
}

// The frame loops for the baseline, whose registers hold two doubles: four doubles are two
// registers of their own (the compiler keeps its generic vectors of four doubles in memory there,
// which puts a store and a load into every step of a running position).
namespace voice_lanes_baseline {

using lanes::V2d;

struct V4d {
    V2d low{};
    V2d high{};
    V4d() = default;
    V4d(V2d l, V2d h) : low(l), high(h) {}
    V4d(double a, double b, double c, double d) : low{a, b}, high{c, d} {}
    V4d(const lanes::V4d& v) {
        std::memcpy(&low, &v, sizeof low);
        std::memcpy(&high, reinterpret_cast<const char*>(&v) + sizeof low, sizeof high);
    }
    operator lanes::V4d() const {
        lanes::V4d v;
        std::memcpy(&v, &low, sizeof low);
        std::memcpy(reinterpret_cast<char*>(&v) + sizeof low, &high, sizeof high);
        return v;
    }
};
[[gnu::always_inline]] inline V4d operator+(V4d a, V4d b) { return {a.low + b.low, a.high + b.high}; }
[[gnu::always_inline]] inline V4d operator-(V4d a, V4d b) { return {a.low - b.low, a.high - b.high}; }
[[gnu::always_inline]] inline V4d operator*(V4d a, V4d b) { return {a.low * b.low, a.high * b.high}; }

[[gnu::always_inline]] inline V4d toDouble(V4f v) {
    const __m128 x = reinterpret_cast<__m128>(v);
    return {reinterpret_cast<V2d>(_mm_cvtps_pd(x)), reinterpret_cast<V2d>(_mm_cvtps_pd(_mm_movehl_ps(x, x)))};
}

[[gnu::always_inline]] inline V4f toFloat(V4d v) {
    return reinterpret_cast<V4f>(_mm_movelh_ps(_mm_cvtpd_ps(reinterpret_cast<__m128d>(v.low)),
                                               _mm_cvtpd_ps(reinterpret_cast<__m128d>(v.high))));
}

// The whole parts, truncated toward zero, of positions inside the sample.
[[gnu::always_inline]] inline V4i indices(V4d v) {
    return reinterpret_cast<V4i>(_mm_unpacklo_epi64(_mm_cvttpd_epi32(reinterpret_cast<__m128d>(v.low)),
                                                    _mm_cvttpd_epi32(reinterpret_cast<__m128d>(v.high))));
}

[[gnu::always_inline]] inline V4f gather(const float* d0, const float* d1, const float* d2, const float* d3, V4d v) {
    return gatherAt(d0, d1, d2, d3, indices(v));
}

#define KEP_VOICE_TARGET
#include "engine/VoiceLanesLoops.inc"
#undef KEP_VOICE_TARGET

} // namespace voice_lanes_baseline

namespace voice_lanes_avx2 {

[[gnu::always_inline]] KEP_VOICE_AVX2 inline V4d toDouble(V4f v) {
    return reinterpret_cast<V4d>(_mm256_cvtps_pd(reinterpret_cast<__m128>(v)));
}

[[gnu::always_inline]] KEP_VOICE_AVX2 inline V4f toFloat(V4d v) {
    return reinterpret_cast<V4f>(_mm256_cvtpd_ps(reinterpret_cast<__m256d>(v)));
}

[[gnu::always_inline]] KEP_VOICE_AVX2 inline V4f gather(const float* d0, const float* d1, const float* d2, const float* d3,
                                                        V4d v) {
    return gatherAt(d0, d1, d2, d3, reinterpret_cast<V4i>(_mm256_cvttpd_epi32(reinterpret_cast<__m256d>(v))));
}

#define KEP_VOICE_TARGET KEP_VOICE_AVX2
#include "engine/VoiceLanesLoops.inc"
#undef KEP_VOICE_TARGET

} // namespace voice_lanes_avx2

template <bool kPitch, bool kCrossfade, bool kEnvelope>
void stepLanes(bool avx2, Together& t, float* samples, float* envelope, int32_t from, int32_t to) {
    if (avx2)
        voice_lanes_avx2::stepTogether<kPitch, kCrossfade, kEnvelope>(t, samples, envelope, from, to);
    else
        voice_lanes_baseline::stepTogether<kPitch, kCrossfade, kEnvelope>(t, samples, envelope, from, to);
}

template <bool kPitch, bool kCrossfade>
void stepGroup(bool avx2, bool envelope, Together& t, float* samples, float* levels, int32_t from, int32_t to) {
    if (envelope)
        stepLanes<kPitch, kCrossfade, true>(avx2, t, samples, levels, from, to);
    else
        stepLanes<kPitch, kCrossfade, false>(avx2, t, samples, levels, from, to);
}

template <bool kSettled, bool kWhole, bool kEnvelope, bool kOnePair>
void mixFramesIn(bool avx2, MixLanes& m, const float* samples, const float* envelope, int32_t frames) {
    if (avx2)
        voice_lanes_avx2::mixFrames<kSettled, kWhole, kEnvelope, kOnePair>(m, samples, envelope, frames);
    else
        voice_lanes_baseline::mixFrames<kSettled, kWhole, kEnvelope, kOnePair>(m, samples, envelope, frames);
}

template <bool kEnvelope, bool kOnePair>
void mixLanes(bool avx2, MixLanes& m, const float* samples, const float* envelope, int32_t frames) {
    // Settled: one more step of the smoothing would leave every gain where it is.
    const V4i settled = ((m.currentLeft + (m.targetLeft - m.currentLeft) * m.smoothing) == m.currentLeft) &
                        ((m.currentRight + (m.targetRight - m.currentRight) * m.smoothing) == m.currentRight);
    const bool allSettled = settled[0] != 0 && settled[1] != 0 && settled[2] != 0 && settled[3] != 0;
    // Whole: every lane that mixes anywhere sounded in every frame, and the frames come in fours.
    bool whole = frames % kW == 0;
    for (int32_t l = 0; l < kW; ++l)
        whole = whole && (m.left[static_cast<size_t>(l)] == nullptr || m.rendered[l] == frames);
    if (allSettled && whole)
        mixFramesIn<true, true, kEnvelope, kOnePair>(avx2, m, samples, envelope, frames);
    else if (allSettled)
        mixFramesIn<true, false, kEnvelope, kOnePair>(avx2, m, samples, envelope, frames);
    else
        mixFramesIn<false, false, kEnvelope, kOnePair>(avx2, m, samples, envelope, frames);
}

void mixLanes(bool avx2, bool envelope, MixLanes& m, const float* samples, const float* levels, int32_t frames) {
    const bool onePair = m.onePair[0] != 0 || m.onePair[1] != 0 || m.onePair[2] != 0 || m.onePair[3] != 0;
    if (envelope && onePair)
        mixLanes<true, true>(avx2, m, samples, levels, frames);
    else if (envelope)
        mixLanes<true, false>(avx2, m, samples, levels, frames);
    else if (onePair)
        mixLanes<false, true>(avx2, m, samples, levels, frames);
    else
        mixLanes<false, false>(avx2, m, samples, levels, frames);
}

} // namespace

VoiceLanes::VoiceLanes(int32_t groups)
    : samples_(static_cast<size_t>(std::max(groups, 1)) * kWidth * kChunk, 0.0f),
      envelope_(samples_.size(), 0.0f), envelopeMoves_(static_cast<size_t>(std::max(groups, 1)), 1) {}

int32_t VoiceLanes::renderAlone(const Lane& lane, float* x, float* envelope, int32_t frames) {
    SampleVoice& voice = *lane.voice;
    const double* pitch = lane.pitch;
    int32_t n = 0;
    while (n < frames) {
        if (!soundsOn(voice)) break;
        // Steady stretch: sustained level, no glide and nothing near a boundary.
        if (voice.envelopeState == SampleVoice::kSustain && voice.glideOffset == 0.0) {
            const double stepMax = (pitch != nullptr ? lane.maxPitch : 1.0) * voice.glideMultiplier *
                                   voice.bendMultiplier * voice.increment;
            const int32_t m = voice.plainFrames(stepMax, frames - n);
            if (m > 0) {
                const float* data = voice.data;
                const float gain = voice.sampleGain;
                const auto level = static_cast<float>(voice.level);
                const double multiplier = voice.glideMultiplier;
                const double bend = voice.bendMultiplier;
                const double increment = voice.increment;
                const double direction = voice.direction;
                double position = voice.position;
                for (int32_t i = n; i < n + m; ++i) {
                    x[kW * i] = data[static_cast<int32_t>(position)] * gain;
                    envelope[kW * i] = level;
                    const double factor = (pitch != nullptr ? pitch[i] : 1.0) * multiplier * bend;
                    position += factor * increment * direction;
                }
                voice.position = position;
                n += m;
                continue;
            }
        }
        stepVoiceCarefully(voice, pitch, n, x + kW * n, envelope + kW * n);
        ++n;
    }
    return n;
}

void VoiceLanes::renderSources(int32_t group, Lane* lanes, int32_t count, int32_t frames) {
    count = std::clamp(count, 0, kWidth);
    frames = std::clamp(frames, 0, kChunk);
    float* samples = this->samples(group);
    float* envelope = envelope_.data() + offset(group);
    const bool avx2 = voiceLoopsUseAvx2();

    // Lanes that glide, or whose pitch LFO meets a crossfade (gains that cannot turn by a fixed
    // angle), render on their own after the others.
    uint32_t alive = 0;
    uint32_t alone = 0;
    // The envelope moves unless every sounding lane sustains at a level of 1 (only an event, which
    // ends the chunk, releases it).
    bool envelopeMoves = false;
    for (int32_t l = 0; l < count; ++l) {
        const SampleVoice& voice = *lanes[l].voice;
        lanes[l].rendered = 0;
        if (voice.glideOffset != 0.0 || (lanes[l].pitch != nullptr && hasCrossfade(voice)))
            alone |= 1u << l;
        else
            alive |= 1u << l;
        envelopeMoves = envelopeMoves ||
                        (soundsOn(voice) && !(voice.envelopeState == SampleVoice::kSustain && voice.level == 1.0));
    }
    envelopeMoves_[static_cast<size_t>(group)] = envelopeMoves ? 1 : 0;

    Together t;
    for (int32_t l = 0; l < kW; ++l) {
        t.data[static_cast<size_t>(l)] = kSilentFrame;
        t.pitch[static_cast<size_t>(l)] = kNoPitchLfo.data();
        t.sign[l] = 1.0;
    }
    std::array<int32_t, kW> remaining{};
    uint32_t pitched = 0;
    uint32_t crossfading = 0;
    int32_t n = 0;
    while (n < frames && alive != 0) {
        uint32_t careful = 0;
        int32_t m = frames - n;
        for (int32_t l = 0; l < count; ++l) {
            const uint32_t bit = 1u << l;
            if ((alive & bit) == 0) continue;
            int32_t& runLeft = remaining[static_cast<size_t>(l)];
            if (runLeft == 0) {
                SampleVoice& voice = *lanes[l].voice;
                const auto u = static_cast<size_t>(l);
                // The lane idles (reads the silent frame) unless a new stretch starts below.
                t.data[u] = kSilentFrame;
                t.pitch[u] = kNoPitchLfo.data();
                t.position[l] = 0.0;
                t.step[l] = 0.0;
                t.level[l] = 0.0;
                t.levelStep[l] = 0.0;
                t.sign[l] = 1.0;
                t.offset[l] = 0.0;
                t.crossfade[l] = 0;
                t.multiplier[l] = 0.0;
                t.bend[l] = 0.0;
                t.increment[l] = 0.0;
                t.direction[l] = 0.0;
                pitched &= ~bit;
                crossfading &= ~bit;
                if (!soundsOn(voice)) {
                    alive &= ~bit;
                    lanes[l].rendered = n;
                    continue;
                }
                const int32_t limit = envelopeFrames(voice, frames - n);
                const double* pitch = lanes[l].pitch;
                const double factor = 1.0 * voice.glideMultiplier * voice.bendMultiplier;
                int32_t run = 0;
                SampleVoice::CrossfadeRun crossfade;
                if (limit > 0) {
                    const double stepMax = (pitch != nullptr ? lanes[l].maxPitch : 1.0) * voice.glideMultiplier *
                                           voice.bendMultiplier * voice.increment;
                    run = voice.plainFrames(stepMax, limit);
                    if (run == 0 && pitch == nullptr) {
                        run = voice.crossfadeFrames(factor * voice.increment, limit, crossfade);
                        if (run > 0) {
                            crossfading |= bit;
                            t.crossfade[l] = -1;
                            t.sign[l] = crossfade.sign;
                            t.offset[l] = crossfade.offset;
                            t.first[l] = crossfade.first;
                            t.second[l] = crossfade.second;
                            t.turnCos[l] = crossfade.turnCos;
                            t.turnSin[l] = crossfade.turnSin;
                        }
                    }
                }
                if (run == 0) {
                    careful |= bit;
                    continue;
                }
                runLeft = run;
                t.data[u] = voice.data;
                t.position[l] = voice.position;
                t.level[l] = voice.level;
                t.levelStep[l] = voice.envelopeState == SampleVoice::kAttack    ? voice.attackStep
                                 : voice.envelopeState == SampleVoice::kRelease ? -voice.releaseStep
                                                                                 : 0.0;
                t.gain[l] = voice.sampleGain;
                if (pitch != nullptr) {
                    pitched |= bit;
                    t.pitch[u] = pitch;
                    t.multiplier[l] = voice.glideMultiplier;
                    t.bend[l] = voice.bendMultiplier;
                    t.increment[l] = voice.increment;
                    t.direction[l] = voice.direction;
                } else {
                    t.step[l] = factor * voice.increment * voice.direction;
                }
            }
            m = std::min(m, runLeft);
        }
        if (careful != 0) m = 1;

        const uint32_t stepping = alive & ~careful;
        if (stepping != 0) {
            if (pitched != 0) {
                // Lanes without a pitch LFO read factors of 1 and so step exactly by their fixed step.
                for (int32_t l = 0; l < count; ++l) {
                    if ((stepping & ~pitched & (1u << l)) == 0) continue;
                    const SampleVoice& voice = *lanes[l].voice;
                    t.multiplier[l] = voice.glideMultiplier;
                    t.bend[l] = voice.bendMultiplier;
                    t.increment[l] = voice.increment;
                    t.direction[l] = voice.direction;
                }
                if (crossfading != 0)
                    stepGroup<true, true>(avx2, envelopeMoves, t, samples, envelope, n, n + m);
                else
                    stepGroup<true, false>(avx2, envelopeMoves, t, samples, envelope, n, n + m);
            } else if (crossfading != 0) {
                stepGroup<false, true>(avx2, envelopeMoves, t, samples, envelope, n, n + m);
            } else {
                stepGroup<false, false>(avx2, envelopeMoves, t, samples, envelope, n, n + m);
            }
            for (int32_t l = 0; l < count; ++l) {
                if ((stepping & (1u << l)) == 0) continue;
                SampleVoice& voice = *lanes[l].voice;
                voice.position = t.position[l];
                voice.level = t.level[l];
                remaining[static_cast<size_t>(l)] -= m;
            }
        }
        for (int32_t l = 0; l < count; ++l)
            if ((careful & (1u << l)) != 0)
                stepVoiceCarefully(*lanes[l].voice, lanes[l].pitch, n, samples + kW * n + l, envelope + kW * n + l);
        n += m;
    }
    for (int32_t l = 0; l < count; ++l)
        if ((alive & (1u << l)) != 0) lanes[l].rendered = n;

    for (int32_t l = 0; l < count; ++l)
        if ((alone & (1u << l)) != 0) lanes[l].rendered = renderAlone(lanes[l], samples + l, envelope + l, frames);

    for (int32_t l = 0; l < count; ++l) {
        SampleVoice& voice = *lanes[l].voice;
        voice.active = soundsOn(voice);
    }
}

void VoiceLanes::mix(int32_t group, const Lane* lanes, int32_t count) {
    count = std::clamp(count, 0, kWidth);
    MixLanes m;
    int32_t longest = 0;
    for (int32_t l = 0; l < count; ++l) {
        const SampleVoice& voice = *lanes[l].voice;
        m.currentLeft[l] = voice.currentLeft;
        m.currentRight[l] = voice.currentRight;
        m.targetLeft[l] = voice.targetLeft;
        m.targetRight[l] = voice.targetRight;
        m.smoothing[l] = voice.smoothing;
        m.rendered[l] = lanes[l].rendered;
        m.onePair[l] = lanes[l].left == lanes[l].right ? -1 : 0;
        m.left[static_cast<size_t>(l)] = lanes[l].left;
        m.right[static_cast<size_t>(l)] = lanes[l].left == lanes[l].right ? nullptr : lanes[l].right;
        longest = std::max(longest, lanes[l].rendered);
    }
    mixLanes(voiceLoopsUseAvx2(), envelopeMoves_[static_cast<size_t>(group)] != 0, m, samples(group),
             envelope_.data() + offset(group), longest);
    for (int32_t l = 0; l < count; ++l) {
        SampleVoice& voice = *lanes[l].voice;
        voice.currentLeft = m.currentLeft[l];
        voice.currentRight = m.currentRight[l];
    }
}

} // namespace kep

#undef KEP_VOICE_AVX2
