#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace kep {

class SequencerStore;

// Echoes the notes played on the MIDI input while the note pool follows it: each note sounds once
// at velocity 100 on the active track's channel (captured at the first note and kept until all
// are released), however often it is held; with the latch on, released notes sound on until the
// next chord starts. The owner decides when it runs and tells it the audition switch's state.
class MidiInAudition {
public:
  explicit MidiInAudition(SequencerStore& store) : store_(store) {}

  // One note from the input; ignored unless the pool follows the input and audition is on.
  void noteEvent(int64_t note, bool isNoteOn, bool auditionEnabled);
  // The latch changed: with it off, notes no longer held are silenced.
  void releaseUnheld(bool latchEnabled, bool auditionEnabled);
  // Silences everything this audition started and forgets its state.
  void stop();

  const std::map<int64_t, int64_t>& noteCounts() const { return counts_; }
  const std::set<int64_t>& activeNotes() const { return active_; }
  std::optional<int64_t> channel() const { return channel_; }

private:
  bool followsInput() const;
  std::optional<int64_t> fallbackChannel() const;
  void silence(const std::set<int64_t>& notes, int64_t channel);

  SequencerStore& store_;
  std::map<int64_t, int64_t> counts_;
  std::set<int64_t> active_;
  std::optional<int64_t> channel_;
};

}  // namespace kep
