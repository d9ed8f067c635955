/*
 * Draws the waveform editor strip and turns pointer input on it into edits of the dialog's
 * selection and viewport. geometry maps the selected slot's sample range and the viewport's
 * visible window to x positions. The other methods recompute it on each call, so layout, drawing
 * and the hit strips follow the current store state. Four hit strips in the top band forward drags
 * to the dialog, and a gesture overlay below them forwards pans and zooms to the viewport. refresh
 * re-lays out and redraws, and keeps a repaint timer running only while the playhead is shown.
 */
#include "KepSampleEditor/Dialogs/KepWaveformArea.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Dialogs/KepWaveformDialog.h"
#include "KepSampleEditor/Dialogs/TwoFingerWaveformGestureOverlay.h"
#include "KepSampleEditor/Dialogs/WaveformMarkerHandle.h"
#include "KepSampleEditor/Dialogs/WaveformSamplesView.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Canvas.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace kep {
namespace {

namespace style = fileDialogStyle;
using Handle = KepWaveformDialog::Handle;

const ui::Color kBand = ui::Color::fromBytes(15, 18, 20);
const ui::Color kDim = ui::Color::fromBytes(6, 7, 9, 0.62);
const ui::Color kWaveformAreaCentreLine = ui::Color::fromBytes(111, 118, 129, 0.34);
const ui::Color kMarker = ui::Color::fromBytes(235, 238, 243, 0.92);
const ui::Color kPlayhead = ui::Color::fromBytes(152, 44, 46, 0.95);

// A clear strip that answers to the pointer and reports a drag in the area's coordinates.
class MarkerHitArea : public ui::View {
public:
  // The area is kept so that positions are converted into the area's coordinates rather than the
  // strip's own. The strip itself is re-framed under the pointer as the marker moves.
  MarkerHitArea(ui::View& area, std::string id, std::function<void(ui::Point)> onChange, std::function<void()> onEnd)
      : area_(area), onChange_(std::move(onChange)), onEnd_(std::move(onEnd)) {
    setIdentifier(std::move(id));
  }
  bool onPointerDown(const ui::PointerEvent& event) override {
    // Only the left button starts a drag. Returning false leaves other buttons unhandled here.
    if (event.button != ui::PointerButton::left) return false;
    pressed_ = true;
    report(event);
    return true;
  }
  void onPointerDrag(const ui::PointerEvent& event) override {
    if (pressed_) report(event);
  }
  // The up event reports a final position and then takes the cancel path, so onEnd_ runs once per
  // press.
  void onPointerUp(const ui::PointerEvent& event) override {
    if (!pressed_) return;
    report(event);
    onPointerCancel();
  }
  // The pressed_ guard stops a cancel after an up, or without any press, from calling onEnd_
  // again.
  void onPointerCancel() override {
    if (!pressed_) return;
    pressed_ = false;
    onEnd_();
  }

private:
  void report(const ui::PointerEvent& event) {
    // A position that convertFromRoot cannot map is dropped without a callback.
    if (auto p = area_.convertFromRoot(event.rootPosition)) onChange_(*p);
  }
  ui::View& area_;
  std::function<void(ui::Point)> onChange_;
  std::function<void()> onEnd_;
  bool pressed_ = false;
};

}  // namespace

KepWaveformArea::KepWaveformArea(KepWaveformDialog& dialog) : dialog_(dialog) {
  setIdentifier("waveformArea");
  setClipsToBounds(true);
  gestures_ = emplace<TwoFingerWaveformGestureOverlay>();
  // Real markers pass their current x so the dialog can keep the grab offset. Geometry is read on
  // every drag step because the range and viewport change as the drag goes on.
  auto marker = [this](const char* id, Handle handle) {
    return emplace<MarkerHitArea>(
        *this, id,
        [this, handle](ui::Point p) {
          const Geometry g = geometry();
          dialog_.dragMarker(p.x, handle, g.length, handle == Handle::start ? g.startX : g.endX, g.W, g.visStart, g.visCount);
        },
        [this] { dialog_.endMarkerDrag(); });
  };
  // Ghost strips pass no marker x, so a ghost drag puts the marker directly under the pointer.
  auto ghost = [this](const char* id, Handle handle) {
    return emplace<MarkerHitArea>(
        *this, id,
        [this, handle](ui::Point p) {
          const Geometry g = geometry();
          dialog_.dragGhostMarker(p.x, handle, g.length, g.W, g.visStart, g.visCount);
        },
        [this] { dialog_.endGhostMarkerDrag(); });
  };
  startHit_ = marker("startHandle", Handle::start);
  endHit_ = marker("endHandle", Handle::end);
  startGhostHit_ = ghost("startGhost", Handle::start);
  endGhostHit_ = ghost("endGhost", Handle::end);
}

