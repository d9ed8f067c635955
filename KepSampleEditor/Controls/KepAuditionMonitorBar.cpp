/*
 * Shows a level from 0 to 100 as a filled track with its text, and lets the pointer and the wheel
 * change it. The pointer handlers feed dragChanged and dragEnded. The wheel monitor is installed
 * while the view is attached to the root and feeds wheel. Each change goes through write, which
 * stores the level, asks for a redraw and calls levelSetter. dragStartLevel_ marks a drag in
 * progress, dragMoved_ tells a drag from a click, lastTapEndTime_ pairs clicks into a double
 * click, and wheelRemainder_ carries fractional wheel steps from one event to the next.
 */
#include "KepSampleEditor/Controls/KepAuditionMonitorBar.h"

#include "Shared/Library/LibraryNames.h"
#include "platform/RunLoop.h"
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace kep {
namespace {

// NaN becomes 0; other values are clamped to 0..100 and truncated, so 71.9 gives 71 and 250 gives
// 100.
int clampLevel(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, 0.0, 100.0));
}

}  // namespace

KepAuditionMonitorBar::KepAuditionMonitorBar() : KepAuditionMonitorBar(Config{}) {}

KepAuditionMonitorBar::KepAuditionMonitorBar(Config config) : wheelMonitor_(KepMouseWheelMonitor::make()) {
  wheelMonitor_->setHandler([this](const ui::WheelEvent& event) { return wheel(event.deltaY, event.modifiers.has(ui::kShift)); });
  update(std::move(config));
}

KepAuditionMonitorBar::~KepAuditionMonitorBar() { wheelMonitor_->removeMonitor(); }

void KepAuditionMonitorBar::update(Config config) {
  // Compared before config_ is replaced. At construction config_ still holds the defaults, so a
  // config of the default size asks for no layout.
  const bool resized = config.width != config_.width || config.height != config_.height;
  config_ = std::move(config);
  if (resized) setNeedsLayout();
  refreshShape();
  setNeedsDisplay();
}

void KepAuditionMonitorBar::refreshShape() {
  // Clicks a little outside the bar still take it; the wheel acts over the bar itself.
  const ui::Rect bar = barRect();
  setHitShape(ui::Path::rect(bar.inset(-kHitOutset, -kHitOutset)));
  wheelMonitor_->setProbe(this, bar);
}

ui::Rect KepAuditionMonitorBar::barRect() const {
  const ui::Size frame = barSize();
  return ui::Rect::fromOriginSize(ui::Alignment::center().place(frame, bounds()), frame);
}

double KepAuditionMonitorBar::fillWidth() const {
  // With the default width 78, level 1 gives 0.78, which is raised to 2 so the fill stays visible.
  // Level 50 gives 39, and level 0 draws no fill.
  const double f = std::clamp(config_.level, 0, 100) / 100.0;
  return f > 0 ? std::max(2.0, f * config_.width) : 0;
}

std::string KepAuditionMonitorBar::levelText() const { return auditionLevelText(config_.level); }

ui::Size KepAuditionMonitorBar::barSize() const {
  return {std::max(0.0, config_.width), std::max(0.0, config_.height)};
}

void KepAuditionMonitorBar::draw(ui::Canvas& canvas) {
  const ui::Rect bar = barRect();
  canvas.fillRoundedRect(bar, 2, ui::Color::fromBytes(14, 16, 19), ui::CornerStyle::continuous);
  const double fill = fillWidth();
  if (fill > 0) {
    canvas.fillRoundedRect({bar.x, bar.y, fill, bar.height}, 2, ui::Color::fromBytes(188, 182, 163),
                           ui::CornerStyle::continuous);
  }
  canvas.strokeRoundedRect(bar, 2, ui::Color::fromBytes(99, 109, 120, 0.35), ui::StrokeStyle::inside(1),
                           ui::CornerStyle::continuous);
  ui::TextStyle style{ui::Font::system(8.6, ui::FontWeight::semibold), ui::Color::fromBytes(51, 52, 54)};
  style.tracking = 0.2;
  style.tabularDigits = true;
  auto text = ui::TextLayout::cached(levelText(), style);
  const ui::Size s = text->size();
  text->draw(canvas, {bar.midX() - s.width / 2, bar.midY() - s.height / 2});
}

