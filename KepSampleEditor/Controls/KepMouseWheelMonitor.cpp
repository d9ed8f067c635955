#include "KepSampleEditor/Controls/KepMouseWheelMonitor.h"

#include "ui/RootView.h"

#include <cmath>

namespace kep {
namespace {

// The one monitor that owns the scroll gesture in progress, shared by all monitors of the process.
std::weak_ptr<KepMouseWheelMonitor>& capturedSlot() {
  static std::weak_ptr<KepMouseWheelMonitor> captured;
  return captured;
}

bool takesPointerInput(const ui::View* view) {
  if (!view->isShown() || !view->isEffectivelyEnabled()) return false;
  for (const ui::View* v = view; v; v = v->parent()) {
    if (v->hitTestMode() == ui::HitTestMode::none || v->opacity() <= 0) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<KepMouseWheelMonitor> KepMouseWheelMonitor::make() {
  return std::shared_ptr<KepMouseWheelMonitor>(new KepMouseWheelMonitor());
}

KepMouseWheelMonitor::~KepMouseWheelMonitor() = default;

std::shared_ptr<KepMouseWheelMonitor> KepMouseWheelMonitor::capturedWheelMonitor() { return capturedSlot().lock(); }

ui::WheelEvent KepMouseWheelMonitor::scrollingDeltas(const ui::WheelEvent& event) {
  ui::WheelEvent scrolled = event;
  if (!event.precise) {
    // A wheel's events count notches (lines); the controls' rules are written for points.
    scrolled.deltaX *= kPointsPerWheelNotch;
    scrolled.deltaY *= kPointsPerWheelNotch;
    scrolled.precise = true;
  }
  return scrolled;
}

void KepMouseWheelMonitor::setProbe(ui::View* view, std::optional<ui::Rect> area) {
  probe_ = ui::ViewRef(view);
  area_ = area;
}

ui::Rect KepMouseWheelMonitor::probeArea() const {
  if (area_) return *area_;
  const ui::View* view = probe_.get();
  return view ? view->bounds() : ui::Rect{};
}

void KepMouseWheelMonitor::installMonitor() {
  if (root_) return;
  ui::View* view = probe_.get();
  ui::RootView* root = view ? view->root() : nullptr;
  if (!root) return;
  std::weak_ptr<KepMouseWheelMonitor> weak = weak_from_this();
  monitor_ = root->addWheelMonitor([weak](const ui::WheelEvent& event) {
    auto self = weak.lock();
    if (!self) return false;
    return self->handleScrollEvent(event);
  });
  root_ = root;
}

void KepMouseWheelMonitor::removeMonitor() {
  monitor_.reset();
  root_ = nullptr;
}

double KepMouseWheelMonitor::wholeSteps(double total) {
  const double nearest = std::round(total);
  return std::abs(total - nearest) < 1e-9 ? nearest : std::trunc(total);
}

bool KepMouseWheelMonitor::handleScrollEvent(const ui::WheelEvent& event) {
  auto& captured = capturedSlot();
  const bool owner = captured.lock().get() == this;
  if (event.momentumPhase != ui::WheelPhase::none) {
    // Inertial events follow the gesture's owner wherever the pointer is.
    if (!owner) return false;
    if (event.momentumPhase == ui::WheelPhase::ended || event.momentumPhase == ui::WheelPhase::cancelled) {
      captured.reset();
    }
  } else {
    ui::View* view = probe_.get();
    if (view && isPointerOverProbe(event, root_, view, probeArea())) {
      captured = weak_from_this();
    } else {
      if (owner) captured.reset();
      return false;
    }
  }
  if (!onWheel_) return false;
  // The handler may replace itself (a control updated from inside it): call a copy.
  Handler handler = onWheel_;
  return handler(scrollingDeltas(event));
}

bool KepMouseWheelMonitor::isPointerOverProbe(const ui::WheelEvent& event, const ui::RootView* eventWindow,
                                              ui::View* probe, const ui::Rect& area) {
  if (!probe || !eventWindow) return false;
  ui::RootView* window = probe->root();
  if (!window || window != eventWindow) return false;
  if (!takesPointerInput(probe)) return false;
  const ui::Rect r = probe->convertRectToRoot(area);
  const ui::Point p = event.rootPosition;
  // Window coordinates grow downward here: the top edge is the smaller y and lies outside.
  if (!(p.x >= r.minX() && p.x < r.maxX() && p.y > r.minY() && p.y <= r.maxY())) return false;
  // Whatever is drawn over the control and takes the pointer (a dialog, its backdrop) keeps the
  // wheel away from it; the control's own parts and its containers do not.
  ui::View* top = window->hitTest(p);
  return !top || top->isDescendantOf(probe) || probe->isDescendantOf(top);
}

}  // namespace kep
