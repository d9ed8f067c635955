#pragma once

#include "platform/Observable.h"
#include "ui/Events.h"
#include "ui/Geometry.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>

namespace kep::ui {
class RootView;
}

namespace kep {

// Routes scroll events to the value control under the pointer. Each wheel-enabled control owns one
// monitor, which watches every scroll event of its window before any view sees it. A gesture that
// starts over a control stays with it while the touchpad's momentum events arrive, even when the
// pointer drifts over another control. The wheel area is the control's frame (its probe area), not
// its hit shape. Main thread only.
class KepMouseWheelMonitor : public std::enable_shared_from_this<KepMouseWheelMonitor> {
public:
  // Answers true when the event was used; a used event is consumed. Handlers get scrolling deltas
  // in points, as a touchpad gives them (the event is marked precise).
  using Handler = std::function<bool(const ui::WheelEvent&)>;

  // One wheel notch in points: one step of the number display, about two of a knob over 0..100
  // (a third of that with Shift).
  static constexpr double kPointsPerWheelNotch = 33;
  // The event with its deltas in points.
  static ui::WheelEvent scrollingDeltas(const ui::WheelEvent& event);
  // The whole steps of a wheel total (truncated toward zero). Totals carry fractions from event to
  // event: one a rounding error away from a whole number is that number, so turning back as many
  // notches as were turned returns the value.
  static double wholeSteps(double total);

  static std::shared_ptr<KepMouseWheelMonitor> make();
  ~KepMouseWheelMonitor();
  KepMouseWheelMonitor(const KepMouseWheelMonitor&) = delete;
  KepMouseWheelMonitor& operator=(const KepMouseWheelMonitor&) = delete;

  // The view that marks the control's area, and that area in the view's coordinates (its bounds
  // when none is given).
  void setProbe(ui::View* view, std::optional<ui::Rect> area = {});
  ui::View* probe() const { return probe_.get(); }
  void setHandler(Handler onWheel) { onWheel_ = std::move(onWheel); }

  // Adds the event monitor to the probe's window; does nothing when one is installed or the probe
  // is in no window. Controls install on attaching and remove on detaching.
  void installMonitor();
  void removeMonitor();
  bool isInstalled() const { return root_ != nullptr; }

  // The monitor's decision for one event: true when the event is consumed.
  bool handleScrollEvent(const ui::WheelEvent& event);

  // Whether the event lies over the probe's area in the probe's own window, the area's left and
  // bottom edges inside, its right and top edges outside. A probe that takes no pointer input
  // (hidden, disabled, hit testing off) or lies under a view unrelated to it (a dialog's backdrop)
  // never matches.
  static bool isPointerOverProbe(const ui::WheelEvent& event, const ui::RootView* eventWindow, ui::View* probe,
                                 const ui::Rect& area);

  // The monitor that owns the scroll gesture in progress, if any.
  static std::shared_ptr<KepMouseWheelMonitor> capturedWheelMonitor();

private:
  KepMouseWheelMonitor() = default;
  ui::Rect probeArea() const;

  ui::ViewRef probe_;
  std::optional<ui::Rect> area_;
  Handler onWheel_;
  platform::Subscription monitor_;
  ui::RootView* root_ = nullptr;
};

}  // namespace kep
