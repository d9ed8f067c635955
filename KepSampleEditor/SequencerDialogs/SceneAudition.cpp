/*
 * Plays a scene's chord through the store's immediate note calls while a press lasts and silences
 * it on release. It keeps the notes and channel it sent, so every note-off in end matches a
 * note-on from begin.
 */
#include "KepSampleEditor/SequencerDialogs/SceneAudition.h"

#include "Shared/SequencerStore/SequencerStore.h"

#include <algorithm>

namespace kep {

std::optional<int64_t> SceneAudition::activeTrackChannel() const {
  const auto& tracks = store_.preset().tracks;
  const auto index = static_cast<size_t>(store_.effectiveActiveTrackIndex());
  // A negative index converted to size_t becomes huge and fails this same test, so both
  // out-of-range cases give no channel.
  if (index >= tracks.size()) return std::nullopt;
  return tracks[index].midiOutputChannel;
}

void SceneAudition::begin(int64_t sceneIndex, bool auditionEnabled) {
  if (!auditionEnabled || store_.sceneCopyToActive() || store_.sceneSwapWithActive()) return;
  const auto& scenes = store_.preset().chordPresets;
  if (sceneIndex < 0 || sceneIndex >= static_cast<int64_t>(scenes.size())) return;
  // Releases any chord still sounding before a new one starts, so a second press cannot leave the
  // first chord's notes hanging.
  end();
  const std::optional<int64_t> channel = activeTrackChannel();
  if (!channel) return;
  std::vector<int64_t> notes = scenes[static_cast<size_t>(sceneIndex)].chord;
  std::sort(notes.begin(), notes.end());
  // Sort then unique drops repeated notes; e.g. a chord {64, 60, 64} sounds as 60 and 64.
  notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
  if (notes.empty()) return;
  pressed_ = true;
  channel_ = channel;
  notes_ = std::move(notes);
  for (int64_t note : notes_) store_.sendImmediateNoteOn(note, 100, *channel_);
}

void SceneAudition::end() {
  if (!pressed_) return;
  // The stored channel is used whenever one was kept; the active track's channel is read only as a
  // fallback.
  const std::optional<int64_t> channel = channel_ ? channel_ : activeTrackChannel();
  if (channel) {
    for (int64_t note : notes_) store_.sendImmediateNoteOff(note, *channel);
  }
  pressed_ = false;
  notes_.clear();
  channel_.reset();
}

}  // namespace kep
