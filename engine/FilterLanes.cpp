#include "engine/FilterLanes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "engine/LaneVectors.h"

// Vectors pass only between always-inline helpers of this file.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace kep {

namespace {

// What lanes without an LFO on the low-pass read: an amount of 0 at every frame.
const std::array<double, FilterLanes::kMaxFrames> kNoLowpassLfo{};

const bool kHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
const bool kHasAvx512 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512vl") != 0;
}();
std::atomic<int> instructionSetLimit{static_cast<int>(FilterLanes::InstructionSet::kAvx512)};

} // namespace

// The kernels reach into the voice filters' state. Each takes its width of lanes: filters and
// lowpassLfo hold one entry per lane, groups one pointer per four lanes.
struct FilterLaneAccess {
    static void kernelGeneric4(VoiceFilter* const* filters, float* const* groups, const double* const* lowpassLfo,
                               int32_t frames);
    static void kernelAvx2x4(VoiceFilter* const* filters, float* const* groups, const double* const* lowpassLfo,
                             int32_t frames);
    static void kernelAvx2x8(VoiceFilter* const* filters, float* const* groups, const double* const* lowpassLfo,
                             int32_t frames);
    static void kernelAvx512x8(VoiceFilter* const* filters, float* const* groups, const double* const* lowpassLfo,
                               int32_t frames);
    static void kernelAvx512x16(VoiceFilter* const* filters, float* const* groups, const double* const* lowpassLfo,
                                int32_t frames);
    static void kernelAvx512x24(VoiceFilter* const* filters, float* const* groups, const double* const* lowpassLfo,
                                int32_t frames);
};

// The helpers of the kernels, once per instruction set and width (a helper must share its
// caller's instruction set): the machine's vector types, one biquad section in every lane, masks,
// and the frames of a part's lanes, which sit in groups of four interleaved lanes.
#define KEP_LANE_HELPERS(TARGET, WIDTH, PARTS, VD, VF, VL, VI)                                                     \
    constexpr int32_t kWidth = WIDTH;                                                                             \
    constexpr int32_t kParts = PARTS;                                                                             \
    typedef VD Vd;                                                                                                \
    typedef VF Vf;                                                                                                \
    typedef VL Vl;                                                                                                \
    typedef VI Vi;                                                                                                \
    /* Every section of these filters has b2 = b0: the lanes keep no b2.                                  */       \
    struct Coefficients {                                                                                         \
        Vd b0, b1, a1, a2;                                                                                        \
    };                                                                                                            \
    /* y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y, lane by lane, where b2 x is the product    */       \
    /* b0 x already made.                                                                                 */       \
    [[gnu::always_inline]] TARGET inline Vd runSection(const Coefficients& c, Vd x, Vd& s1, Vd& s2) {             \
        const Vd b0x = c.b0 * x;                                                                                  \
        const Vd y = b0x + s1;                                                                                    \
        s1 = c.b1 * x - c.a1 * y + s2;                                                                            \
        s2 = b0x - c.a2 * y;                                                                                      \
        return y;                                                                                                 \
    }                                                                                                             \
    [[gnu::always_inline]] TARGET inline Vl wide(Vi mask) { return __builtin_convertvector(mask, Vl); }

// A part of four lanes is one group's frame.
#define KEP_GROUP_FRAMES(TARGET)                                                                                   \
    [[gnu::always_inline]] TARGET inline Vf load(float* const* groups, int32_t part, int32_t i) {                 \
        Vf v;                                                                                                     \
        std::memcpy(&v, groups[part] + 4 * i, sizeof v);                                                          \
        return v;                                                                                                 \
    }                                                                                                             \
    [[gnu::always_inline]] TARGET inline void store(float* const* groups, int32_t part, int32_t i, Vf v) {        \
        std::memcpy(groups[part] + 4 * i, &v, sizeof v);                                                          \
    }

