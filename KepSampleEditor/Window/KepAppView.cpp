/*
 * Builds and draws the sampler's design canvas. The constructor adds the top bar, then each group
 * the make functions return, in a fixed order, and sets each group to pass hits through so that
 * groups covering the same whole canvas don't block one another. Layout gives every child the full
 * bounds. Store observers add or remove the MIDI learn overlay and redraw on theme changes, and a
 * pointer watch clears the slot copy source when a press starts away from the pads and COPY.
 */
#include "KepSampleEditor/Window/KepAppView.h"

#include "KepSampleEditor/Controls/KepPixelGridKey.h"
#include "KepSampleEditor/Controls/KepRect.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "KepSampleEditor/Window/KepTopBar.h"
#include "KepSampleEditor/Window/MidiLearnOverlay.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Canvas.h"

namespace kep {
namespace {

// Design-canvas points: the panel starts at the bottom of the top strip, y 49.98.
constexpr KepRect kPanel{10, 49.98, 1004, 275.02};
constexpr double kDividerX[] = {161.95, 438.16, 698.59};
constexpr double kStripHeight = 49.98;

}  // namespace

KepAppView::KepAppView(SampleStore& store) : store_(store) {
  setIdentifier("KepAppView");
  setWatchesPointer(true);
  topBar_ = emplace<KepTopBar>(store_);
  for (auto make : {&KepAppView::makeRecGroup, &KepAppView::makeSlotsGroup, &KepAppView::makeSampleGroup,
                    &KepAppView::makeSlidersGroup, &KepAppView::makeControlsRow}) {
    // A null result is skipped, so groups_ holds only the groups that were made.
    if (auto group = (this->*make)()) {
      group->setHitTestMode(ui::HitTestMode::passThrough);
      groups_.push_back(addChild(std::move(group)));
    }
  }
  // Observers are installed before the first refreshOverlay, so the overlay matches the store from
  // the start and follows later changes.
  subscriptions_.push_back(store_.isMIDILearnActive.observe([this](bool) { refreshOverlay(); }));
  subscriptions_.push_back(store_.activeTheme.observe([this](const auto&) { setNeedsDisplay(); }));
  observePanelFlags();
  refreshOverlay();
}

KepAppView::~KepAppView() = default;

bool KepAppView::isCopyTargetPoint(ui::Point p) {
  // Six pads at a 39.985 pitch, each about 30.39 wide. For example, k = 2 spans x 265.31...295.70.
  if (p.y >= 79.98 && p.y <= 108.78) {
    for (int k = 0; k < 6; ++k) {
      const double left = 185.34 + 39.985 * k;
      if (p.x >= left && p.x <= 215.73 + 39.985 * k) return true;
    }
  }
  // Outside the pad row, only the COPY button's rectangle counts.
  return p.x >= 461.55 && p.x <= 509.72 && p.y >= 176.98 && p.y <= 204.98;
}

void KepAppView::refreshOverlay() {
  const bool active = store_.isMIDILearnActive();
  // Added after the groups, so the overlay is the last child. setNeedsLayout then gives it its
  // frame.
  if (active && !overlay_) {
    overlay_ = addChild(std::make_unique<MidiLearnOverlay>(store_));
    setNeedsLayout();
  } else if (!active && overlay_) {
    overlay_->removeFromParent();
    overlay_ = nullptr;
  }
}

void KepAppView::layout() {
  const ui::Rect b = bounds();
  topBar_->setFrame(b);
  for (ui::View* g : groups_) g->setFrame(b);
  if (overlay_) overlay_->setFrame(b);
}

void KepAppView::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const double grid = environment(KepPixelGridKey);
  canvas.fillRect({0, 0, kWidth, kStripHeight}, theme.color(KepThemeColor::topbarBg));

  const ui::Rect panel = snapToPixelGrid(grid, kPanel).uiRect();
  // The panel fill drops to half opacity while the active theme has a decoded picture.
  const double fillOpacity = store_.activeTheme().image ? 0.5 : 1.0;
  canvas.fillRoundedRect(panel, 8, theme.color(KepThemeColor::panelBg).opacity(fillOpacity), ui::CornerStyle::continuous);
  canvas.strokeRoundedRect(panel, 8, theme.color(KepThemeColor::panelBorder), ui::StrokeStyle::inside(1),
                           ui::CornerStyle::continuous);
  for (double x : kDividerX) {
    // Each divider is 1 wide and runs from y 72.98 to 205, snapped to the pixel grid like the
    // panel.
    canvas.fillRect(snapToPixelGrid(grid, {x, 72.98, 1, 132.02}).uiRect(), theme.color(KepThemeColor::panelDivider));
  }
}

void KepAppView::onPointerWatch(const ui::PointerEvent& event, ui::PointerPhase phase) {
  // Judged once per press, by where it started: pads and COPY handle their own clicks.
  if (phase != ui::PointerPhase::down) return;
  // With no copy source set there is nothing to cancel.
  if (!store_.copySourceSlotIndex()) return;
  if (isCopyTargetPoint(event.position)) return;
  store_.copySourceSlotIndex.set(std::nullopt);
}

}  // namespace kep
