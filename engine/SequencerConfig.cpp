/*
 * Converts between SequencerConfig and a flat int32 buffer that carries a magic value in slot 0, a
 * block of six per-track values for each setting and a block of 64 values per track for each step
 * lane. Decoding clamps or replaces every out-of-range value, while encoding writes the fields
 * mostly as they stand, so only decoding enforces the configuration's ranges. Both directions read
 * or write step data only for tracks below trackCount. The file also builds the empty and starter
 * configurations, turns a resolution code into a step length in beats, and reports which tracks
 * have nothing to play.
 */
#include "engine/SequencerConfig.h"

#include <algorithm>

namespace kep {

namespace {

// Buffer layout: scalar blocks hold one value per track, step blocks 64 per track.
constexpr int kTrackCountIndex = 1;
constexpr int kSwingIndex = 2;
constexpr int kPoolCountIndex = 3;
constexpr int kPoolIndex = 4;
// The pool starts at index 4 and the per-track blocks start at 132, which leaves 128 buffer slots
// for pool values; each per-track block is six wide, one value per track.
constexpr int kResolutions = 132;
constexpr int kChannels = 138;
constexpr int kMutes = 144;
constexpr int kCcANumbers = 150;
constexpr int kCcBNumbers = 156;
constexpr int kPortamentoCCs = 162;
constexpr int kPortamentoOn = 168;
constexpr int kPortamentoOff = 174;
constexpr int kLastSteps = 180; // gate
constexpr int kDirections = 186;
constexpr int kTieLast = 192;
constexpr int kNotesLast = 198;
constexpr int kOctaveLast = 204;
constexpr int kVelocityLast = 210;
constexpr int kLengthLast = 216;
constexpr int kProbabilityLast = 222;
constexpr int kCcALast = 228;
constexpr int kCcBLast = 234;
constexpr int kFillModes = 240;
constexpr int kTrackOctaves = 246;
constexpr int kTrackTransposes = 252;
constexpr int kOutputChordCounts = 258;
// Sixteen intervals for each of six tracks fill 264..359, so the step blocks begin right after at
// 360.
constexpr int kOutputChordIntervals = 264; // 16 per track
// Each step block takes 64 steps times 6 tracks, which is 384 values, so 360 + 384 gives the tie
// block at 744.
constexpr int kGateSteps = 360;
constexpr int kTieSteps = 744;
constexpr int kNotesSteps = 1128;
constexpr int kFixSteps = 1512;
constexpr int kChordCounts = 1896;
// Chord values take 17 slots per step, so 17 x 64 = 1088 per track, and six tracks end at 2280 +
// 6528 = 8808, where the octave block begins.
constexpr int kChordValues = 2280; // 1088 per track, 17 per step
constexpr int kOctaveSteps = 8808;
constexpr int kVelocitySteps = 9192;
constexpr int kLengthSteps = 9576;
constexpr int kProbabilitySteps = 9960;
constexpr int kCcASteps = 10344;
constexpr int kCcBSteps = 10728;

// Lane-length fields in the configuration's order of lane lengths.
constexpr int kLaneLengthFields[kLaneLengthCount] = {kLastSteps,   kTieLast,         kNotesLast,
                                                     kOctaveLast,  kVelocityLast,    kLengthLast,
                                                     kProbabilityLast, kCcALast,     kCcBLast};

int32_t clampInt(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }
// Flat index of step s of track t, for example step(kGateSteps, 2, 5) = 360 + 128 + 5 = 493.
int step(int base, int track, int s) { return base + 64 * track + s; }

} // namespace

SequencerConfig defaultSequencerConfig() { return SequencerConfig{}; }

// Only track 0 is set up: eight steps at resolution code 8, gates off on steps 3 and 6, velocity
// 110 on steps 0 and 4, and a one-slot chord holding s on each step s.
SequencerConfig starterSequencerConfig() {
    SequencerConfig config;
    const int32_t pool[] = {48, 60, 63, 67, 70};
    std::copy(std::begin(pool), std::end(pool), config.notePool.begin());
    config.notePoolCount = 5;
    SequencerTrackConfig& track = config.tracks[0];
    track.resolution = 8;
    track.laneLengths.fill(8);
    for (int s = 0; s < 8; ++s) {
        track.gate[s] = (s == 3 || s == 6) ? 0 : 1;
        track.velocity[s] = (s == 0 || s == 4) ? 110 : 90;
        track.length[s] = 60;
        track.chordCounts[s] = 1;
        track.notes[s] = s;
        track.chordValues[s].fill(s);
    }
    return config;
}

// A buffer longer than kConfigBufferSize is accepted, and the values past the layout are never
// read.
bool isAcceptedConfigBuffer(const int32_t* values, int64_t count) {
    return values != nullptr && count >= kConfigBufferSize && values[0] == kConfigBufferMagic;
}

// Expects b to hold at least kConfigBufferSize values, as isAcceptedConfigBuffer checks. The track
// count becomes 1 when it is zero or negative, and otherwise the smallest of the wanted count, six
// and the limit. For example, a wanted count of 9 with a limit of 4 gives 4, and a limit of 0 is
// raised to 1.
SequencerConfig decodeConfigBuffer(const int32_t* b, int32_t trackLimit) {
    SequencerConfig config = defaultSequencerConfig();
    const int32_t limit = std::max(trackLimit, 1);
    const int32_t wanted = b[kTrackCountIndex];
    config.trackCount = wanted <= 0 ? 1 : std::min({wanted, kSequencerTracks, limit});
    config.swingPercent = clampInt(b[kSwingIndex], 50, 75);
    config.notePoolCount = clampInt(b[kPoolCountIndex], 0, kNotePoolCapacity);
    for (int i = 0; i < config.notePoolCount; ++i) config.notePool[i] = b[kPoolIndex + i];

    // Tracks beyond trackCount are not decoded, so they keep their defaults except for this
    // channel, which is set to the track index.
    for (int t = 0; t < kSequencerTracks; ++t) config.tracks[t].channel = static_cast<uint8_t>(t);

    for (int t = 0; t < config.trackCount; ++t) {
        SequencerTrackConfig& tr = config.tracks[t];
        tr.resolution = std::max(b[kResolutions + t], 1);
        // The buffer holds channels as 1..16, and values outside that range are clamped first: 0
        // becomes 1, which is stored as 0.
        tr.channel = static_cast<uint8_t>(clampInt(b[kChannels + t], 1, 16) - 1);
        tr.silenced = b[kMutes + t] != 0;
        tr.ccANumber = static_cast<uint8_t>(clampInt(b[kCcANumbers + t], 0, 127));
        tr.ccBNumber = static_cast<uint8_t>(clampInt(b[kCcBNumbers + t], 0, 127));
        tr.portamentoCC = static_cast<uint8_t>(clampInt(b[kPortamentoCCs + t], 0, 127));
        tr.portamentoOnValue = static_cast<uint8_t>(clampInt(b[kPortamentoOn + t], 0, 127));
        tr.portamentoOffValue = static_cast<uint8_t>(clampInt(b[kPortamentoOff + t], 0, 127));
        for (int l = 0; l < kLaneLengthCount; ++l)
            tr.laneLengths[l] = clampInt(b[kLaneLengthFields[l] + t], 1, 64);
        const int32_t direction = b[kDirections + t];
        // An unknown direction falls back to 0, and an unknown fill mode falls back to 1.
        tr.direction = (direction >= 0 && direction <= 5) ? direction : 0;
        const int32_t fill = b[kFillModes + t];
        tr.fillMode = (fill >= 0 && fill <= 3) ? fill : 1;
        tr.trackOctave = clampInt(b[kTrackOctaves + t], -3, 3);
        tr.trackTranspose = clampInt(b[kTrackTransposes + t], -12, 12);
        tr.outputChordCount = clampInt(b[kOutputChordCounts + t], 0, 16);
        for (int k = 0; k < tr.outputChordCount; ++k)
            tr.outputChordIntervals[k] = b[kOutputChordIntervals + 16 * t + k];

        for (int s = 0; s < kSequencerSteps; ++s) {
            tr.gate[s] = b[step(kGateSteps, t, s)] != 0 ? 1 : 0;
            tr.tie[s] = clampInt(b[step(kTieSteps, t, s)], 0, 2);
            tr.notes[s] = b[step(kNotesSteps, t, s)];
            tr.fix[s] = b[step(kFixSteps, t, s)] != 0 ? 1 : 0;
            // Chord slots past the step's count are filled with the step's note value. For
            // example, a count of 2 reads two values from the buffer and repeats notes[s] in every
            // other slot.
            tr.chordCounts[s] = clampInt(b[step(kChordCounts, t, s)], 1, kSequencerChordSlots);
            const int base = kChordValues + 1088 * t + 17 * s;
            for (int k = 0; k < kSequencerChordSlots; ++k)
                tr.chordValues[s][k] = k < tr.chordCounts[s] ? b[base + k] : tr.notes[s];
            tr.octave[s] = clampInt(b[step(kOctaveSteps, t, s)], -3, 3);
            tr.velocity[s] = clampInt(b[step(kVelocitySteps, t, s)], 0, 127);
            tr.length[s] = clampInt(b[step(kLengthSteps, t, s)], 0, 100);
            tr.probability[s] = clampInt(b[step(kProbabilitySteps, t, s)], 0, 6);
            tr.ccA[s] = clampInt(b[step(kCcASteps, t, s)], 0, 201);
            tr.ccB[s] = clampInt(b[step(kCcBSteps, t, s)], 0, 201);
        }
    }
    return config;
}

// Starts from an all-zero buffer. The per-track values are written for all six tracks, but step
// blocks only for the first trackCount tracks, so an unused track's steps read back as zeros.
// Channels are written 1-based to mirror the decoder.
SequencerConfigBuffer encodeConfigBuffer(const SequencerConfig& config) {
    SequencerConfigBuffer b(kConfigBufferSize, 0);
    b[0] = kConfigBufferMagic;
    b[kTrackCountIndex] = config.trackCount;
    b[kSwingIndex] = config.swingPercent;
    const int32_t poolCount = clampInt(config.notePoolCount, 0, kNotePoolCapacity);
    b[kPoolCountIndex] = poolCount;
    for (int i = 0; i < poolCount; ++i) b[kPoolIndex + i] = config.notePool[i];

    for (int t = 0; t < kSequencerTracks; ++t) {
        const SequencerTrackConfig& tr = config.tracks[t];
        b[kResolutions + t] = tr.resolution;
        b[kChannels + t] = tr.channel + 1;
        b[kMutes + t] = tr.silenced ? 1 : 0;
        b[kCcANumbers + t] = tr.ccANumber;
        b[kCcBNumbers + t] = tr.ccBNumber;
        b[kPortamentoCCs + t] = tr.portamentoCC;
        b[kPortamentoOn + t] = tr.portamentoOnValue;
        b[kPortamentoOff + t] = tr.portamentoOffValue;
        for (int l = 0; l < kLaneLengthCount; ++l) b[kLaneLengthFields[l] + t] = tr.laneLengths[l];
        b[kDirections + t] = tr.direction;
        b[kFillModes + t] = tr.fillMode;
        b[kTrackOctaves + t] = tr.trackOctave;
        b[kTrackTransposes + t] = tr.trackTranspose;
        b[kOutputChordCounts + t] = tr.outputChordCount;
        // Only the interval count is clamped here, so no more than 16 intervals are written per
        // track even if the count stored in the config is larger.
        const int32_t intervals = clampInt(tr.outputChordCount, 0, 16);
        for (int k = 0; k < intervals; ++k) b[kOutputChordIntervals + 16 * t + k] = tr.outputChordIntervals[k];
    }
    const int32_t used = clampInt(config.trackCount, 0, kSequencerTracks);
    for (int t = 0; t < used; ++t) {
        const SequencerTrackConfig& tr = config.tracks[t];
        for (int s = 0; s < kSequencerSteps; ++s) {
            b[step(kGateSteps, t, s)] = tr.gate[s];
            b[step(kTieSteps, t, s)] = tr.tie[s];
            b[step(kNotesSteps, t, s)] = tr.notes[s];
            b[step(kFixSteps, t, s)] = tr.fix[s];
            b[step(kChordCounts, t, s)] = tr.chordCounts[s];
            const int base = kChordValues + 1088 * t + 17 * s;
            for (int k = 0; k < kSequencerChordSlots; ++k) b[base + k] = tr.chordValues[s][k];
            b[step(kOctaveSteps, t, s)] = tr.octave[s];
            b[step(kVelocitySteps, t, s)] = tr.velocity[s];
            b[step(kLengthSteps, t, s)] = tr.length[s];
            b[step(kProbabilitySteps, t, s)] = tr.probability[s];
            b[step(kCcASteps, t, s)] = tr.ccA[s];
            b[step(kCcBSteps, t, s)] = tr.ccB[s];
        }
    }
    return b;
}

double stepLengthBeats(int32_t code) {
    int32_t n = code % 100;
    if (n < 2) n = 1;
    double length = 4.0 / n;
    if (code >= 100 && code <= 199) length *= 1.5;
    else if (code >= 200 && code <= 299) length *= 0.6666666666666666;
    return length;
}

// Bit t is set when track t has no gate on within its gate lane length, or when the note pool is
// empty and no fix flag is set within its notes lane. Tracks at or past trackCount never set a
// bit. For example, a gate on step 0 with an empty pool and no fix flags still sets the bit.
int32_t tracksWithoutActiveSteps(const SequencerConfig& config) {
    int32_t mask = 0;
    const int32_t count = std::min(config.trackCount, kSequencerTracks);
    for (int t = 0; t < count; ++t) {
        const SequencerTrackConfig& tr = config.tracks[t];
        const int gateLength = clampInt(tr.laneLengths[kLengthGate], 1, 64);
        const int notesLength = clampInt(tr.laneLengths[kLengthNotes], 1, 64);
        bool anyGate = false;
        for (int s = 0; s < gateLength; ++s) anyGate = anyGate || tr.gate[s] != 0;
        bool anyFix = false;
        for (int s = 0; s < notesLength; ++s) anyFix = anyFix || tr.fix[s] != 0;
        const bool active = anyGate && (config.notePoolCount > 0 || anyFix);
        if (!active) mask |= 1 << t;
    }
    return mask;
}

} // namespace kep