// The baseline takes parts of two lanes, the width of its registers: every vector is one
// register, and a conversion between two floats and two doubles is one instruction.
namespace filter_lanes_generic4 {

KEP_LANE_HELPERS(, 2, 2, lanes::V2d, lanes::V2f, lanes::V2l, lanes::V2i)
// Cutoff updates lane by lane: faster here than as vectors.
constexpr bool kScalarCutoffs = true;

// A part is half a group's frame.
[[gnu::always_inline]] inline Vf load(float* const* groups, int32_t part, int32_t i) {
    Vf v;
    std::memcpy(&v, groups[part / 2] + 4 * i + 2 * (part % 2), sizeof v);
    return v;
}
[[gnu::always_inline]] inline void store(float* const* groups, int32_t part, int32_t i, Vf v) {
    std::memcpy(groups[part / 2] + 4 * i + 2 * (part % 2), &v, sizeof v);
}

[[gnu::always_inline]] inline Vd toDouble(Vf v) { return __builtin_convertvector(v, Vd); }
[[gnu::always_inline]] inline Vf toFloat(Vd v) { return __builtin_convertvector(v, Vf); }

[[gnu::always_inline]] inline uint32_t laneBits(Vi mask) { return (mask[0] != 0 ? 1u : 0u) | (mask[1] != 0 ? 2u : 0u); }
[[gnu::always_inline]] inline bool any(Vi mask) { return laneBits(mask) != 0; }

// The baseline's steady passes (no mix moves) over its one group: they read, mix and write a
// frame of the four lanes as one register of floats and run the sections on two of doubles.
using lanes::V4f;
using lanes::V4i;

[[gnu::always_inline]] inline Vd lowHalf(V4f x) { return reinterpret_cast<Vd>(_mm_cvtps_pd(reinterpret_cast<__m128>(x))); }
[[gnu::always_inline]] inline Vd highHalf(V4f x) {
    const __m128 v = reinterpret_cast<__m128>(x);
    return reinterpret_cast<Vd>(_mm_cvtps_pd(_mm_movehl_ps(v, v)));
}
// A section's output rounded to float, as the next section takes it.
[[gnu::always_inline]] inline Vd throughFloat(Vd v) {
    return reinterpret_cast<Vd>(_mm_cvtps_pd(_mm_cvtpd_ps(reinterpret_cast<__m128d>(v))));
}
[[gnu::always_inline]] inline V4f join(Vd low, Vd high) {
    return reinterpret_cast<V4f>(
        _mm_movelh_ps(_mm_cvtpd_ps(reinterpret_cast<__m128d>(low)), _mm_cvtpd_ps(reinterpret_cast<__m128d>(high))));
}
[[gnu::always_inline]] inline V4i joinMasks(Vi low, Vi high) { return V4i{low[0], low[1], high[0], high[1]}; }
[[gnu::always_inline]] inline V4f loadFrame(const float* group, int32_t i) {
    V4f v;
    std::memcpy(&v, group + 4 * i, sizeof v);
    return v;
}
[[gnu::always_inline]] inline void storeFrame(float* group, int32_t i, V4f v) { std::memcpy(group + 4 * i, &v, sizeof v); }

// Both high-pass sections of both halves over frames, mixed in where the lane's high-pass is on.
// Two sections in flight: at step t the first takes frame t and the second frame t - 1.
template <bool kAllOn>
void steadyHighpassRun(const Coefficients (&c)[2][2], Vd (&s)[2][4], V4i on, float* group, int32_t frames) {
    Vd a1 = s[0][0], a2 = s[0][1], b1 = s[0][2], b2 = s[0][3];
    Vd e1 = s[1][0], e2 = s[1][1], f1 = s[1][2], f2 = s[1][3];
    auto finish = [&](int32_t i, Vd low, Vd high) {
        const V4f out = loadFrame(group, i);
        const V4f y = join(runSection(c[0][1], low, b1, b2), runSection(c[1][1], high, f1, f2));
        storeFrame(group, i, kAllOn ? out + (y - out) : (on ? out + (y - out) : out));
    };
    V4f x = loadFrame(group, 0);
    Vd low = throughFloat(runSection(c[0][0], lowHalf(x), a1, a2));
    Vd high = throughFloat(runSection(c[1][0], highHalf(x), e1, e2));
    for (int32_t t = 1; t < frames; ++t) {
        finish(t - 1, low, high);
        x = loadFrame(group, t);
        low = throughFloat(runSection(c[0][0], lowHalf(x), a1, a2));
        high = throughFloat(runSection(c[1][0], highHalf(x), e1, e2));
    }
    finish(frames - 1, low, high);
    s[0][0] = a1, s[0][1] = a2, s[0][2] = b1, s[0][3] = b2;
    s[1][0] = e1, s[1][1] = e2, s[1][2] = f1, s[1][3] = f2;
}

// The three low-pass sections of both halves over frames from .. to, mixed in where the lane's
// low-pass is in. Three sections in flight: at step t the first takes frame t, the second frame
// t - 1 and the third frame t - 2, so that no section waits on another within a step. The
// second histories go through memory: the sixteen registers hold the first histories and the
// values between the sections, and the path through a second history has time to spare.
template <bool kAllIn>
void steadyLowpassBoth(const Coefficients (&c)[2][3], Vd (&s)[2][6], V4i in, float* group, int32_t from, int32_t to) {
    Vd a1 = s[0][0], b1 = s[0][2], d1 = s[0][4];
    Vd e1 = s[1][0], f1 = s[1][2], g1 = s[1][4];
    Vd secondHistories[6] = {s[0][1], s[0][3], s[0][5], s[1][1], s[1][3], s[1][5]};
    auto finish = [&](int32_t i, Vd low, Vd high) {
        const V4f out = loadFrame(group, i);
        const V4f z = join(runSection(c[0][2], low, d1, secondHistories[2]), runSection(c[1][2], high, g1, secondHistories[5]));
        storeFrame(group, i, kAllIn ? out + (z - out) : (in ? out + (z - out) : out));
    };
    V4f x = loadFrame(group, from);
    Vd first0 = throughFloat(runSection(c[0][0], lowHalf(x), a1, secondHistories[0]));
    Vd first1 = throughFloat(runSection(c[1][0], highHalf(x), e1, secondHistories[3]));
    Vd mid0{}, mid1{};
    if (from + 1 < to) {
        mid0 = throughFloat(runSection(c[0][1], first0, b1, secondHistories[1]));
        mid1 = throughFloat(runSection(c[1][1], first1, f1, secondHistories[4]));
        x = loadFrame(group, from + 1);
        first0 = throughFloat(runSection(c[0][0], lowHalf(x), a1, secondHistories[0]));
        first1 = throughFloat(runSection(c[1][0], highHalf(x), e1, secondHistories[3]));
    }
    for (int32_t t = from + 2; t < to; ++t) {
        finish(t - 2, mid0, mid1);
        mid0 = throughFloat(runSection(c[0][1], first0, b1, secondHistories[1]));
        mid1 = throughFloat(runSection(c[1][1], first1, f1, secondHistories[4]));
        x = loadFrame(group, t);
        first0 = throughFloat(runSection(c[0][0], lowHalf(x), a1, secondHistories[0]));
        first1 = throughFloat(runSection(c[1][0], highHalf(x), e1, secondHistories[3]));
        asm("" : "+m"(secondHistories));
    }
    if (from + 1 < to) finish(to - 2, mid0, mid1);
    finish(to - 1, throughFloat(runSection(c[0][1], first0, b1, secondHistories[1])),
           throughFloat(runSection(c[1][1], first1, f1, secondHistories[4])));
    s[0][0] = a1, s[0][1] = secondHistories[0], s[0][2] = b1, s[0][3] = secondHistories[1], s[0][4] = d1, s[0][5] = secondHistories[2];
    s[1][0] = e1, s[1][1] = secondHistories[3], s[1][2] = f1, s[1][3] = secondHistories[4], s[1][4] = g1, s[1][5] = secondHistories[5];
}

[[gnu::always_inline]] inline bool allSet(V4i mask) {
    return mask[0] != 0 && mask[1] != 0 && mask[2] != 0 && mask[3] != 0;
}

// The kernel's running state of a part goes in and out by reference; parts 0 and 1 make the group.
inline void steadyHighpass(const Coefficients (&c)[2][2], Vd* h0s1, Vd* h0s2, Vd* h1s1, Vd* h1s2, const Vi* on,
                           float* group, int32_t frames) {
    Vd s[2][4] = {{h0s1[0], h0s2[0], h1s1[0], h1s2[0]}, {h0s1[1], h0s2[1], h1s1[1], h1s2[1]}};
    const V4i mask = joinMasks(on[0], on[1]);
    if (allSet(mask))
        steadyHighpassRun<true>(c, s, mask, group, frames);
    else
        steadyHighpassRun<false>(c, s, mask, group, frames);
    for (int32_t p = 0; p < 2; ++p) h0s1[p] = s[p][0], h0s2[p] = s[p][1], h1s1[p] = s[p][2], h1s2[p] = s[p][3];
}

inline void steadyLowpass(const Coefficients (&c)[2][3], Vd* l0s1, Vd* l0s2, Vd* l1s1, Vd* l1s2, Vd* l2s1, Vd* l2s2,
                          const Vi* in, float* group, int32_t from, int32_t to) {
    Vd s[2][6] = {{l0s1[0], l0s2[0], l1s1[0], l1s2[0], l2s1[0], l2s2[0]},
                  {l0s1[1], l0s2[1], l1s1[1], l1s2[1], l2s1[1], l2s2[1]}};
    const V4i mask = joinMasks(in[0], in[1]);
    if (allSet(mask))
        steadyLowpassBoth<true>(c, s, mask, group, from, to);
    else
        steadyLowpassBoth<false>(c, s, mask, group, from, to);
    for (int32_t p = 0; p < 2; ++p)
        l0s1[p] = s[p][0], l0s2[p] = s[p][1], l1s1[p] = s[p][2], l1s2[p] = s[p][3], l2s1[p] = s[p][4], l2s2[p] = s[p][5];
}

} // namespace filter_lanes_generic4

