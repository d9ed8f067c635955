// Step recording: notes played while it is on are written into the current pattern at the step
// whose grid time is nearest to the beat they were played at, with the pattern's own resolution
// and direction; notes ahead of the playhead wait until it reaches them.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Sequencer.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/SequencerLaneKinds.h"
#include "vst3/winui/Widgets/TopBarChip.h"

namespace kep::vst3 {

using namespace winui;

void KepSampleEditorViewWin::ToggleStepRecord() {
    stepRecordEnabled = !stepRecordEnabled;
    // Turning recording off forces every waiting note to be written so none are lost.
    if (!stepRecordEnabled) FlushPendingStepNotes(true);
    if (stepRecordChip != nullptr) {
        stepRecordChip->on = stepRecordEnabled;
        stepRecordChip->invalid();
    }
    ShowLastChanged("STEP REC", stepRecordEnabled ? "ON" : "OFF");
}

// Notes from the pads are recorded only for slots holding sample data, with velocity 100. The NaN
// beat means the current transport position is used.
void KepSampleEditorViewWin::StepRecordSlotNote(int slot, int note, int channel) {
    if (slot < 0 || slot > 5 || model.document.slots[static_cast<size_t>(slot)].sample_data.empty()) return;
    StepRecordNote(note, 100, channel, std::nan(""));
}

void KepSampleEditorViewWin::StepRecordNote(int note, int velocity, int channel, double beat) {
    const int track = model.currentTrackIndex;
    if (!stepRecordEnabled || !model.useSequencer || !model.sequencerPresent || track < 0 || track > 5 ||
        static_cast<size_t>(track) >= model.sequencer.tracks.size())
        return;
    const SequencerTrack& t = model.sequencer.tracks[static_cast<size_t>(track)];
    // The note must arrive on the track's MIDI output channel; incoming MIDI is passed here with
    // 1-based channels.
    if (t.midiOutputChannel != channel) return;
    const int32_t patternIndex = model.playOptions.patternIndices[static_cast<size_t>(track)];
    if (patternIndex < 0 || static_cast<size_t>(patternIndex) >= t.patterns.size()) return;
    const SequencerPattern& pattern = t.patterns[static_cast<size_t>(patternIndex)];
    // The gate lane's last step sets the cycle length; a value of 0 or below records nothing.
    const int32_t last = pattern.lanes[kLaneGate].lastStep;
    if (last <= 0) return;

    const KepVst3EngineHooks& h = model.hooks;
    const bool moving = h.isTransportMoving != nullptr && h.isTransportMoving(h.engine) != 0;
    const double now = h.beatPosition != nullptr ? h.beatPosition(h.engine) : 0.0;
    if (!std::isfinite(beat)) beat = now;
    if (!moving || !std::isfinite(beat)) {
        ShowLastChanged("STEP REC", "WAIT FOR TRANSPORT");
        return;
    }
    const double anchor = h.gridAnchorBeat != nullptr ? h.gridAnchorBeat(h.engine) : 0.0;
    double length = resolutionStepBeats(pattern.resolution);
    if (!(length > 0)) length = 0.25;
    // The beat is snapped to the nearest grid step, and the anchor's grid position is subtracted.
    // Example: with 0.25-beat steps, beat 10.1 gives 40.4, which rounds to 40; anchor 2.0 gives 8,
    // so the counter is 32. computeStepIndex then maps that count through the last step and
    // direction.
    const double a = std::round(beat / length);
    const double counter = a - std::floor((std::isfinite(anchor) ? anchor : 0.0) / length);
    // The bound keeps the counter exactly representable before the cast to int64.
    if (!std::isfinite(counter) || std::abs(counter) > 9.0e15) return;
    const int32_t step = computeStepIndex(static_cast<int64_t>(counter), last, pattern.direction, track);

    // The note is taken relative to note 60. Example: note 57 gives c = -3, so semitone 9 and
    // octave floor(-0.25) = -1. The octave is clamped to -3..3.
    const int c = std::clamp(note, 0, 127) - 60;
    RecordedStepNote entry;
    entry.track = track;
    entry.pattern = patternIndex;
    entry.step = step;
    entry.semitone = ((c % 12) + 12) % 12;
    entry.octave = std::clamp(static_cast<int>(std::floor(c / 12.0)), -3, 3);
    entry.velocity = std::clamp(velocity, 0, 127);
    entry.beat = a * length;
    // A note snapped to a grid time after the playhead waits in the pending list; any other note
    // is written at once.
    if (entry.beat > now)
        pendingStepNotes.push_back(entry);
    else
        WriteRecordedStep(entry);
}

// Writes each waiting note whose grid beat the playhead has reached. All of them are written when
// forced, when the transport is stopped, or when the playhead has moved back since the last flush.
void KepSampleEditorViewWin::FlushPendingStepNotes(bool force) {
    if (pendingStepNotes.empty()) return;
    const KepVst3EngineHooks& h = model.hooks;
    const double b = h.beatPosition != nullptr ? h.beatPosition(h.engine) : 0.0;
    const double previous = std::exchange(lastFlushBeat, b);
    const bool stopped = h.isTransportMoving == nullptr || h.isTransportMoving(h.engine) == 0;
    const bool jumped = previous > b + 1e-9;
    std::vector<RecordedStepNote> waiting;
    // The list is moved out and cleared so the loop works on its own copy.
    const std::vector<RecordedStepNote> entries = std::move(pendingStepNotes);
    pendingStepNotes.clear();
    for (const RecordedStepNote& entry : entries) {
        if (force || stopped || jumped || b >= entry.beat)
            WriteRecordedStep(entry);
        else
            waiting.push_back(entry);
    }
    // Writing may not add notes, but keep any that arrived meanwhile after the waiting ones.
    waiting.insert(waiting.end(), pendingStepNotes.begin(), pendingStepNotes.end());
    pendingStepNotes = std::move(waiting);
}

// Validates track, pattern and step, then writes gate on, tie off, the note, fix 1, the octave and
// the velocity at that step. Lanes shorter than 64 steps are first padded with each kind's
// default.
void KepSampleEditorViewWin::WriteRecordedStep(const RecordedStepNote& entry) {
    SequencerDocument& doc = model.sequencer;
    if (!model.sequencerPresent || entry.track < 0 || static_cast<size_t>(entry.track) >= doc.tracks.size()) return;
    SequencerTrack& track = doc.tracks[static_cast<size_t>(entry.track)];
    if (entry.pattern < 0 || static_cast<size_t>(entry.pattern) >= track.patterns.size()) return;
    if (entry.step < 0 || entry.step > 63) return;
    SequencerPattern& pattern = track.patterns[static_cast<size_t>(entry.pattern)];
    const auto s = static_cast<size_t>(entry.step);
    const std::pair<int32_t, int32_t> written[] = {{kLaneGate, 1},        {kLaneTie, 0},
                                                   {kLaneNotes, entry.semitone}, {kLaneFix, 1},
                                                   {kLaneOctave, entry.octave},  {kLaneVelocity, entry.velocity}};
    for (const auto& [kind, value] : written) {
        SequencerLane& lane = pattern.lanes[static_cast<size_t>(kind)];
        if (lane.steps.size() < 64) lane.steps.resize(64, defaultStepValue(kind));
        lane.steps[s] = value;
    }
    SequencerLane& notes = pattern.lanes[kLaneNotes];
    // In a chord-holding notes lane, the first note at the step is replaced, or added if the step
    // is empty; any further chord notes are kept.
    if (notes.holdsChords) {
        if (notes.stepNotes.size() <= s) notes.stepNotes.resize(s + 1);
        if (notes.stepNotes[s].empty())
            notes.stepNotes[s].push_back(entry.semitone);
        else
            notes.stepNotes[s][0] = entry.semitone;
    }
    model.SequencerDocumentChanged();
    SyncSequencerPanel();
}

} // namespace kep::vst3
