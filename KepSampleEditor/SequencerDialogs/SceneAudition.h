#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kep {

class SequencerStore;

// Sounds a scene's chord while its cell in the note pool dialog is held: the distinct notes,
// ascending, at velocity 100 on the active track's channel. The notes and channel taken at the
// press are the ones released, whatever changes meanwhile.
class SceneAudition {
public:
  explicit SceneAudition(SequencerStore& store) : store_(store) {}

  // Press on scene cell n; nothing while audition is off or a copy or swap is armed.
  void begin(int64_t sceneIndex, bool auditionEnabled);
  void end();

  bool isPressed() const { return pressed_; }
  const std::vector<int64_t>& notes() const { return notes_; }
  std::optional<int64_t> channel() const { return channel_; }

private:
  std::optional<int64_t> activeTrackChannel() const;

  SequencerStore& store_;
  bool pressed_ = false;
  std::vector<int64_t> notes_;
  std::optional<int64_t> channel_;
};

}  // namespace kep