#define KEP_FILTER_LANES_KERNEL void FilterLaneAccess::kernelGeneric4
#define KEP_LANES filter_lanes_generic4
#define KEP_GROUP_STEADY_PASSES
#include "engine/FilterLanesKernel.inc"
#undef KEP_GROUP_STEADY_PASSES
#undef KEP_FILTER_LANES_KERNEL
#undef KEP_LANES

#define KEP_AVX2 __attribute__((target("avx2")))

#define KEP_AVX2_HELPERS(PARTS)                                                                                    \
    KEP_LANE_HELPERS(KEP_AVX2, 4, PARTS, lanes::V4d, lanes::V4f, lanes::V4l, lanes::V4i)                           \
    KEP_GROUP_FRAMES(KEP_AVX2)                                                                                     \
    /* Cutoff updates lane by lane: faster here than as vectors of four. */                                       \
    constexpr bool kScalarCutoffs = true;                                                                         \
    [[gnu::always_inline]] KEP_AVX2 inline Vd toDouble(Vf v) {                                                    \
        return reinterpret_cast<Vd>(_mm256_cvtps_pd(reinterpret_cast<__m128>(v)));                                \
    }                                                                                                             \
    [[gnu::always_inline]] KEP_AVX2 inline Vf toFloat(Vd v) {                                                     \
        return reinterpret_cast<Vf>(_mm256_cvtpd_ps(reinterpret_cast<__m256d>(v)));                               \
    }                                                                                                             \
    [[gnu::always_inline]] KEP_AVX2 inline uint32_t laneBits(Vi mask) {                                           \
        return static_cast<uint32_t>(_mm_movemask_ps(reinterpret_cast<__m128>(mask)));                           \
    }                                                                                                             \
    [[gnu::always_inline]] KEP_AVX2 inline bool any(Vi mask) { return laneBits(mask) != 0; }

