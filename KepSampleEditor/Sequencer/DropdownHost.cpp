/*
 * Hosts the store's open menu. An observer on the store's dropdown value creates or removes the
 * panel and switches the backdrop. Layout measures the panel and places it next to its anchor,
 * using estimates only where nothing has been measured. A single click on the backdrop clears the
 * request. The panel is created on the first open and kept until the request goes away.
 */
#include "KepSampleEditor/Sequencer/DropdownHost.h"

#include "KepSampleEditor/Sequencer/DropdownAnchor.h"
#include "KepSampleEditor/Sequencer/DropdownPanel.h"
#include "KepSampleEditor/Theme/KepColor.h"
#include "KepSampleEditor/Sequencer/SequencerAccents.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace kep {

DropdownHost::DropdownHost(SequencerStore& store) : DropdownHost(store, Metrics{}) {}

DropdownHost::DropdownHost(SequencerStore& store, Metrics metrics) : store_(store), metrics_(metrics) {
  setIdentifier("sequencer-dropdown-layer");
  subscription_ = store_.dropdown.observe([this](const auto&) { refresh(); });
  // The immediate refresh covers a request that is already open when the layer is built.
  refresh();
}

DropdownHost::~DropdownHost() = default;

double DropdownHost::estimatedListHeight(const StepsDropdownRequest& request) const {
  const double n = static_cast<double>(request.items.size());
  if (n == 0) return 0;
  // Example: 12 rows at 29 points with 2 between them give 370, capped to 320 because 12 exceeds
  // 9, plus 6 of padding: 326.
  double h = n * metrics_.estimatedVerticalRowHeight + std::max(0.0, n - 1) * metrics_.estimatedVerticalRowSpacing;
  if (n > metrics_.verticalNoScrollCount && !request.verticalNoScroll) h = std::min(metrics_.verticalMaxHeight, h);
  return h + 6;
}

double DropdownHost::estimatedGridHeight(const StepsDropdownRequest& request) const {
  const int64_t n = static_cast<int64_t>(request.items.size());
  // Without grid columns, all items form one row; fewer than 2 columns count as one.
  int64_t columns = request.gridColumns.value_or(n);
  if (columns < 2) columns = 1;
  // Rounds up: 7 items in 3 columns give 3 rows. No items give 0 rows and a height of 0.
  const int64_t rows = (n + columns - 1) / columns;
  if (rows <= 0) return 0;
  const double cell = request.gridCellSize ? request.gridCellSize->height : metrics_.estimatedVerticalRowHeight;
  return rows * cell + std::max<int64_t>(0, rows - 1) * metrics_.estimatedVerticalRowSpacing + 6;
}

ui::Point DropdownHost::panelOrigin(const StepsDropdownRequest& request, std::optional<ui::Rect> anchor) const {
  const double m = metrics_.margin, g = metrics_.gap;
  const double W = size().width, H = size().height;
  // Without an anchor, the panel sits at the left margin, 80 points down.
  if (!anchor) return {m, 80};
  const ui::Rect& R = *anchor;
  if (request.vertical && !request.gridColumns) {
    const double w = request.width.value_or(metrics_.defaultVerticalListWidth);
    // Aligns the list's left edge with the anchor's left edge, or its right edge with the anchor's
    // right edge; this x is not clamped to the layer.
    double x = request.verticalAlignLeading ? R.minX() : R.minX() + R.width - w;
    x += request.horizontalOffset;
    const double h = panelSize_.height > 0 ? panelSize_.height : estimatedListHeight(request);
    double y;
    if (request.opensUpward) {
      y = std::max(m, R.minY() - h - g);
    } else {
      // Opening downward, y is pulled up so the panel ends a margin above the bottom, then offset,
      // and it never goes above the top margin. Example: H 600, h 300 and anchor bottom 400 give
      // min(284, 406) = 284.
      y = std::max(m, std::min(std::max(m, H - m - h), R.maxY() + g) + request.verticalOffset);
    }
    return {x, y};
  }
  // Centres on the unscrolled row width when it is known, else on the panel's measured width.
  const double w = listWidth_ > 0 ? listWidth_ : panelSize_.width;
  double x0 = request.horizontalAlignTrailing ? R.maxX() - w : R.midX() - w / 2;
  x0 += request.horizontalOffset;
  // Keeps the panel between the margins; a panel wider than the space between them sticks to the
  // left margin, because the inner max then yields the margin.
  const double x = std::min(std::max(m, W - m - w), std::max(m, x0));
  double y;
  if (request.opensUpward) {
    const double h = panelSize_.height > 0 ? panelSize_.height : estimatedGridHeight(request);
    y = std::max(m, R.minY() - h - g);
  } else {
    // A row or grid opening downward is not clamped to the bottom.
    y = R.maxY() + g;
  }
  return {x, y};
}

