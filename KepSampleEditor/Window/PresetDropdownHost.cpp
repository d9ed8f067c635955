/*
 * Shows the store's dropdown request as a panel over a dimmed backdrop. A subscription to the
 * store's dropdown calls refresh, which replaces the panel only when the request's id changes.
 * layout positions the panel from its anchor and caps its height to the space left below. A single
 * tap on the backdrop clears the dropdown and its submenu in the store.
 */
#include "KepSampleEditor/Window/PresetDropdownHost.h"

#include "KepSampleEditor/Window/KepDrumsEnvironment.h"
#include "KepSampleEditor/Window/PresetDropdownPanel.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Canvas.h"

#include <algorithm>

namespace kep {

PresetDropdownHost::PresetDropdownHost(SampleStore& store, double gap, double bottomMargin)
    : store_(store), gap_(gap), bottomMargin_(bottomMargin) {
  setIdentifier("PresetDropdownHost");
  subscriptions_.push_back(store_.dropdown.observe([this](const auto&) { refresh(); }));
  // The first refresh shows a dropdown that is already open when the host is created.
  refresh();
}

ui::Point PresetDropdownHost::panelOrigin(DropdownAnchor anchor, double width, double sampleZoneInset, double gap) {
  switch (anchor) {
    case DropdownAnchor::logo: return {sampleZoneInset + 17, 45 + gap};
    // With the presets anchor, width 200, inset 0 and gap 4, the panel's origin is {686, 43}; with
    // the menu anchor it is {814, 43}.
    case DropdownAnchor::presets: return {sampleZoneInset + 886 - width, 39 + gap};
    case DropdownAnchor::menu: break;
  }
  return {sampleZoneInset + 1014 - width, 39 + gap};
}

double PresetDropdownHost::maxHeight(double hostHeight, double y, double bottomMargin) {
  // The height is the room left below the panel, but never less than the list's minimum; a
  // 400-high host with y 43 and margin 20 gives 337.
  return std::max(hostHeight - y - bottomMargin, PresetDropdownPanel::kMinListHeight);
}

void PresetDropdownHost::refresh() {
  const auto& request = store_.dropdown();
  // No request gives an empty id.
  const std::string id = request ? request->id : std::string();
  // The same id with a panel already shown keeps that panel, even if other fields of the request
  // have changed.
  if (panel_ && id == shownId_) return;
  if (panel_) {
    panel_->removeFromParent();
    panel_ = nullptr;
  }
  shownId_ = id;
  if (request) {
    const ui::Point origin =
        panelOrigin(request->anchor, request->width, environment(DrumsSampleZoneLeadingInsetKey), gap_);
    // The height cap here uses the host's current size; layout computes it again, so a later size
    // is taken into account.
    panel_ = static_cast<PresetDropdownPanel*>(addChild(std::make_unique<PresetDropdownPanel>(
        store_, *request, maxHeight(size().height, origin.y, bottomMargin_))));
  }
  setNeedsLayout();
  setNeedsDisplay();
}

void PresetDropdownHost::layout() {
  if (!panel_) return;
  const DropdownRequest& request = panel_->request();
  const ui::Point origin = panelOrigin(request.anchor, request.width, environment(DrumsSampleZoneLeadingInsetKey), gap_);
  panel_->setMaxHeight(maxHeight(size().height, origin.y, bottomMargin_));
  // The panel is as wide as requested and as high as it measures within its cap.
  const ui::Size s = panel_->measure({request.width, std::nullopt});
  panel_->setFrame({origin.x, origin.y, request.width, s.height});
}

void PresetDropdownHost::draw(ui::Canvas& canvas) { canvas.fillRect(bounds(), ui::Color::black(0.55)); }

// Consuming the press keeps it from the views beneath the backdrop.
bool PresetDropdownHost::onPointerDown(const ui::PointerEvent&) { return true; }

void PresetDropdownHost::onPointerUp(const ui::PointerEvent& event) {
  // Only a single click that ends inside the host closes the menu.
  if (!containsPoint(event.position) || event.clickCount != 1) return;
  // Clearing the dropdown triggers refresh through the subscription, which removes the panel.
  store_.dropdown.set(std::nullopt);
  store_.dropdownSubmenu.set(std::nullopt);
}

}  // namespace kep
