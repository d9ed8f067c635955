/*
 * Owns one Sequencer and a host process context whose playing, project-time and tempo flags are
 * set at construction, and passes that context to processBlock through data_. Each block() writes
 * the current position into the context as quarter notes, runs the sequencer into a reused event
 * list and the 16 lane masks, and then advances the position only if the transport was playing.
 * fixedNoteTrack, setStepNotes and ofKind build configurations and filter results for tests.
 */
#pragma once
// Plays a Sequencer block by block against a simulated host transport and records every
// event with its absolute sample position (sample 0 = beat 0).

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Sequencer.h"
#include "engine/SequencerConfig.h"

namespace kep::test {

struct PlayedEvent {
    int64_t sample;
    uint8_t kind;
    uint8_t channel;
    uint8_t key;
    int value127;
};

class SequencerHarness {
public:
    static constexpr double kSampleRate = 48000.0;
    static constexpr double kTempo = 120.0;
    static constexpr double kSamplesPerBeat = 24000.0; // at 120 bpm and 48 kHz

    // No time signature is flagged valid until setTimeSignature sets it.
    explicit SequencerHarness(int blockSize = 512) : blockSize_(blockSize) {
        context_.state = vst3::kPlaying | vst3::kProjectTimeMusicValid | vst3::kTempoValid;
        context_.bpm = kTempo;
        data_.ctx = &context_;
        events_.reserve(kMaxEngineEvents);
    }

    Sequencer& sequencer() { return *sequencer_; }
    vst3::ProcessContext& context() { return context_; }
    // Rewritten by every processBlock call, so it holds the masks from the last block.
    const std::array<uint16_t, 16>& laneMasks() const { return masks_; }

    void push(const SequencerConfig& config) {
        const SequencerConfigBuffer buffer = encodeConfigBuffer(config);
        sequencer_->pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
    }

    void setTimeSignature(int numerator, int denominator) {
        context_.state |= vst3::kTimeSigValid;
        context_.time_sig_numerator = numerator;
        context_.time_sig_denom = denominator;
    }

    // Moves the transport to a beat (a jump, as far as the sequencer is concerned).
    void locate(double beat) { sample_ = static_cast<int64_t>(std::llround(beat * kSamplesPerBeat)); }
    // The position in beats is the sample counter over 24000; for example, sample 36000 is beat
    // 1.5.
    double position() const { return static_cast<double>(sample_) / kSamplesPerBeat; }
    int64_t sample() const { return sample_; }

    // One block at the current position; returns its events.
    std::vector<PlayedEvent> block(bool playing = true) {
        // One beat here is one quarter note, so the position goes into the project time unchanged.
        context_.project_time_quarters = position();
        if (playing) context_.state |= vst3::kPlaying;
        else context_.state &= ~uint32_t(vst3::kPlaying);
        // events_ is reused across blocks and cleared so each returned list holds only this
        // block's events.
        events_.clear();
        sequencer_->processBlock(data_, blockSize_, kSampleRate, events_, masks_);
        std::vector<PlayedEvent> played;
        // Event values are scaled to 0..127 with rounding; for example, a value of 0.5 becomes 64.
        for (const EngineEvent& e : events_)
            played.push_back({sample_ + e.offset, e.kind, e.channel, e.key, static_cast<int>(std::lround(e.value * 127))});
        // A stopped block leaves the position where it was, so repeated stopped blocks all start
        // at the same sample.
        if (playing) sample_ += blockSize_;
        return played;
    }

    // Plays blocks until the position reaches the beat.
    std::vector<PlayedEvent> playUntil(double beat) {
        std::vector<PlayedEvent> all;
        // The tolerance keeps a position that equals the beat up to rounding from triggering an
        // extra block. The loop stops at the first block boundary at or past the beat; for
        // example, 512-sample blocks played to beat 1 take 47 blocks and end at sample 24064.
        while (position() < beat - 1e-12) {
            const auto played = block();
            all.insert(all.end(), played.begin(), played.end());
        }
        return all;
    }

    // For example, at(0.25) is 6000 and at(5.3) is 127200.
    static int64_t at(double beat) { return std::llround(beat * kSamplesPerBeat); }

private:
    std::unique_ptr<Sequencer> sequencer_ = std::make_unique<Sequencer>();
    int blockSize_;
    int64_t sample_ = 0;
    vst3::ProcessContext context_{};
    // Its ctx field points at context_, so changes made through context() reach the sequencer on
    // the next block.
    vst3::ProcessData data_{};
    std::vector<EngineEvent> events_;
    std::array<uint16_t, 16> masks_{};
};

// One track, every step on, fixed notes 60 + value, velocity 100, half-step length.
inline SequencerConfig fixedNoteTrack(int32_t resolution, int32_t steps, int32_t value = 0) {
    SequencerConfig config = defaultSequencerConfig();
    config.trackCount = 1;
    SequencerTrackConfig& t = config.tracks[0];
    t.resolution = resolution;
    // Every lane wraps after the given number of steps.
    t.laneLengths.fill(steps);
    for (int s = 0; s < 64; ++s) {
        t.gate[s] = 1;
        t.fix[s] = 1;
        t.velocity[s] = 100;
        t.length[s] = 50;
        t.chordCounts[s] = 1;
        t.notes[s] = value;
        // Every chord slot holds the note, even though only one is counted.
        t.chordValues[s].fill(value);
    }
    return config;
}

// values must not be empty, because its first element is read unguarded. Chord slots past the
// given values repeat the first one; for example, {0, 4, 7} gives count 3, note 0, and chord
// values 0, 4, 7, 0, and so on.
inline void setStepNotes(SequencerTrackConfig& t, int step, std::initializer_list<int32_t> values) {
    t.chordCounts[step] = static_cast<int32_t>(values.size());
    t.notes[step] = *values.begin();
    t.chordValues[step].fill(*values.begin());
    int k = 0;
    for (const int32_t v : values) t.chordValues[step][k++] = v;
}

// Keeps the matching events in their original order.
inline std::vector<PlayedEvent> ofKind(const std::vector<PlayedEvent>& events, uint8_t kind) {
    std::vector<PlayedEvent> out;
    for (const PlayedEvent& e : events)
        if (e.kind == kind) out.push_back(e);
    return out;
}

} // namespace kep::test
