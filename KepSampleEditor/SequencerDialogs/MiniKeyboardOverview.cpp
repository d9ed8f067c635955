/*
 * Draws the whole keyboard from a PianoKeyLayout scaled into a 40-point strip. Pool notes are
 * painted in the accent colour. Shades cover what lies outside the visible range, and a frame
 * marks the range itself. geometryFor turns the reported scroll offset, viewport and content
 * widths into strip coordinates. Pointer events go through a DragGesture. Dragging the frame
 * requests offsets relative to the offset at the drag's start; a click off the frame requests an
 * offset that centres the viewport on the clicked spot. All requests go out through
 * fields_.onScrollRequest, and nothing changes here until update() brings new fields.
 */
#include "KepSampleEditor/SequencerDialogs/MiniKeyboardOverview.h"

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace kep {

namespace {

constexpr double kWindowMinWidth = 16;
constexpr double kMiniKeyboardOverviewCornerRadius = 4;

}  // namespace

// layout_ is built from fields_.blackPCs, which is declared before it and so is already
// initialised.
MiniKeyboardOverview::MiniKeyboardOverview(Fields fields) : fields_(std::move(fields)), layout_(fields_.blackPCs) {
  setFixedHeight(40);
}

void MiniKeyboardOverview::update(Fields fields) {
  // The key layout is rebuilt only when the black pitch classes change; other updates reuse it.
  if (fields.blackPCs != fields_.blackPCs) layout_ = PianoKeyLayout(fields.blackPCs);
  fields_ = std::move(fields);
  setNeedsDisplay();
}

void MiniKeyboardOverview::sizeChanged() {
  // The rounded clip shape follows the view's bounds, so it is rebuilt on every size change.
  setClipShape(ui::Path::roundedRect(bounds(), kMiniKeyboardOverviewCornerRadius, ui::CornerStyle::continuous));
}

MiniKeyboardOverview::Geometry MiniKeyboardOverview::geometry() const {
  return geometryFor(size(), fields_, layout_.whiteKeyCount());
}

MiniKeyboardOverview::Geometry MiniKeyboardOverview::geometryFor(ui::Size size, const Fields& f, int64_t whiteKeyCount) {
  Geometry g;
  // Non-finite sizes, or sizes below 1, become 1, so later divisions by width and contentWidth
  // never divide by zero.
  g.width = std::max(1.0, std::isfinite(size.width) ? size.width : 1.0);
  g.height = std::max(1.0, std::isfinite(size.height) ? size.height : 1.0);
  g.whiteWidth = g.width / static_cast<double>(std::max<int64_t>(1, whiteKeyCount));
  g.contentWidth = std::max(1.0, std::isfinite(f.contentWidth) ? f.contentWidth : 1.0);
  // An offset beyond the maximum, or a negative or non-finite one, is clamped into 0…maxScroll.
  const double m = g.contentWidth - f.viewportWidth;
  g.maxScroll = std::isfinite(m) && m > 0 ? m : 0;
  g.scrollLeft = std::isfinite(f.scrollLeft) && f.scrollLeft > 0 ? std::min(f.scrollLeft, g.maxScroll) : 0;
  // Content offsets map to strip points by width / contentWidth. A 200-point strip over 2000
  // points of content with the viewport at 300 gives windowX 30, and a 500-point viewport gives
  // windowWidth 50.
  g.windowX = g.scrollLeft / g.contentWidth * g.width;
  const double fraction = f.viewportWidth / g.contentWidth;
  g.windowWidth = (std::isfinite(fraction) && fraction > 0 ? std::min(fraction, 1.0) : 0.0) * g.width;
  // A frame narrower than 16 points is widened for drawing and hit testing; a 40-point viewport
  // over 2000 gives 4 points, drawn as 16.
  g.windowDrawnWidth = std::max(g.windowWidth, kWindowMinWidth);
  // The widened frame is pushed back left so it never runs past the strip's right edge.
  g.windowDrawnX = std::min(std::max(0.0, g.width - g.windowDrawnWidth), std::max(0.0, g.windowX));
  return g;
}

void MiniKeyboardOverview::draw(ui::Canvas& canvas) {
  const Geometry g = geometry();
  const ui::Color accent = environment(KepAccentKey);
  // Pool membership is a linear search of the pool for each key drawn.
  auto inPool = [&](int64_t note) { return std::find(fields_.pool.begin(), fields_.pool.end(), note) != fields_.pool.end(); };

  canvas.fillRect({0, 0, g.width, g.height}, ui::Color{0.18, 0.18, 0.18, 1});
  for (int64_t note : layout_.whiteKeyNotes()) {
    // White keys are placed by their white-key index at whiteWidth each.
    const ui::Rect r{static_cast<double>(layout_.whiteKeyIndex(note)) * g.whiteWidth, 0, g.whiteWidth, g.height};
    canvas.fillRect(r, inPool(note) ? accent : ui::Color{0.82, 0.82, 0.82, 1});
    canvas.strokeRect(r, ui::Color{0.35, 0.35, 0.35, 1}, ui::StrokeStyle::centered(0.25));
  }
  // Black keys are 70% of a white key wide and 62% of the height, centred on the left edge of the
  // white-key slot the layout gives for them.
  const double bw = 0.7 * g.whiteWidth;
  for (int64_t note : layout_.blackKeyNotes()) {
    const ui::Rect r{static_cast<double>(layout_.whiteKeyIndex(note)) * g.whiteWidth - bw / 2, 0, bw, 0.62 * g.height};
    canvas.fillRect(r, inPool(note) ? accent : ui::Color{0.12, 0.12, 0.12, 1});
    canvas.strokeRect(r, ui::Color::black(), ui::StrokeStyle::centered(0.25));
  }
  // The shades follow the exact visible range; only the frame is widened.
  const double windowRight = g.windowX + g.windowWidth;
  if (g.windowX > 0) canvas.fillRect({0, 0, g.windowX, g.height}, ui::Color::black(fields_.dimOpacity));
  if (g.width > windowRight) canvas.fillRect({windowRight, 0, g.width - windowRight, g.height}, ui::Color::black(fields_.dimOpacity));
  const ui::Rect window{g.windowDrawnX, 0, g.windowDrawnWidth, g.height};
  canvas.fillRoundedRect(window, 3, ui::Color::white(0.001), ui::CornerStyle::continuous);
  canvas.strokeRoundedRect(window, 3, ui::Color{0.95, 0.95, 0.95, 1}, ui::StrokeStyle::centered(1), ui::CornerStyle::continuous);
}

void MiniKeyboardOverview::drawOverlay(ui::Canvas& canvas) {
  // The fallback colour is used when the theme gives no steps border colour.
  const KepColor border = sequencerThemeColor(environment(KepThemeKey), KepThemeColor::stepsBorder, 0x232323FF);
  canvas.strokeRoundedRect(bounds(), kMiniKeyboardOverviewCornerRadius, border, ui::StrokeStyle::centered(1), ui::CornerStyle::continuous);
}

bool MiniKeyboardOverview::onPointerDown(const ui::PointerEvent& event) {
  // Only the left button is handled, and every left press is claimed even when the gesture yields
  // no value.
  if (event.button != ui::PointerButton::left) return false;
  if (auto value = drag_.begin(event.position)) dragChanged(value->start, value->translation);
  return true;
}

void MiniKeyboardOverview::onPointerDrag(const ui::PointerEvent& event) {
  if (auto value = drag_.move(event.position)) dragChanged(value->start, value->translation);
}

void MiniKeyboardOverview::onPointerUp(const ui::PointerEvent& event) {
  if (auto value = drag_.end(event.position)) dragEnded(value->start, value->location);
}

void MiniKeyboardOverview::onPointerCancel() {
  // A cancelled drag clears its saved start offset and requests nothing.
  drag_.cancel();
  dragStartScrollLeft_.reset();
}

void MiniKeyboardOverview::request(double x) const {
  if (fields_.onScrollRequest) fields_.onScrollRequest(x);
}

void MiniKeyboardOverview::dragChanged(ui::Point start, ui::Point translation) {
  const Geometry g = geometry();
  // A drag takes hold only if it began inside the drawn frame. The offset at that moment is saved,
  // and later moves are applied relative to it.
  if (!dragStartScrollLeft_) {
    if (!(start.x >= g.windowDrawnX && start.x <= g.windowDrawnX + g.windowDrawnWidth)) return;
    dragStartScrollLeft_ = g.scrollLeft;
  }
  // Strip translation is scaled back to content points: 10 points on a 200-point strip over 2000
  // of content moves the offset by 100.
  const double x = std::max(0.0, *dragStartScrollLeft_ + translation.x * g.contentWidth / g.width);
  request(std::min(g.maxScroll, x));
}

void MiniKeyboardOverview::dragEnded(ui::Point start, ui::Point end) {
  const Geometry g = geometry();
  const bool onWindow = start.x >= g.windowDrawnX && start.x <= g.windowDrawnX + g.windowDrawnWidth;
  // A press that started no frame drag and lay off the frame centres the viewport on the release
  // point. A release at x 100 of 200, over 2000 of content with a 500 viewport, requests 1000 -
  // 250 = 750.
  if (!dragStartScrollLeft_ && !onWindow) {
    const double p = std::clamp(end.x, 0.0, g.width);
    request(std::min(g.maxScroll, std::max(0.0, g.contentWidth * p / g.width - fields_.viewportWidth / 2)));
  }
  dragStartScrollLeft_.reset();
}

}  // namespace kep
