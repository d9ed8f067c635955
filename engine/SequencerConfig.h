#pragma once
// The sequencer's fixed-size playback configuration and its flat int32 buffer form
// (magic "KEP1", 11112 values), which is how configurations travel between threads,
// modules and saved states.

#include <array>
#include <cstdint>
#include <vector>

namespace kep {

inline constexpr int32_t kSequencerTracks = 6;
inline constexpr int32_t kSequencerSteps = 64;
inline constexpr int32_t kSequencerChordSlots = 17;
inline constexpr int32_t kNotePoolCapacity = 128;
inline constexpr int32_t kConfigBufferMagic = 0x4B455031; // "KEP1"
inline constexpr int32_t kConfigBufferSize = 11112;

// Lane lengths, in the order the configuration keeps them.
enum SequencerLaneLength : int32_t {
    kLengthGate,
    kLengthTie,
    kLengthNotes,
    kLengthOctave,
    kLengthVelocity,
    kLengthLength,
    kLengthProbability,
    kLengthCcA,
    kLengthCcB,
    kLaneLengthCount
};

struct SequencerTrackConfig {
    int32_t resolution = 16;
    int32_t direction = 0;
    std::array<int32_t, kLaneLengthCount> laneLengths{16, 16, 16, 16, 16, 16, 16, 16, 16};
    uint8_t channel = 0;
    uint8_t silenced = 0;
    uint8_t ccANumber = 1;
    uint8_t ccBNumber = 2;
    uint8_t portamentoCC = 0;
    uint8_t portamentoOnValue = 127;
    uint8_t portamentoOffValue = 0;
    int32_t fillMode = 1;
    int32_t trackOctave = 0;
    int32_t trackTranspose = 0;
    int32_t outputChordCount = 0;
    std::array<int32_t, 16> outputChordIntervals{};
    std::array<int32_t, kSequencerSteps> gate{};
    std::array<int32_t, kSequencerSteps> tie{};
    std::array<int32_t, kSequencerSteps> notes{};
    std::array<int32_t, kSequencerSteps> chordCounts{};
    std::array<std::array<int32_t, kSequencerChordSlots>, kSequencerSteps> chordValues{};
    std::array<int32_t, kSequencerSteps> fix{};
    std::array<int32_t, kSequencerSteps> octave{};
    std::array<int32_t, kSequencerSteps> velocity{};
    std::array<int32_t, kSequencerSteps> length{};
    std::array<int32_t, kSequencerSteps> probability{};
    std::array<int32_t, kSequencerSteps> ccA{};
    std::array<int32_t, kSequencerSteps> ccB{};

    bool operator==(const SequencerTrackConfig&) const = default;
};

struct SequencerConfig {
    int32_t trackCount = 1;
    std::array<SequencerTrackConfig, kSequencerTracks> tracks{};
    std::array<int32_t, kNotePoolCapacity> notePool{};
    int32_t notePoolCount = 0;
    int32_t swingPercent = 50;

    bool operator==(const SequencerConfig&) const = default;
};

using SequencerConfigBuffer = std::vector<int32_t>;

// The default configuration: one track, every step a rest, tracks on channels 1..6.
SequencerConfig defaultSequencerConfig();

// What a new instance plays until it is told otherwise: an eighth-note figure on channel 1.
SequencerConfig starterSequencerConfig();

// True when the buffer may be decoded: present, at least 11112 values, magic first.
bool isAcceptedConfigBuffer(const int32_t* values, int64_t count);

// Decodes an accepted buffer with every value clamped to its playback range.
SequencerConfig decodeConfigBuffer(const int32_t* values, int32_t trackLimit);

// The inverse: exactly 11112 values that every receiver accepts.
SequencerConfigBuffer encodeConfigBuffer(const SequencerConfig& config);

// Step length in beats of a resolution code (16 a sixteenth, 116 dotted, 216 triplet).
double stepLengthBeats(int32_t resolutionCode);

// Tracks (bit t) that have nothing to play: no gate step on within the gate lane, or no
// note to take (empty note pool and no fixed step within the notes lane).
int32_t tracksWithoutActiveSteps(const SequencerConfig& config);

} // namespace kep
