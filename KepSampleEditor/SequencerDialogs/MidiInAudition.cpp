/*
 * Turns input note events into immediate note-ons and note-offs through the store. It acts only
 * while the note pool follows MIDI input and audition is on. counts_ tracks how many times each
 * note is held, active_ holds the notes it has sounded, and channel_ is the channel captured at
 * the first note. The channel is dropped once nothing is held or sounding. stop() and
 * releaseUnheld() must use the same channel the notes started on, so they prefer channel_ over the
 * current track's.
 */
#include "KepSampleEditor/SequencerDialogs/MidiInAudition.h"

#include "Shared/SequencerStore/SequencerStore.h"

namespace kep {

namespace {

constexpr int64_t kAuditionVelocity = 100;

}  // namespace

bool MidiInAudition::followsInput() const { return store_.preset().notesPoolInput == NotesPoolInput::midiIn; }

std::optional<int64_t> MidiInAudition::fallbackChannel() const {
  const auto& tracks = store_.preset().tracks;
  const auto index = static_cast<size_t>(store_.effectiveActiveTrackIndex());
  // An active track index past the end of the track list yields no channel, and noteEvent then
  // ignores the note.
  if (index >= tracks.size()) return std::nullopt;
  return tracks[index].midiOutputChannel;
}

void MidiInAudition::silence(const std::set<int64_t>& notes, int64_t channel) {
  for (int64_t note : notes) store_.sendImmediateNoteOff(note, channel);
}

void MidiInAudition::noteEvent(int64_t note, bool isNoteOn, bool auditionEnabled) {
  if (!followsInput() || !auditionEnabled) return;
  if (!channel_) {
    channel_ = fallbackChannel();
    // Without a track there is nothing to play on.
    if (!channel_) return;
  }
  const int64_t channel = *channel_;
  const bool latched = store_.notesPoolMIDILatchEnabled();

  if (isNoteOn) {
    // A note-on that finds no held notes starts a new chord; only then does the latch silence what
    // still sounds.
    const size_t heldBefore = counts_.size();
    counts_[note] += 1;
    if (heldBefore == 0 && latched) {
      // A new chord while latched replaces the one still sounding.
      silence(active_, channel);
      active_.clear();
    }
    // Holding a note already sounding only raises its count, so 60 on, 60 on, 60 off leaves 60
    // sounding with a count of 1.
    if (active_.count(note)) return;
    active_.insert(note);
    store_.sendImmediateNoteOn(note, kAuditionVelocity, channel);
    return;
  }

  auto it = counts_.find(note);
  // A note-off with no matching note-on is ignored.
  if (it == counts_.end() || it->second < 1) return;
  if (it->second == 1) {
    counts_.erase(it);
    // With the latch on, the last release leaves the note in active_ and sounding until the next
    // chord or stop().
    if (!latched && active_.erase(note)) store_.sendImmediateNoteOff(note, channel);
  } else {
    it->second -= 1;
  }
  if (counts_.empty() && active_.empty()) channel_.reset();
}

void MidiInAudition::releaseUnheld(bool latchEnabled, bool auditionEnabled) {
  if (!followsInput() || !auditionEnabled || latchEnabled) return;
  // If neither a captured nor a track channel exists, unheld notes are still dropped from active_
  // without a note-off.
  const std::optional<int64_t> channel = channel_ ? channel_ : fallbackChannel();
  for (auto it = active_.begin(); it != active_.end();) {
    auto held = counts_.find(*it);
    if (held != counts_.end() && held->second >= 1) {
      ++it;
      continue;
    }
    if (channel) store_.sendImmediateNoteOff(*it, *channel);
    it = active_.erase(it);
  }
  if (counts_.empty() && active_.empty()) channel_.reset();
}

void MidiInAudition::stop() {
  if (!active_.empty()) {
    const std::optional<int64_t> channel = channel_ ? channel_ : fallbackChannel();
    if (channel) silence(active_, *channel);
    active_.clear();
  }
  counts_.clear();
  channel_.reset();
}

}  // namespace kep
