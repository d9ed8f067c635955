/*
 * Holds a value in permille and draws it as a handle on a track, with a ruler below the track and
 * a modulation bar in a child layer. Every change goes through commit, which stores the value,
 * calls refresh, and then calls the setter and onValueChanged. refresh recomputes the hit shape,
 * the overflow, the wheel probe and the layer's configuration from config_ and the bounds. The
 * pointer handlers feed dragChanged and dragEnded, and the wheel monitor, installed while the view
 * is attached, feeds wheel.
 */
#include "KepSampleEditor/Controls/KepHSlider.h"

#include "KepSampleEditor/Controls/KepLayerView.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace kep {
namespace {

// NaN gives 0; other values are clamped to 0..1000 and truncated.
int clampPermille(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, 0.0, 1000.0));
}

// The ruler below the track: its offset from the frame and its size.
constexpr double kRulerX = 3.4;
constexpr double kRulerGap = 2.59;
constexpr double kRulerHeight = 6.39;
constexpr double kRulerInset = 6.78;

}  // namespace

KepHSlider::KepHSlider() : KepHSlider(Config{}) {}

KepHSlider::KepHSlider(Config config) : wheelMonitor_(KepMouseWheelMonitor::make()) {
  bar_ = emplace<KepLayerView>();
  wheelMonitor_->setHandler([this](const ui::WheelEvent& event) { return wheel(event.deltaY, event.modifiers.has(ui::kShift)); });
  update(std::move(config));
}

KepHSlider::~KepHSlider() { wheelMonitor_->removeMonitor(); }

void KepHSlider::update(Config config) {
  config_ = std::move(config);
  // Dimming lowers the whole view to 0.7 opacity, and drawOverlay also fades the handle's light.
  setOpacity(config_.dimmed ? kDimmedOpacity : 1);
  refresh();
}

double KepHSlider::usableWidth() const { return std::max(0.0, size().width - kHandleWidth); }

// A width of 120.8 gives a usable width of 100, so the value 500 centres the handle at 10.4 + 50 =
// 60.4.
double KepHSlider::handleCenterX(double permille) const { return kHandleWidth / 2 + permille / 1000 * usableWidth(); }

ui::Rect KepHSlider::handleRect() const {
  // In the same example, the value 500 puts the handle at x 50, reaching to 70.8 and centred at
  // 60.4.
  return {config_.permille / 1000.0 * usableWidth(), (size().height - kHandleHeight) / 2, kHandleWidth, kHandleHeight};
}

std::optional<ui::Rect> KepHSlider::modulationBar() const {
  if (config_.modulationPermille == 0) return std::nullopt;
  const double base = handleCenterX(config_.permille);
  // The end is clamped to the track, so the value 900 with modulation 300 ends at 1000. min and
  // fabs let a negative modulation draw to the left of the handle.
  const double modulated =
      handleCenterX(std::clamp(static_cast<double>(config_.permille) + config_.modulationPermille, 0.0, 1000.0));
  return ui::Rect{std::min(base, modulated), (size().height - 2) / 2, std::fabs(modulated - base), 2};
}

void KepHSlider::refresh() {
  const ui::Rect b = bounds();
  setHitShape(ui::Path::rect(b.inset(-kHitOutset, -kHitOutset)));
  // The ruler hangs below the frame; the handle's glow may reach past the ends.
  setVisualOverflow({4, 4, kRulerGap + kRulerHeight + 1, 4});
  wheelMonitor_->setProbe(this);

  bar_->setFrame(b);
  const auto bar = modulationBar();
  const ui::Color color = environment(KepThemeKey).color(KepThemeColor::knobModulation);
  // The closure captures the bar and the colour by value, so the layer never reads the slider's
  // state later.
  bar_->setConfigure([bar, color](KepShapeLayer& layer, ui::Size) {
    layer.hidden = !bar;
    if (!bar) return;
    layer.frame = *bar;
    layer.backgroundColor = color;
    layer.cornerRadius = 1;
    layer.path.reset();
  });
  setNeedsDisplay();
}

void KepHSlider::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Rect b = bounds();
  canvas.fillRoundedRect(b, 1, theme.color(KepThemeColor::sliderTrack), ui::CornerStyle::continuous);
  canvas.strokeRoundedRect(b, 1, theme.color(KepThemeColor::sliderTrackBorder), ui::StrokeStyle::inside(1),
                           ui::CornerStyle::continuous);
  canvas.fillRect({0, (b.height - 1) / 2, b.width, 1}, theme.color(KepThemeColor::sliderTrackLine));

  // Ruler: 21 ticks, the even ones full height and stronger.
  const double rulerWidth = std::max(0.0, b.width - kRulerInset);
  const ui::Color ruler = theme.color(KepThemeColor::sliderRuler);
  for (int i = 0; i <= 20; ++i) {
    const bool major = i % 2 == 0;
    // Ticks start at x 3.4 and span the width less 6.78, so at width 120.8 they are 5.701 points
    // apart.
    const double x = kRulerX + i * rulerWidth / 20;
    const double top = b.height + kRulerGap;
    const double length = major ? kRulerHeight : 0.55 * kRulerHeight;
    canvas.drawLine({x, top}, {x, top + length}, ruler.opacity(major ? 0.35 : 0.16), ui::StrokeStyle::centered(1));
  }
}