// Example: a 1000-sample range with start 200 and end 600, visStart 100, visCount 400 and W 400
// gives startX 100 and endX 500. The end marker is then past the right edge, so endVisible is
// false.
KepWaveformArea::Geometry KepWaveformArea::geometry() const {
  Geometry g;
  const SampleRange range = dialog_.selectedSlotRange();
  g.length = range.length;
  g.start = range.start;
  g.end = range.end;
  // W, total and span are all at least 1, so an empty view or an empty sample never divides by
  // zero.
  g.W = std::max(1.0, size().width);
  g.H = size().height;
  // Hw is the waveform band's height below the handle strip, floored at 0.
  g.Hw = std::max(0.0, g.H - kHandleStrip);
  g.total = static_cast<double>(std::max<int64_t>(1, range.length));
  std::tie(g.visStart, g.visCount) = dialog_.viewport().visibleSampleWindow(g.total);
  const double span = std::max(1.0, g.visCount);
  g.startX = (static_cast<double>(range.start) - g.visStart) / span * g.W;
  g.endX = (static_cast<double>(range.end) - g.visStart) / span * g.W;
  g.startVisible = g.startX >= 0 && g.startX <= g.W;
  g.endVisible = g.endX >= 0 && g.endX <= g.W;
  return g;
}

// A ghost shows while its marker is off screen, and also while that ghost is being dragged. This
// keeps its strip from being hidden in the middle of the drag.
bool KepWaveformArea::startGhostShown() const {
  const Geometry g = geometry();
  return g.length > 0 && (!g.startVisible || dialog_.draggingGhostHandle() == Handle::start);
}

bool KepWaveformArea::endGhostShown() const {
  const Geometry g = geometry();
  return g.length > 0 && (!g.endVisible || dialog_.draggingGhostHandle() == Handle::end);
}

// The playhead needs a playing audition, a nonempty sample, a nonempty selection and a recorded
// start time.
bool KepWaveformArea::playheadShown() const {
  const SampleStore& store = dialog_.store();
  const Geometry g = geometry();
  return store.waveformAuditionPlaying() && g.length > 0 && g.end - g.start > 0 && store.waveformAuditionStartedAt();
}

// refresh follows every state change. The repeating timer only redraws, so the playhead moves at
// up to 60 frames a second during playback. The timer is cancelled once playback ends or when
// there is no run loop.
void KepWaveformArea::refresh() {
  setNeedsLayout();
  setNeedsDisplay();
  platform::RunLoop* loop = runLoop();
  if (playheadShown() && loop) {
    // The active check keeps repeated refreshes during playback from stacking timers.
    if (!playheadTimer_.active()) playheadTimer_ = loop->scheduleRepeating(1.0 / 60.0, [this] { setNeedsDisplay(); });
  } else {
    playheadTimer_.cancel();
  }
}

