/*
 * Flattens per-track play configurations into one structure of integer lists, then packs that
 * structure into the engine's fixed-layout int32 buffer. make appends track by track, so each list
 * holds one entry or one fixed-size block per configuration, in configuration order. It also
 * limits each step's chord against the output chord's size. The packer writes a header, the note
 * pool, and then every list into a run sized for six tracks. Data for any track past the sixth is
 * therefore cut, while the track count in the header still reports it.
 */
#include "Shared/SequencerStore/HostedAppPlayPayload.h"

#include "Shared/SampleEnumerations.h"

#include <algorithm>
#include <limits>

namespace kep {

namespace {

constexpr int32_t kMagic = 0x4B455031; // "KEP1", first letter in the most significant byte
constexpr size_t kTracks = 6;
constexpr size_t kPayloadSteps = AppPlayTrackConfig::kSteps;
constexpr size_t kNotePoolWords = 128;

// Appends all 64 steps in order, so each track's lane forms one contiguous 64-entry block.
void appendSteps(std::vector<int64_t>& out, const AppPlayTrackConfig::Steps& steps)
{
    out.insert(out.end(), steps.begin(), steps.end());
}

int32_t clampedInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Exactly n words: the list's values clamped to int32, cut when longer, padded with 0 when shorter.
void appendInt32Run(std::vector<int32_t>& buffer, const std::vector<int64_t>& values, size_t n)
{
    // With n = 6 and values {3, 5}, this writes 3, 5, 0, 0, 0, 0; with eight values, only the
    // first six are written.
    for (size_t i = 0; i < n; ++i)
        buffer.push_back(i < values.size() ? clampedInt32(values[i]) : 0);
}

} // namespace

HostedAppPlayPayload HostedAppPlayPayload::make(const std::vector<AppPlayTrackConfig>& configs,
                                                const std::vector<int64_t>& notePool, int64_t swingPercent)
{
    HostedAppPlayPayload payload;
    // Counts every configuration given, even beyond six.
    payload.trackCount = static_cast<int64_t>(configs.size());
    for (const AppPlayTrackConfig& config : configs) {
        payload.resolutions.push_back(config.resolution);
        payload.channels.push_back(config.midiChannel);
        payload.trackMutes.push_back(config.mute ? 1 : 0);
        payload.ccANumbers.push_back(config.ccAController);
        payload.ccBNumbers.push_back(config.ccBController);
        payload.portamentoCCs.push_back(config.portamentoCC);
        payload.portamentoOnValues.push_back(config.portamentoOnValue);
        payload.portamentoOffValues.push_back(config.portamentoOffValue);
        payload.lastSteps.push_back(config.lastStep);
        payload.directions.push_back(config.direction);
        payload.tieLastSteps.push_back(config.tieLastStep);
        payload.notesLastSteps.push_back(config.notesLastStep);
        payload.octaveLastSteps.push_back(config.octaveLastStep);
        payload.velocityLastSteps.push_back(config.velocityLastStep);
        payload.lengthLastSteps.push_back(config.lengthLastStep);
        payload.probabilityLastSteps.push_back(config.probabilityLastStep);
        payload.ccALastSteps.push_back(config.ccALastStep);
        payload.ccBLastSteps.push_back(config.ccBLastStep);
        appendSteps(payload.gateSteps, config.gateSteps);
        appendSteps(payload.tieSteps, config.tieSteps);
        appendSteps(payload.notesSteps, config.notesSteps);

        // Output chords longer than 16 intervals keep only their first 16.
        const size_t outputCount = std::min<size_t>(config.outputChord.size(), kOutputChordIntervals);
        // A step's notes times (output-chord notes + 1) stay within the engine's 17 slots.
        const size_t maxChord = kChordValuesPerStep / (outputCount + 1);
        for (size_t s = 0; s < kPayloadSteps; ++s) {
            const int64_t note = config.notesSteps[s];
            const NoteChord& stored = config.noteStepChords[s];
            // A step without a stored chord plays as the single note of its step value.
            const NoteChord chord = stored.empty() ? NoteChord{note} : stored;
            const size_t k = std::min(maxChord, chord.size());
            payload.noteStepChordCounts.push_back(static_cast<int64_t>(k));
            // Every step writes all 17 slots; the slots past the kept chord notes repeat the
            // step's note rather than 0.
            for (size_t v = 0; v < kChordValuesPerStep; ++v)
                payload.noteStepChordValues.push_back(v < k ? chord[v] : note);
        }

        appendSteps(payload.octaveSteps, config.octaveSteps);
        appendSteps(payload.velocitySteps, config.velocitySteps);
        appendSteps(payload.lengthSteps, config.lengthSteps);
        appendSteps(payload.probabilitySteps, config.probabilitySteps);
        appendSteps(payload.ccASteps, config.ccASteps);
        appendSteps(payload.ccBSteps, config.ccBSteps);
        // The fill mode travels as its case index.
        payload.fillModes.push_back(static_cast<int64_t>(caseIndex(config.fillEmpty)));
        appendSteps(payload.fixSteps, config.fixSteps);
        payload.trackOctaves.push_back(config.trackOctave);
        payload.trackTransposes.push_back(config.trackTranspose);
        payload.outputChordCounts.push_back(static_cast<int64_t>(outputCount));
        // Every track always gets 16 interval slots, zero past the output chord's length.
        for (size_t i = 0; i < kOutputChordIntervals; ++i)
            payload.outputChordIntervals.push_back(i < outputCount ? config.outputChord[i] : 0);
    }
    payload.notePool = notePool;
    payload.swingPercent = swingPercent;
    return payload;
}

std::vector<int32_t> packSequencerConfigBuffer(const HostedAppPlayPayload& p)
{
    std::vector<int32_t> buffer;
    buffer.reserve(kSequencerConfigBufferWords);
    buffer.push_back(kMagic);
    // The header is the magic, the track count, the swing and the used length of the note pool,
    // capped at 128.
    buffer.push_back(clampedInt32(p.trackCount));
    buffer.push_back(clampedInt32(p.swingPercent));
    buffer.push_back(static_cast<int32_t>(std::min(p.notePool.size(), kNotePoolWords)));
    // Note-pool entries beyond the 128th are dropped.
    appendInt32Run(buffer, p.notePool, kNotePoolWords);
    // Per-track scalars take six words each. The order of this list is the buffer layout, so
    // moving an entry moves its run.
    for (const std::vector<int64_t>* run :
         {&p.resolutions, &p.channels, &p.trackMutes, &p.ccANumbers, &p.ccBNumbers, &p.portamentoCCs,
          &p.portamentoOnValues, &p.portamentoOffValues, &p.lastSteps, &p.directions, &p.tieLastSteps,
          &p.notesLastSteps, &p.octaveLastSteps, &p.velocityLastSteps, &p.lengthLastSteps, &p.probabilityLastSteps,
          &p.ccALastSteps, &p.ccBLastSteps, &p.fillModes, &p.trackOctaves, &p.trackTransposes, &p.outputChordCounts})
        appendInt32Run(buffer, *run, kTracks);
    // 96 words: 16 interval slots for each of six tracks.
    appendInt32Run(buffer, p.outputChordIntervals, kTracks * HostedAppPlayPayload::kOutputChordIntervals);
    // 384 words per lane: 64 steps for each of six tracks.
    for (const std::vector<int64_t>* run : {&p.gateSteps, &p.tieSteps, &p.notesSteps, &p.fixSteps, &p.noteStepChordCounts})
        appendInt32Run(buffer, *run, kTracks * kPayloadSteps);
    // 6528 words: 17 chord slots for each of the 384 steps.
    appendInt32Run(buffer, p.noteStepChordValues, kTracks * kPayloadSteps * HostedAppPlayPayload::kChordValuesPerStep);
    for (const std::vector<int64_t>* run :
         {&p.octaveSteps, &p.velocitySteps, &p.lengthSteps, &p.probabilitySteps, &p.ccASteps, &p.ccBSteps})
        appendInt32Run(buffer, *run, kTracks * kPayloadSteps);
    // Total: 4 + 128 + 22×6 + 96 + 5×384 + 6528 + 6×384 = 11112 words, matching
    // kSequencerConfigBufferWords.
    return buffer;
}

} // namespace kep
