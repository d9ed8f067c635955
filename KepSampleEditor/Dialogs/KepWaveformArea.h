#pragma once

#include "platform/RunLoop.h"
#include "ui/View.h"

#include <cstdint>
#include <string>

namespace kep {

class KepWaveformDialog;
class TwoFingerWaveformGestureOverlay;

// The waveform editor's strip: the visible window of the sample (screen-blended), the outside of
// the selection dimmed, the start and end markers with handles in the 18-point strip above the
// waveform (drag them to move the selection), faint ghost handles at the edges for markers
// scrolled out of view, and the playhead while the audition plays. Pointer input on the waveform
// band pans and zooms the view.
class KepWaveformArea : public ui::View {
public:
  static constexpr double kHandleStrip = 18;
  static constexpr double kHitWidth = 44;

  struct Geometry {
    double W = 1, H = 0, Hw = 0, total = 1, visStart = 0, visCount = 1, startX = 0, endX = 0;
    bool startVisible = false, endVisible = false;
    int64_t length = 0, start = 0, end = 0;
  };

  explicit KepWaveformArea(KepWaveformDialog& dialog);

  Geometry geometry() const;
  bool startGhostShown() const;
  bool endGhostShown() const;
  bool playheadShown() const;
  TwoFingerWaveformGestureOverlay* gestures() const { return gestures_; }
  // The hit areas: "startHandle", "endHandle", "startGhost", "endGhost".
  ui::View* hitArea(const std::string& id) const { return const_cast<KepWaveformArea*>(this)->findDescendant(id); }

  // Re-reads the dialog's state.
  void refresh();

  void layout() override;
  void draw(ui::Canvas& canvas) override;

protected:
  void attachedToRoot() override { refresh(); }
  void detachedFromRoot() override { playheadTimer_.cancel(); }

private:
  KepWaveformDialog& dialog_;
  TwoFingerWaveformGestureOverlay* gestures_ = nullptr;
  ui::View* startHit_ = nullptr;
  ui::View* endHit_ = nullptr;
  ui::View* startGhostHit_ = nullptr;
  ui::View* endGhostHit_ = nullptr;
  platform::RunLoopHandle playheadTimer_;
};

}  // namespace kep