namespace filter_lanes_avx2x4 {
KEP_AVX2_HELPERS(1)
} // namespace filter_lanes_avx2x4

#define KEP_FILTER_LANES_KERNEL KEP_AVX2 void FilterLaneAccess::kernelAvx2x4
#define KEP_LANES filter_lanes_avx2x4
#include "engine/FilterLanesKernel.inc"
#undef KEP_FILTER_LANES_KERNEL
#undef KEP_LANES

// Eight lanes: two parts of four, so that one part's chains of dependent operations overlap the
// other's.
namespace filter_lanes_avx2x8 {
KEP_AVX2_HELPERS(2)
} // namespace filter_lanes_avx2x8

#define KEP_FILTER_LANES_KERNEL KEP_AVX2 void FilterLaneAccess::kernelAvx2x8
#define KEP_LANES filter_lanes_avx2x8
#include "engine/FilterLanesKernel.inc"
#undef KEP_FILTER_LANES_KERNEL
#undef KEP_LANES

// With AVX-512, parts of eight lanes, and 32 registers for the state of two parts.
#define KEP_AVX512 __attribute__((target("avx2,avx512f,avx512vl")))

#define KEP_AVX512_HELPERS(PARTS)                                                                                  \
    KEP_LANE_HELPERS(KEP_AVX512, 8, PARTS, lanes::V8d, lanes::V8f, lanes::V8l, lanes::V8i)                         \
    /* Cutoff updates as vectors of eight lanes: faster here than lane by lane. */                                \
    constexpr bool kScalarCutoffs = false;                                                                        \
    /* A part of eight lanes joins two groups' frames in one register. */                                         \
    [[gnu::always_inline]] KEP_AVX512 inline Vf load(float* const* groups, int32_t part, int32_t i) {             \
        const __m128 low = _mm_loadu_ps(groups[2 * part] + 4 * i);                                                \
        const __m128 high = _mm_loadu_ps(groups[2 * part + 1] + 4 * i);                                           \
        return reinterpret_cast<Vf>(_mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1));                  \
    }                                                                                                             \
    [[gnu::always_inline]] KEP_AVX512 inline void store(float* const* groups, int32_t part, int32_t i, Vf v) {    \
        std::memcpy(groups[2 * part] + 4 * i, &v, 16);                                                            \
        std::memcpy(groups[2 * part + 1] + 4 * i, reinterpret_cast<const char*>(&v) + 16, 16);                    \
    }                                                                                                             \
    /* The zero-masked forms convert in one instruction and read no undefined register. */                       \
    [[gnu::always_inline]] KEP_AVX512 inline Vd toDouble(Vf v) {                                                  \
        return reinterpret_cast<Vd>(_mm512_maskz_cvtps_pd(0xFF, reinterpret_cast<__m256>(v)));                    \
    }                                                                                                             \
    [[gnu::always_inline]] KEP_AVX512 inline Vf toFloat(Vd v) {                                                   \
        return reinterpret_cast<Vf>(_mm512_maskz_cvtpd_ps(0xFF, reinterpret_cast<__m512d>(v)));                   \
    }                                                                                                             \
    [[gnu::always_inline]] KEP_AVX512 inline uint32_t laneBits(Vi mask) {                                         \
        return static_cast<uint32_t>(_mm256_movemask_ps(reinterpret_cast<__m256>(mask)));                        \
    }                                                                                                             \
    [[gnu::always_inline]] KEP_AVX512 inline bool any(Vi mask) { return laneBits(mask) != 0; }

