#pragma once
// Voices render in groups of four lanes: the sources of a group step together (sample reads,
// loop crossfades, envelopes), the group's filters run side by side (FilterLanes), and the
// group's gains mix into the outputs. Every stage keeps each voice's own per-frame arithmetic,
// so a voice sounds as if its chain ran frame by frame on its own.

#include <cstdint>
#include <vector>

#include "engine/SampleVoice.h"

namespace kep {

class VoiceLanes {
public:
    static constexpr int32_t kWidth = 4; // lanes per group
    static constexpr int32_t kChunk = 256; // frames per chunk

    struct Lane {
        SampleVoice* voice = nullptr;
        // The LFO's pitch factor per frame of the chunk and the largest of them, or null.
        const double* pitch = nullptr;
        double maxPitch = 1.0;
        // Where the voice mixes to: a stereo pair (right may equal left) or nowhere (null).
        float* left = nullptr;
        float* right = nullptr;
        int32_t rendered = 0; // frames of the chunk the voice sounded in
    };

    // Scratch for up to groups x kWidth lanes of kChunk frames.
    explicit VoiceLanes(int32_t groups);

    // A group's samples, frame i of lane l at [kWidth i + l]: the sources write them, the filters
    // work on them in place.
    float* samples(int32_t group) { return samples_.data() + offset(group); }

    // Renders the sources of lanes[0 .. count) (count 1..4) for frames (1..kChunk) into the
    // group's samples and envelope; sets each lane's rendered count and its voice's active flag.
    void renderSources(int32_t group, Lane* lanes, int32_t count, int32_t frames);

    // Adds the filtered samples of a group, times envelope and smoothed gains, to the lanes'
    // outputs, lane by lane in order (the order in which the outputs sum).
    void mix(int32_t group, const Lane* lanes, int32_t count);

private:
    static size_t offset(int32_t group) { return static_cast<size_t>(group) * kWidth * kChunk; }

    // A voice that cannot step with the others (it glides, or its pitch LFO meets a crossfade)
    // renders the whole chunk on its own.
    static int32_t renderAlone(const Lane& lane, float* samples, float* envelope, int32_t frames);

    std::vector<float> samples_;
    std::vector<float> envelope_;
    // Per group: whether its envelope moves in the chunk (else it holds 1 and is not written).
    std::vector<uint8_t> envelopeMoves_;
};

} // namespace kep
