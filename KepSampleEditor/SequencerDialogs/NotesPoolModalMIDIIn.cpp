// The note pool dialog's audition of the MIDI input: installed in the store while the pool follows
// the input and the audition switch is on.

#include "KepSampleEditor/SequencerDialogs/NotesPoolModal.h"
#include "Shared/SequencerStore/SequencerStore.h"

namespace kep {

void NotesPoolModal::updateMIDIInAuditionHandler() {
  if (isMIDIIn() && auditionEnabled_) {
    // The handler reaches this dialog only while it exists; a stale one does nothing.
    ui::ViewRef self(this);
    store_.incomingMIDINoteEventHandler = [self](int64_t note, bool isNoteOn) {
      if (auto* dialog = static_cast<NotesPoolModal*>(self.get())) dialog->auditionMIDIInNote(note, isNoteOn);
    };
    return;
  }
  stopMIDIInAudition();
  store_.incomingMIDINoteEventHandler = nullptr;
}

void NotesPoolModal::auditionMIDIInNote(int64_t note, bool isNoteOn) {
  midiInAudition_.noteEvent(note, isNoteOn, auditionEnabled_);
}

void NotesPoolModal::releaseUnheldMIDIInAuditionNotes(bool latchEnabled) {
  midiInAudition_.releaseUnheld(latchEnabled, auditionEnabled_);
}

void NotesPoolModal::stopMIDIInAudition() { midiInAudition_.stop(); }

}  // namespace kep
