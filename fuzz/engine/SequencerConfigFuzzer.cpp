// Turns arbitrary bytes into configuration buffers: the check must refuse or accept them, the
// decoder must keep every value in its playback range (a second encode and decode changes
// nothing), and playing the result for a few blocks must stay within the event bounds.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/Sequencer.h"
#include "engine/SequencerConfig.h"

namespace {

// Each clamped field of the decoded config must lie in the range written here; a single value
// outside it makes the caller abort.
bool inRange(const kep::SequencerConfig& c) {
    if (c.trackCount < 1 || c.trackCount > 6 || c.swingPercent < 50 || c.swingPercent > 75) return false;
    if (c.notePoolCount < 0 || c.notePoolCount > 128) return false;
    for (const kep::SequencerTrackConfig& t : c.tracks) {
        if (t.resolution < 1 || t.direction < 0 || t.direction > 5 || t.channel > 15) return false;
        if (t.fillMode < 0 || t.fillMode > 3 || t.outputChordCount < 0 || t.outputChordCount > 16) return false;
        for (const int32_t length : t.laneLengths)
            if (length < 1 || length > 64) return false;
        // The per-step arrays of each track are checked over all 64 steps, whatever its lane
        // lengths say.
        for (int s = 0; s < 64; ++s) {
            if (t.chordCounts[s] < 0 || t.chordCounts[s] > 17 || t.tie[s] < 0 || t.tie[s] > 2) return false;
            if (t.velocity[s] < 0 || t.velocity[s] > 127 || t.ccA[s] < 0 || t.ccA[s] > 201) return false;
            if (t.probability[s] < 0 || t.probability[s] > 6 || t.octave[s] < -3 || t.octave[s] > 3) return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two control bytes come first and at least one byte must be left to repeat: with a size of 2
    // the modulo by size - 2 below would divide by zero.
    if (size < 3) return 0;
    // The bytes repeat over the whole buffer so that every field sees fuzzed values.
    std::vector<int32_t> buffer(kep::kConfigBufferSize + 1);
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    // With a size of 5 the pattern is data[2..4], so buffer byte i takes data[2 + i % 3] and the
    // fill repeats every 3 bytes.
    for (size_t i = 0; i < buffer.size() * 4; ++i) bytes[i] = data[2 + i % (size - 2)];
    // An odd first byte forces the magic word, so accepted buffers come up often instead of only
    // when the repeated bytes happen to form it.
    if ((data[0] & 1) != 0) buffer[0] = kep::kConfigBufferMagic;
    // (data[0] >> 1) % 3 gives 0, 1 or 2, so the count is one short of, equal to or one past the
    // buffer size; the extra int in the buffer keeps the last case inside it.
    const int64_t count = kep::kConfigBufferSize - 1 + (data[0] >> 1) % 3;
    // A limit of 0 still allows one track, since the check below compares against max(limit, 1).
    const int32_t limit = static_cast<int32_t>(data[1] % 8);

    const bool accepted = kep::isAcceptedConfigBuffer(buffer.data(), count);
    // Acceptance must match exactly the magic word in word 0 together with a count of at least
    // kConfigBufferSize.
    if (accepted != (buffer[0] == kep::kConfigBufferMagic && count >= kep::kConfigBufferSize)) std::abort();
    if (!accepted) return 0;
    const kep::SequencerConfig config = kep::decodeConfigBuffer(buffer.data(), limit);
    if (!inRange(config) || config.trackCount > std::max(limit, 1)) std::abort();
    const kep::SequencerConfigBuffer encoded = kep::encodeConfigBuffer(config);
    // Decoding is applied to its own encoded output with the same limit and must change nothing.
    if (kep::decodeConfigBuffer(encoded.data(), limit) != config) std::abort();

    // Static, so each input plays on the sequencer state the earlier inputs left.
    static auto sequencer = std::make_unique<kep::Sequencer>();
    sequencer->pushConfigBuffer(buffer.data(), count);
    kep::vst3::ProcessContext context{};
    context.state = kep::vst3::kPlaying | kep::vst3::kProjectTimeMusicValid | kep::vst3::kTempoValid |
                    kep::vst3::kTimeSigValid;
    // Tempo runs from 30 to 540 BPM in steps of 2, the numerator from 1 to 7 and the denominator
    // over 1, 2, 4 and 8.
    context.bpm = 30.0 + data[1] * 2.0;
    context.time_sig_numerator = 1 + data[0] % 7;
    context.time_sig_denom = 1 << (data[1] % 4);
    kep::vst3::ProcessData processData{};
    processData.ctx = &context;
    std::vector<kep::EngineEvent> events;
    events.reserve(kep::kMaxEngineEvents);
    std::array<uint16_t, 16> masks{};
    for (int block = 0; block < 4; ++block) {
        // Playback starts at a whole quarter from 0 to 15 and moves 0.37 quarters per block.
        context.project_time_quarters = (data[0] % 16) + block * 0.37;
        events.clear();
        sequencer->processBlock(processData, 700, 44100.0, events, masks);
        // Each 700-frame block must yield at most kMaxEngineEvents events, each inside the block
        // with origin 1 and kind at most 2.
        if (events.size() > kep::kMaxEngineEvents) std::abort();
        for (const kep::EngineEvent& e : events)
            if (e.offset < 0 || e.offset >= 700 || e.origin != 1 || e.kind > 2) std::abort();
    }
    return 0;
}
