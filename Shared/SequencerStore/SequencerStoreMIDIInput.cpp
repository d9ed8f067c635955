// The note pool following the notes held (or latched) at the MIDI input.

#include "Shared/SequencerStore/SequencerStore.h"

namespace kep {

std::vector<int64_t> SequencerStore::midiInputNotes() const
{
    std::vector<int64_t> notes;
    if (notesPoolMIDILatchEnabled()) {
        notes.assign(incomingMIDILatchedNotes.begin(), incomingMIDILatchedNotes.end());
        return notes; // the set keeps them ascending
    }
    for (const auto& [note, count] : incomingMIDINoteCountByNote) {
        if (count > 0)
            notes.push_back(note);
    }
    return notes;
}

void SequencerStore::syncNotesPoolFromMIDIInput()
{
    if (preset().notesPoolInput != NotesPoolInput::midiIn)
        return;
    std::vector<int64_t> notes = midiInputNotes();
    if (notes == preset().notesPool)
        return;
    Preset next = preset();
    next.notesPool = std::move(notes);
    preset.set(std::move(next));
    refreshAppPlayConfiguration(false, {});
}

} // namespace kep
