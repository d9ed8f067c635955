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

typedef lanes::V4d v4d;
typedef lanes::V4f v4f;
typedef lanes::V4l v4l;
typedef lanes::V4i v4i;

// The coefficients of one biquad section in all four lanes.
struct LaneCoefficients {
    v4d b0, b1, b2, a1, a2;
};

// Per-lane state of the low-pass cutoff schedule, as VoiceFilter keeps it in its counter.
struct LaneSchedule {
    bool counting = false; // the counter runs while the LFO, velocity or smoothing moves the cutoff
    int32_t nextUpdate = INT_MAX;
    int32_t frozenCounter = 0;
};

const bool kHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
std::atomic<bool> forceGeneric{false};

} // namespace

// The kernels reach into the voice filters' state.
struct FilterLaneAccess {
    static void kernelGeneric(VoiceFilter* const* filters, float* samples, const double* const* lowpassLfo,
                              int32_t frames);
    static void kernelAvx2(VoiceFilter* const* filters, float* samples, const double* const* lowpassLfo,
                           int32_t frames);
};

// The helpers of the kernels, once per instruction set (a helper must share its caller's). The
// conversions between four floats and four doubles use intrinsics: the generic vector
// conversion of the compiler splits them poorly.
namespace generic {

// y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y, lane by lane.
[[gnu::always_inline]] inline v4d runSection(const LaneCoefficients& c, v4d x, v4d& s1, v4d& s2) {
    const v4d y = c.b0 * x + s1;
    s1 = c.b1 * x - c.a1 * y + s2;
    s2 = c.b2 * x - c.a2 * y;
    return y;
}

[[gnu::always_inline]] inline v4l wide(v4i mask) { return __builtin_convertvector(mask, v4l); }

[[gnu::always_inline]] inline v4d toDouble(v4f v) {
    const __m128d low = _mm_cvtps_pd(reinterpret_cast<__m128>(v));
    const __m128d high = _mm_cvtps_pd(_mm_movehl_ps(reinterpret_cast<__m128>(v), reinterpret_cast<__m128>(v)));
    v4d r;
    std::memcpy(&r, &low, sizeof low);
    std::memcpy(reinterpret_cast<char*>(&r) + sizeof low, &high, sizeof high);
    return r;
}

[[gnu::always_inline]] inline v4f toFloat(v4d v) {
    __m128d low;
    __m128d high;
    std::memcpy(&low, &v, sizeof low);
    std::memcpy(&high, reinterpret_cast<const char*>(&v) + sizeof low, sizeof high);
    return reinterpret_cast<v4f>(_mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
}

} // namespace generic

#define KEP_FILTER_LANES_KERNEL void FilterLaneAccess::kernelGeneric
#define KEP_LANES generic
#include "engine/FilterLanesKernel.inc"
#undef KEP_FILTER_LANES_KERNEL
#undef KEP_LANES

namespace avx2 {

[[gnu::always_inline]] __attribute__((target("avx2"))) inline v4d runSection(const LaneCoefficients& c, v4d x,
                                                                             v4d& s1, v4d& s2) {
    const v4d y = c.b0 * x + s1;
    s1 = c.b1 * x - c.a1 * y + s2;
    s2 = c.b2 * x - c.a2 * y;
    return y;
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline v4l wide(v4i mask) {
    return __builtin_convertvector(mask, v4l);
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline v4d toDouble(v4f v) {
    return reinterpret_cast<v4d>(_mm256_cvtps_pd(reinterpret_cast<__m128>(v)));
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline v4f toFloat(v4d v) {
    return reinterpret_cast<v4f>(_mm256_cvtpd_ps(reinterpret_cast<__m256d>(v)));
}

} // namespace avx2

#define KEP_FILTER_LANES_KERNEL __attribute__((target("avx2"))) void FilterLaneAccess::kernelAvx2
#define KEP_LANES avx2
#include "engine/FilterLanesKernel.inc"
#undef KEP_FILTER_LANES_KERNEL
#undef KEP_LANES

bool FilterLanes::usesAvx2() { return kHasAvx2 && !forceGeneric.load(std::memory_order_relaxed); }

void FilterLanes::forceGenericForTesting(bool generic) { forceGeneric.store(generic, std::memory_order_relaxed); }

void FilterLanes::process(VoiceFilter* const* filters, float* samples, const double* const* lowpassLfo,
                          int32_t frames, int32_t count) {
    count = std::min(count, kLanes);
    if (frames <= 0 || count <= 0) return;
    std::array<VoiceFilter*, kLanes> f{};
    std::array<const double*, kLanes> m{};
    for (int32_t l = 0; l < kLanes; ++l) {
        const bool used = l < count;
        f[static_cast<size_t>(l)] = used ? filters[l] : &idle_;
        m[static_cast<size_t>(l)] = used ? lowpassLfo[l] : nullptr;
    }
    if (usesAvx2())
        FilterLaneAccess::kernelAvx2(f.data(), samples, m.data(), frames);
    else
        FilterLaneAccess::kernelGeneric(f.data(), samples, m.data(), frames);
}

} // namespace kep