namespace filter_lanes_avx512x8 {
KEP_AVX512_HELPERS(1)
} // namespace filter_lanes_avx512x8

#define KEP_FILTER_LANES_KERNEL KEP_AVX512 void FilterLaneAccess::kernelAvx512x8
#define KEP_LANES filter_lanes_avx512x8
#include "engine/FilterLanesKernel.inc"
#undef KEP_FILTER_LANES_KERNEL
#undef KEP_LANES

namespace filter_lanes_avx512x16 {
KEP_AVX512_HELPERS(2)
} // namespace filter_lanes_avx512x16

#define KEP_FILTER_LANES_KERNEL KEP_AVX512 void FilterLaneAccess::kernelAvx512x16
#define KEP_LANES filter_lanes_avx512x16
#include "engine/FilterLanesKernel.inc"
#undef KEP_FILTER_LANES_KERNEL
#undef KEP_LANES

// Three parts: thirty-six voices take one call of 24 lanes and one of 16 (with four idle), not
// two of 16 and one of four whose chains of dependent operations find nothing to overlap with.
namespace filter_lanes_avx512x24 {
KEP_AVX512_HELPERS(3)
} // namespace filter_lanes_avx512x24

#define KEP_FILTER_LANES_KERNEL KEP_AVX512 void FilterLaneAccess::kernelAvx512x24
#define KEP_LANES filter_lanes_avx512x24
#include "engine/FilterLanesKernel.inc"
#undef KEP_FILTER_LANES_KERNEL
#undef KEP_LANES

