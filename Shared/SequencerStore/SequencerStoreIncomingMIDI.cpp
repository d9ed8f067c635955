// Messages from the MIDI input: step recording of played notes, the held and latched notes behind the
// notes pool's MIDI-in mode, and the switch of that mode.

#include "Shared/SequencerStore/SequencerStore.h"

namespace kep {

bool SequencerStore::isOwnerThread() const
{
    return std::this_thread::get_id() == ownerThread_;
}

void SequencerStore::handleIncomingMIDIMessage(uint8_t status, uint8_t data1, uint8_t data2)
{
    if (!isOwnerThread()) {
        runLoop_.post(weakly([status, data1, data2](SequencerStore& store) {
            store.handleIncomingMIDIMessage(status, data1, data2);
        }));
        return;
    }
    const int64_t note = data1 & 0x7F;
    if (status >= 0x80 && status <= 0x8F) {
        handleIncomingMIDINote(note, false);
        return;
    }
    if (status >= 0x90 && status <= 0x9F) {
        const int64_t velocity = data2 & 0x7F;
        // Recording sees the note before the held-note bookkeeping does; velocity 0 is a note-off.
        if (velocity > 0)
            handleLiveStepRecordNote(note, velocity, (status & 0x0F) + 1);
        handleIncomingMIDINote(note, velocity > 0);
    }
}

void SequencerStore::handleIncomingMIDINote(int64_t note, bool isOn)
{
    if (note < 0 || note > 127)
        return;
    if (!isOwnerThread()) {
        runLoop_.post(weakly([note, isOn](SequencerStore& store) { store.handleIncomingMIDINote(note, isOn); }));
        return;
    }
    if (isOn) {
        // With the latch, a note played while no key is held begins a new chord.
        if (notesPoolMIDILatchEnabled() && incomingMIDINoteCountByNote.empty())
            incomingMIDILatchedNotes.clear();
        incomingMIDILatchedNotes.insert(note);
        incomingMIDINoteCountByNote[note] += 1;
    } else if (const auto it = incomingMIDINoteCountByNote.find(note); it != incomingMIDINoteCountByNote.end()) {
        if (it->second > 1)
            it->second -= 1;
        else
            incomingMIDINoteCountByNote.erase(it);
    }
    syncNotesPoolFromMIDIInput();
    if (incomingMIDINoteEventHandler)
        incomingMIDINoteEventHandler(note, isOn);
}

void SequencerStore::applyNotesPoolInput(NotesPoolInput input)
{
    Preset next = preset();
    next.notesPoolInput = input;
    if (input == NotesPoolInput::midiIn) {
        next.notesPool = midiInputNotes();
    } else {
        const int64_t scene = activeSceneIndex();
        const bool valid = scene >= 0 && scene < static_cast<int64_t>(next.chordPresets.size());
        next.notesPool = valid ? next.chordPresets[static_cast<size_t>(scene)].chord : std::vector<int64_t>{};
    }
    preset.set(std::move(next));
}

} // namespace kep
