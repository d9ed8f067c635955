#pragma once
// Small value types of the sequencer store's state.

#include <cstdint>

namespace kep {

// The sequencer's modal dialogs; at most one is open (none when the store's activeModal is empty).
enum class KepModal { notesPool, chord, settings, performance, midiSetupHelp, about, patternGenerator303 };

// A pending choice of a last step: for every lane of the pattern, or for the active lane only.
enum class LastStepMode { all, single };

// The MIDI recorder's state; the case number is what the engine reports.
enum class HostedMIDIRecordMode { idle, armStart, recording, armStop };

// A track's editing selection: the selected pattern (0-based) and page (0..3). Not part of the document.
struct TrackSelection {
    int64_t pattern = 0;
    int64_t page = 0;

    bool operator==(const TrackSelection&) const = default;
};

} // namespace kep