ui::Color DropdownHost::accentFor(const StepsDropdownRequest& request) const {
  if (request.activeBackground) return colorFromRGBA(*request.activeBackground);
  // Preset menus use the global accent; other menus follow the active track.
  if (request.presetStyle) return sequencerGlobalAccent();
  return sequencerActiveTrackAccent(store_);
}

void DropdownHost::refresh() {
  const auto& request = store_.dropdown();
  if (!request) {
    if (panel_) {
      panel_->removeFromParent();
      panel_ = nullptr;
    }
    backdrop_ = false;
    // While closed, the layer neither dims nor takes presses.
    setHitTestMode(ui::HitTestMode::none);
    setNeedsDisplay();
    return;
  }
  if (!panel_) panel_ = emplace<DropdownPanel>(store_);
  backdrop_ = !request->sticky;
  // A sticky menu leaves the views around it usable; otherwise the backdrop takes every press.
  setHitTestMode(backdrop_ ? ui::HitTestMode::normal : ui::HitTestMode::passThrough);
  // Rows wider than the layer minus both margins scroll.
  panel_->setRequest(*request, accentFor(*request), std::max(0.0, size().width - 2 * metrics_.margin));
  setNeedsLayout();
  setNeedsDisplay();
}

void DropdownHost::layout() {
  if (!panel_) return;
  const auto& request = store_.dropdown();
  if (!request) return;
  const double maxWidth = std::max(0.0, size().width - 2 * metrics_.margin);
  // A resized layer changes the width beyond which rows scroll.
  if (panel_->maxWidth() != maxWidth) panel_->setRequest(*request, accentFor(*request), maxWidth);
  // Measured at once, so the panel is placed with its own size rather than an estimate.
  panelSize_ = panel_->measure(ui::ProposedSize::unspecified());
  if (request->vertical && !request->gridColumns) {
    listWidth_ = 0;
  } else {
    const double width = panel_->contentWidth();
    // The 6 is the panel's 3-point padding on each side, which a chromeless panel does not have.
    listWidth_ = width > 0 ? width + (request->chromeless ? 0 : 6) : 0;
  }
  // The anchor is looked up on every layout, so the menu follows an anchor that moves.
  const ui::Point origin = panelOrigin(*request, dropdownAnchorRect(*this, request->anchorID));
  panel_->setFrame(ui::Rect::fromOriginSize(origin, panelSize_));
}

void DropdownHost::draw(ui::Canvas& canvas) {
  if (backdrop_) canvas.fillRect(bounds(), ui::Color::black(0.55));
}

// Claims the press only while the backdrop is shown, so a sticky menu's layer does not swallow it.
bool DropdownHost::onPointerDown(const ui::PointerEvent&) { return backdrop_; }

void DropdownHost::onPointerUp(const ui::PointerEvent& event) {
  // Only a release with a click count of 1 closes the menu.
  if (backdrop_ && event.clickCount == 1) store_.dropdown.set(std::nullopt);
}

}  // namespace kep
