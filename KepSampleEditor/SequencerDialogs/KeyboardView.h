#pragma once

#include "KepSampleEditor/SequencerDialogs/KeyboardScrollRequest.h"
#include "KepSampleEditor/SequencerDialogs/PianoKeyLayout.h"
#include "platform/RunLoop.h"
#include "ui/Animation.h"
#include "ui/Color.h"
#include "ui/View.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kep {

class KeyboardCaptureView;

// The note pool dialog's scrolling piano of all 128 notes. It shows the pool in the accent colour
// and lights the notes the selected track sounds; a click toggles a note, a long press picks a pool
// note up and drags it to another key, and with audition on the touched notes sound. It keeps no
// document data: edits and sounds leave through the callbacks, everything shown comes in through
// update(). Its own capture layer takes every press and scroll, so only its own requests scroll it.
class KeyboardView : public ui::View {
public:
  struct Constants {
    double whiteW = 36;
    double blackW = 26;
    double blackToWhiteHeightRatio = 0.6;
    std::set<int64_t> blackPCs{1, 3, 6, 8, 10};
    int64_t leadingOffsetWhiteCount = 2;
    double auditionTapPreviewDuration = 0.14;
    double trackActivityHoldDuration = 0.10;
    double grabPressDuration = 0.15;
    int64_t initialCenterNote = 60;
  };

  struct Inputs {
    std::vector<int64_t> pool;
    KeyboardScrollRequest scrollRequest;
    double keyboardHeight = 155;
    double requestedScrollLeft = 0;
    std::set<int64_t> activeTrackNotes;
    ui::Color activeTrackColor;
    bool auditionEnabled = false;
    int64_t auditionChannel = 1;
    bool grabEnabled = true;
    std::function<void(int64_t note)> onToggle;
    std::function<bool(int64_t from, int64_t to)> onMove;
    std::function<void(int64_t note, int64_t channel)> onAuditionNoteOn;
    std::function<void(int64_t note, int64_t channel)> onAuditionNoteOff;
    std::function<void(double scrollLeft, double viewportWidth, double contentWidth)> onViewportChanged;
  };

  struct AuditionPress {
    int64_t note = 0;
    int64_t channel = 0;
    bool operator==(const AuditionPress&) const = default;
  };

  explicit KeyboardView(Inputs inputs);
  KeyboardView(Inputs inputs, Constants constants);
  ~KeyboardView() override;

  // A new build of the view by its owner: changes of the scroll request, the requested offset, the
  // track's notes and the audition switch are acted on; the rest is simply taken.
  void update(Inputs inputs);
  const Inputs& inputs() const { return inputs_; }
  const Constants& constants() const { return constants_; }
  const PianoKeyLayout& keyLayout() const { return layout_; }

  double contentWidth() const;
  double maxScroll() const;
  // The key's rectangle in the content (before scrolling).
  ui::Rect keyRect(int64_t note) const;
  // The note under a point of the visible area, if any.
  std::optional<int64_t> noteAt(double x, double y) const;
  bool isTrackNoteLit(int64_t note) const;

  // Pointer gestures, as the capture layer reports them in visible-area points.
  void handleTap(double x, double y);
  void beginGrab(double x, double y);
  void moveGrab(double x, double y);
  void finishGrab(double x, double y);
  void endGrab();
  void twoFingerPanBegan();
  void twoFingerPanChanged(double accumulatedX);
  void twoFingerPanEnded();

  // Scrolls to the white-key boundary nearest to `wanted`.
  void scrollToScrollLeft(double wanted);
  // Brings the note's key to the leading edge of the visible area.
  void scrollProxyToNote(int64_t note, bool animated, double duration);

  double scrollLeft() const { return scrollLeft_; }
  double viewportWidth() const { return viewportW_; }
  // The content's real offset (scrollLeft is an estimate until this reports it).
  double contentOffset() const { return contentOffset_; }
  std::optional<int64_t> grabbedSourceNote() const { return grabbedSourceNote_; }
  std::optional<int64_t> grabbedTargetNote() const { return grabbedTargetNote_; }
  bool suppressesTap() const { return suppressTap_; }
  const std::optional<AuditionPress>& auditionPress() const { return auditionPress_; }
  KeyboardCaptureView* capture() const { return capture_; }

  void layout() override;
  void draw(ui::Canvas& canvas) override;

protected:
  void attachedToRoot() override;
  void detachedFromRoot() override;

private:
  struct PendingPreview {
    int64_t note;
    int64_t channel;
    std::function<void(int64_t, int64_t)> noteOff;
    platform::RunLoopHandle timer;
  };

  void drawKey(ui::Canvas& canvas, int64_t note) const;
  void setScrollLeft(double value);
  void setContentOffset(double offset);
  void setViewportWidth(double width);
  void reportViewport() const;
  void centerOnInitialNote();
  void autoScrollToLowestNewNote(std::vector<int64_t> toPool, bool animated, int attempt);
  void trackNotesChanged(const std::set<int64_t>& notes);
  void expireHeldTrackNote(int64_t note, double scheduled);
  void endTapPreview(int64_t note, int64_t channel, const std::function<void(int64_t, int64_t)>& noteOff);
  void releaseAuditionPress();
  void cancelGrab();
  bool inPool(int64_t note) const;
  double now() const;
  // Runs work on the next turn of the main loop if the view still exists then.
  void postNextTurn(std::function<void(KeyboardView&)> work);
  void wireCapture();

  Inputs inputs_;
  Constants constants_;
  PianoKeyLayout layout_;
  KeyboardCaptureView* capture_ = nullptr;

  double scrollLeft_ = 0;
  double viewportW_ = 0;
  double contentOffset_ = 0;
  std::optional<int64_t> grabbedSourceNote_;
  std::optional<int64_t> grabbedTargetNote_;
  bool suppressTap_ = false;
  std::optional<double> twoFingerPanStartScrollLeft_;
  bool didSetInitialCenter_ = false;
  std::optional<AuditionPress> auditionPress_;
  std::set<int64_t> previousActiveTrackNotes_;
  std::map<int64_t, double> heldTrackNoteReleaseDeadlines_;

  std::unique_ptr<ui::Animation> scrollAnimation_;
  std::vector<std::unique_ptr<PendingPreview>> pendingPreviews_;
  std::vector<platform::RunLoopHandle> holdTimers_;
};

}  // namespace kep