void KepHSlider::drawOverlay(ui::Canvas& canvas) {
  // The handle lies above the modulation bar.
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Rect handle = handleRect();
  canvas.fillRoundedRect(handle, 1, theme.color(KepThemeColor::sliderHandle), ui::CornerStyle::continuous);
  canvas.strokeRoundedRect(handle, 1, theme.color(KepThemeColor::sliderHandleBorder), ui::StrokeStyle::inside(1),
                           ui::CornerStyle::continuous);
  const ui::Color led = theme.color(KepThemeColor::sliderLed);
  const ui::Rect window{handle.midX() - 2.6, handle.midY() - 3, 5.2, 6};
  const ui::Path windowPath = ui::Path::roundedRect(window, 1, ui::CornerStyle::continuous);
  const bool faded = config_.dimmed;
  // The group fades the shadow and the fill together to 0.3.
  if (faded) canvas.beginGroup();
  canvas.drawShadow(windowPath, ui::Shadow{led.opacity(0.3), 4, {0, 0}});
  canvas.fill(windowPath, led);
  if (faded) canvas.endGroup(0.3);
}

void KepHSlider::commit(int value) {
  if (value == config_.permille) return;
  config_.permille = value;
  refresh();
  // The callbacks are copied first, so a setter that replaces config_ does not destroy
  // onValueChanged before it runs. onValueChanged is skipped when the view is gone after the
  // setter.
  const auto setter = config_.permilleSetter;
  const auto changed = config_.onValueChanged;
  ui::ViewRef alive(this);
  if (setter) setter(value);
  if (alive && changed) changed(value);
}

void KepHSlider::dragChanged(ui::Point location, double translationX, bool shift) {
  if (!isDragging_) {
    isDragging_ = true;
    // The start value is recorded once per drag, before onInteractionBegan runs.
    dragStartPermille_ = config_.permille;
    ui::ViewRef alive(this);
    if (auto began = config_.onInteractionBegan) began();
    if (!alive) return;
  }
  double value;
  if (shift && dragStartPermille_) {
    // In fine mode, moving 96 points right adds 96 / 1920 * 1000 = 50 to the start value.
    value = *dragStartPermille_ + std::round(translationX / 1920 * 1000);  // halves away from zero
  } else {
    // In absolute mode, x 60 in a 120-point slider gives 500. The divisor is at least 1, so a zero
    // width does not divide by zero.
    value = std::round(location.x / std::max(1.0, size().width) * 1000);
  }
  commit(clampPermille(value));
}

void KepHSlider::dragEnded() {
  // No end callback runs here; the next drag records its start value again.
  isDragging_ = false;
  dragStartPermille_.reset();
}

bool KepHSlider::wheel(double deltaY, bool shift) {
  const double k = shift ? 6 : 2;
  // A deltaY of 36 without Shift gives 36 * 1000/720 / 2 = 25 steps, and with Shift about 8.33;
  // the fraction carries to the next event.
  const double total = deltaY * (1000.0 / 720) / k + wheelRemainder_;
  if (!std::isfinite(total)) {
    wheelRemainder_ = 0;
    return true;
  }
  const double whole = KepMouseWheelMonitor::wholeSteps(total);
  wheelRemainder_ = total - whole;
  if (whole == 0) return true;
  ui::ViewRef alive(this);
  // onInteractionBegan runs for every event with whole steps, even when the clamp leaves the value
  // unchanged.
  if (auto began = config_.onInteractionBegan) began();
  if (!alive) return true;
  commit(clampPermille(config_.permille + whole));
  return true;
}

bool KepHSlider::onPointerDown(const ui::PointerEvent& event) {
  if (event.button != ui::PointerButton::left) return false;
  pressed_ = true;
  pressStart_ = event.position;
  // Without Shift the press itself moves the value to the pointer; with Shift the zero translation
  // keeps the value.
  dragChanged(event.position, 0, event.modifiers.has(ui::kShift));
  return true;
}

void KepHSlider::onPointerDrag(const ui::PointerEvent& event) {
  if (pressed_) dragChanged(event.position, event.position.x - pressStart_.x, event.modifiers.has(ui::kShift));
}

void KepHSlider::onPointerUp(const ui::PointerEvent&) {
  if (!pressed_) return;
  pressed_ = false;
  dragEnded();
}

void KepHSlider::onPointerCancel() {
  // Unlike onPointerUp, this resets the drag whether or not a press was seen.
  pressed_ = false;
  dragEnded();
}

void KepHSlider::attachedToRoot() {
  // The probe is set again before the monitor starts.
  wheelMonitor_->setProbe(this);
  wheelMonitor_->installMonitor();
}

void KepHSlider::detachedFromRoot() { wheelMonitor_->removeMonitor(); }

}  // namespace kep