void KepAuditionMonitorBar::tellInteracting(bool interacting) {
  // The callback is copied before it runs, so an update from inside it cannot destroy the function
  // being called.
  if (auto told = config_.onInteracting) told(interacting);
}

void KepAuditionMonitorBar::write(int level) {
  // An unchanged level asks for no redraw and calls no setter. The level is stored before the
  // setter runs, so level() already returns it inside the setter.
  if (level == config_.level) return;
  config_.level = level;
  setNeedsDisplay();
  if (auto setter = config_.levelSetter) setter(level);
}

void KepAuditionMonitorBar::dragChanged(ui::Point translation) {
  const int start = dragStartLevel_.value_or(config_.level);
  if (!dragStartLevel_) {
    dragStartLevel_ = start;
    ui::ViewRef alive(this);
    tellInteracting(true);
    if (!alive) return;
  }
  // Moving 150 points right or 240 points up spans 100 steps; moving down or left lowers the
  // level. For a translation of (75, -60): (0.5 + 0.25) * 100 = 75 steps, so a drag that starts at
  // 20 writes 95.
  double steps = std::round((translation.x / 150 - translation.y / 240) * 100);  // halves away from zero
  // A press without movement leaves dragMoved_ false, so its release still counts as a click.
  if (!std::isfinite(steps) || steps == 0) return;
  dragMoved_ = true;
  write(clampLevel(start + steps));
}

void KepAuditionMonitorBar::dragEnded(double now) {
  dragStartLevel_.reset();
  ui::ViewRef alive(this);
  tellInteracting(false);
  if (!alive) return;
  if (dragMoved_) {
    dragMoved_ = false;
    lastTapEndTime_.reset();
    return;
  }
  // A click that did not move: the second within the interval resets the level.
  if (lastTapEndTime_ && now - *lastTapEndTime_ < kDoubleClickInterval) {
    lastTapEndTime_.reset();
    write(kResetLevel);
  } else {
    lastTapEndTime_ = now;
  }
}

bool KepAuditionMonitorBar::wheel(double deltaY, bool shift) {
  const double k = shift ? 6 : 2;
  // Shift divides by 6 instead of 2. A deltaY of 36 without Shift gives 36 * 100/720 / 2 = 2.5
  // steps, plus whatever earlier events left over.
  const double v = deltaY * (100.0 / 720) / k + wheelRemainder_;
  if (!std::isfinite(v)) {
    // A non-finite value also drops the carried remainder, so one bad event does not affect later
    // ones.
    wheelRemainder_ = 0;
    return true;
  }
  const double n = KepMouseWheelMonitor::wholeSteps(v);
  wheelRemainder_ = v - n;
  if (n == 0) return true;
  const int level = clampLevel(config_.level + n);
  if (level == config_.level) return true;
  write(level);
  ui::ViewRef alive(this);
  tellInteracting(true);
  if (alive) tellInteracting(false);
  return true;
}

bool KepAuditionMonitorBar::onPointerDown(const ui::PointerEvent& event) {
  if (event.button != ui::PointerButton::left) return false;
  pressed_ = true;
  pressStart_ = event.position;
  // A zero translation records the start level and tells the listener without changing the level.
  dragChanged({0, 0});
  return true;
}

void KepAuditionMonitorBar::onPointerDrag(const ui::PointerEvent& event) {
  if (pressed_) dragChanged(event.position - pressStart_);
}

void KepAuditionMonitorBar::onPointerUp(const ui::PointerEvent& event) {
  if (!pressed_) return;
  pressed_ = false;
  dragEnded(event.timestamp);
}

void KepAuditionMonitorBar::onPointerCancel() {
  if (!pressed_) return;
  pressed_ = false;
  // A cancelled press is no click.
  dragMoved_ = true;
  const platform::RunLoop* loop = runLoop();
  // dragMoved_ is now true, so dragEnded returns before it reads the time, and the 0 used without
  // a run loop never reaches the click timing.
  dragEnded(loop ? loop->now() : 0);
}

void KepAuditionMonitorBar::attachedToRoot() {
  refreshShape();
  wheelMonitor_->installMonitor();
}

void KepAuditionMonitorBar::detachedFromRoot() { wheelMonitor_->removeMonitor(); }

}  // namespace kep
