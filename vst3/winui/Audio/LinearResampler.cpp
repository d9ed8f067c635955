/*
 * Converts mono frames to another rate by visiting the source at step = source rate / target rate
 * per output frame. Steps below 2 interpolate between two neighbouring frames, and larger steps
 * average the floor(step) frames starting at each position.
 */
#include "vst3/winui/Audio/LinearResampler.h"

#include <algorithm>
#include <cmath>

namespace kep::vst3::winui {

DecodedAudio resampleLinear(const DecodedAudio& audio, double targetRate) {
    const double sourceRate = audio.sampleRate;
    // The negated comparisons also send NaN rates down the unchanged path.
    if (audio.frames.empty() || !(targetRate > 0) || !(sourceRate > 0) || !std::isfinite(targetRate) ||
        !std::isfinite(sourceRate)) {
        return audio;
    }
    // Rates less than half a hertz apart return the input as it is, keeping the source rate.
    if (std::abs(sourceRate - targetRate) < 0.5) return audio;

    const std::vector<float>& in = audio.frames;
    const size_t count = in.size();
    const double step = sourceRate / targetRate;
    // Example: 100 frames from 48000 to 44100 Hz give a step of about 1.088, and 100 / 1.088 =
    // 91.9 rounds up to 92 frames.
    const double outLength = std::max(1.0, std::ceil(static_cast<double>(count) / step));

    DecodedAudio out;
    out.sampleRate = targetRate;
    out.sourceFrameCount = audio.sourceFrameCount;
    out.frames.resize(static_cast<size_t>(outLength));

    // When downsampling by 3, taps is 3 and each output frame is the mean of three input frames.
    const double taps = step > 1.0 ? std::floor(step) : 1.0;
    for (size_t i = 0; i < out.frames.size(); ++i) {
        const double pos = static_cast<double>(i) * step;
        // Positions past the end clamp to the last frame.
        const size_t base = std::min(static_cast<size_t>(std::floor(pos)), count - 1);
        if (taps < 2.0) {
            // At the last frame next equals base, so the value holds instead of reading past the
            // end.
            const size_t next = std::min(base + 1, count - 1);
            const double frac = pos - static_cast<double>(base);
            out.frames[i] = static_cast<float>(static_cast<double>(in[next]) * frac +
                                               (1.0 - frac) * static_cast<double>(in[base]));
        } else {
            // A group cut short at the end is averaged over the frames it actually has.
            const size_t end = std::min(count, base + static_cast<size_t>(taps));
            double sum = 0.0;
            for (size_t k = base; k < end; ++k) sum += in[k];
            out.frames[i] = static_cast<float>(sum / static_cast<double>(end - base));
        }
    }
    return out;
}

} // namespace kep::vst3::winui