// Hit strips are 44 points wide and centred on each marker; for example, startX 100 gives a strip
// from 78 to 122.
void KepWaveformArea::layout() {
  const Geometry g = geometry();
  gestures_->setFrame({0, kHandleStrip, g.W, g.Hw});
  const double reach = kHitWidth / 2;
  startHit_->setFrame({g.startX - reach, 0, kHitWidth, kHandleStrip});
  endHit_->setFrame({g.endX - reach, 0, kHitWidth, kHandleStrip});
  // Ghost strips sit at fixed spots: the start ghost is centred at x 9, and the end ghost is
  // centred 9 points inside the right edge.
  startGhostHit_->setFrame({9 - reach, 0, kHitWidth, kHandleStrip});
  endGhostHit_->setFrame({std::max(0.0, g.W - 18) + 9 - reach, 0, kHitWidth, kHandleStrip});
  startGhostHit_->setHidden(!startGhostShown());
  endGhostHit_->setHidden(!endGhostShown());
  const double total = g.total, W = g.W;
  KepWaveformViewport& vp = dialog_.viewport();
  // Callbacks are rebuilt on each layout so they capture the current width and sample total. Each
  // one moves the viewport and then refreshes, so the markers and hit strips follow the new
  // window.
  TwoFingerWaveformGestureOverlay::Callbacks callbacks;
  callbacks.onPinchChanged = [this, &vp, W, total](double scale, double x) { vp.applyPinchZoom(scale, x, W, total); refresh(); };
  callbacks.onPinchEnded = [this, &vp, total] { vp.endPinchZoom(total); refresh(); };
  callbacks.onPanChanged = [this, &vp, W, total](int n, double x, double y) { vp.applyPanOrDragZoom(n, x, y, W, total); refresh(); };
  callbacks.onPanEnded = [this, &vp, total] { vp.endPanOrDragZoom(total); refresh(); };
  callbacks.onDoubleTap = [this, &vp, total] { vp.resetZoom(total); refresh(); };
  callbacks.onWheelZoom = [this, &vp, W, total](double dy, double x) { vp.applyWheelZoom(dy, x, W, total); refresh(); };
  gestures_->setCallbacks(std::move(callbacks));
}

void KepWaveformArea::draw(ui::Canvas& canvas) {
  const Geometry g = geometry();
  canvas.fillRect({0, kHandleStrip, g.W, g.Hw}, kBand);

  // The waveform goes into a cairo group and is then painted with the screen operator at 0.75
  // alpha, so it lightens the band rather than covering it. Missing or empty samples leave the
  // plain band.
  if (const auto samples = dialog_.waveformSamplesShared(); samples && !samples->empty()) {
    ui::Canvas::Scope scope(canvas);
    canvas.translate(0, kHandleStrip);
    cairo_t* cr = canvas.cairo();
    cairo_push_group(cr);
    WaveformSamplesView::render(&canvas, *samples, g.visStart, g.visStart + g.visCount, dialog_.selectedSlotGainLinear(),
                                size().width, std::max(1.0, g.H - kHandleStrip));
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
    cairo_paint_with_alpha(cr, 0.75);
  }

  // Clamping applies only to the dimming, so a selection partly off screen dims just the visible
  // outside part. Marker lines and handles use the raw x and are clipped by the view's bounds.
  const double clampedStart = std::clamp(g.startX, 0.0, g.W);
  const double clampedEnd = std::clamp(g.endX, 0.0, g.W);
  canvas.fillRect({0, kHandleStrip, clampedStart, g.Hw}, kDim);
  canvas.fillRect({clampedEnd, kHandleStrip, std::max(0.0, g.W - clampedEnd), g.Hw}, kDim);
  canvas.fillRect({0, kHandleStrip + g.Hw * 0.5, g.W, 1}, kWaveformAreaCentreLine);

  // A marker takes the accent colour while it is the dialog's dragging handle, whether the drag
  // began on the marker or on its ghost.
  auto colour = [&](Handle h) { return dialog_.draggingHandle() == h ? KepPalette::accent : kMarker; };
  auto drawHandle = [&](bool isStart, ui::Point origin, const ui::Color& color) {
    canvas.fill(WaveformMarkerHandle::triangle(isStart).transformed(ui::Transform::translation(origin.x, origin.y)), color);
  };
  for (Handle h : {Handle::start, Handle::end}) {
    const bool isStart = h == Handle::start;
    const double x = isStart ? g.startX : g.endX;
    canvas.fillRect({x - 1, 1, 2, std::max(0.0, g.H - 1)}, colour(h));
    drawHandle(isStart, {isStart ? x : x - 9, 1}, colour(h));
  }
  // Faint ghost handles are drawn only while their marker is off screen. Once the marker is
  // dragged back into view, the real marker shows instead.
  if (startGhostShown() && !g.startVisible) drawHandle(true, {0, 1}, colour(Handle::start).opacity(0.28));
  if (endGhostShown() && !g.endVisible) drawHandle(false, {std::max(0.0, g.W - 18) + 9, 1}, colour(Handle::end).opacity(0.28));

  if (playheadShown()) {
    platform::RunLoop* loop = runLoop();
    // Without a run loop, the time passed is 0.
    const double x = dialog_.auditionPlayheadX(loop ? loop->now() : 0, g.W);
    canvas.fillRect({x - 1, kHandleStrip, 2, g.Hw}, kPlayhead);
  }
}

}  // namespace kep
