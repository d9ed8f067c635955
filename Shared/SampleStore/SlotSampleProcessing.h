#pragma once
// The sample processing of the waveform editor and the sample export: cutting the played window,
// linear resampling onto the 12-bit grid, and the export conversion to at least 44100 Hz with gain.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kep {

// A double to the nearest integer, halves away from zero; saturates, NaN gives 0.
int64_t roundHalfAwayFromZero(double value);

// Frames [first, last) of a sample of frameCount frames for the window (start, end): first is
// start kept inside the sample, last is end kept within first + 1..frameCount. Nothing when no
// frame remains.
struct FrameCut {
    int64_t first = 0;
    int64_t last = 0;
};
std::optional<FrameCut> cutWindow(int64_t frameCount, int64_t start, int64_t end);

// Linear interpolation at positions i * step, every output frame quantised to 12 bits (a multiple
// of 16). A step of 0 or less, or at most one frame, returns the frames unchanged.
std::vector<int16_t> resampleLinear12Bit(std::span<const int16_t> frames, double step);

struct RateAndFrames {
    std::vector<int16_t> frames;
    int64_t sampleRate = 0;
};
// Rates of 1..44099 Hz are raised to 44100 Hz by taking the frame at or before each position;
// then, for a gain other than 0 dB, every frame is scaled and clipped to 16 bits.
RateAndFrames resampleAndGain(std::span<const int16_t> frames, int64_t sampleRate, int64_t gainDb);

} // namespace kep
