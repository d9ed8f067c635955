#pragma once
// The state of a project that holds six different 30-second samples, as the state benchmarks and
// tests restore it: a sampler preset with those samples and a sequencer pattern as the blob, the
// pattern's configuration as the sequencer block.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kep::demo {

inline constexpr int kSixSampleSlots = 6;
inline constexpr int kSixSampleRate = 48000;
inline constexpr int kSixSampleSeconds = 30;
// The samples' own audio: 16-bit mono frames.
inline constexpr size_t kSixSampleDataBytes = size_t{kSixSampleSlots} * kSixSampleRate * kSixSampleSeconds * 2;

std::vector<uint8_t> makeSixSampleState();

} // namespace kep::demo