#undef KEP_AVX2
#undef KEP_AVX512
#undef KEP_AVX512_HELPERS
#undef KEP_AVX2_HELPERS
#undef KEP_GROUP_FRAMES
#undef KEP_LANE_HELPERS

bool FilterLanes::supports(InstructionSet set) {
    switch (set) {
    case InstructionSet::kGeneric: return true;
    case InstructionSet::kAvx2: return kHasAvx2;
    case InstructionSet::kAvx512: return kHasAvx2 && kHasAvx512;
    }
    return false;
}

void FilterLanes::limitInstructionSet(InstructionSet set) {
    instructionSetLimit.store(static_cast<int>(set), std::memory_order_relaxed);
}

FilterLanes::InstructionSet FilterLanes::instructionSet() {
    const auto limit = static_cast<InstructionSet>(instructionSetLimit.load(std::memory_order_relaxed));
    for (InstructionSet set : {InstructionSet::kAvx512, InstructionSet::kAvx2})
        if (static_cast<int>(set) <= static_cast<int>(limit) && supports(set)) return set;
    return InstructionSet::kGeneric;
}

int32_t FilterLanes::width() {
    switch (instructionSet()) {
    case InstructionSet::kAvx512: return 24;
    case InstructionSet::kAvx2: return 8;
    case InstructionSet::kGeneric: break;
    }
    return 4;
}

void FilterLanes::process(VoiceFilter* const* filters, float* const* groups, const double* const* lowpassLfo,
                          int32_t frames, int32_t count) {
    const InstructionSet set = instructionSet();
    count = std::min(count, width());
    if (frames <= 0 || count <= 0) return;
    // The narrowest kernel that takes every lane: idle lanes cost as much as busy ones.
    const int32_t lanes = count <= 4 ? 4 : (count <= 8 ? 8 : (count <= 16 ? 16 : 24));
    std::array<VoiceFilter*, kMaxLanes> f{};
    std::array<const double*, kMaxLanes> m{};
    std::array<float*, kMaxLanes / kGroupLanes> g{};
    for (int32_t l = 0; l < lanes; ++l) {
        const bool used = l < count;
        f[static_cast<size_t>(l)] = used ? filters[l] : &idle_;
        m[static_cast<size_t>(l)] = used ? lowpassLfo[l] : nullptr;
    }
    // A group without a used lane works on scratch.
    for (int32_t k = 0; k < lanes / kGroupLanes; ++k)
        g[static_cast<size_t>(k)] = k * kGroupLanes < count ? groups[k] : idleSamples_.data();
    if (set == InstructionSet::kGeneric)
        FilterLaneAccess::kernelGeneric4(f.data(), g.data(), m.data(), frames);
    else if (lanes == 4)
        FilterLaneAccess::kernelAvx2x4(f.data(), g.data(), m.data(), frames);
    else if (set == InstructionSet::kAvx2)
        FilterLaneAccess::kernelAvx2x8(f.data(), g.data(), m.data(), frames);
    else if (lanes == 8)
        FilterLaneAccess::kernelAvx512x8(f.data(), g.data(), m.data(), frames);
    else if (lanes == 16)
        FilterLaneAccess::kernelAvx512x16(f.data(), g.data(), m.data(), frames);
    else
        FilterLaneAccess::kernelAvx512x24(f.data(), g.data(), m.data(), frames);
}

} // namespace kep
