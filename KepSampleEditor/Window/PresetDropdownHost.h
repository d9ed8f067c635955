#pragma once

#include "Shared/SampleStore/DropdownRequest.h"
#include "platform/Observable.h"
#include "ui/View.h"

#include <string>
#include <vector>

namespace kep {

class SampleStore;
class PresetDropdownPanel;

// Dims the window and hangs the store's dropdown menu under the top-bar control that opened it,
// `gap` points below; a tap on the dimmed area closes the menu and its submenu. Laid out in
// canvas points; the canvas begins DrumsSampleZoneLeadingInsetKey points from the left.
class PresetDropdownHost : public ui::View {
public:
  PresetDropdownHost(SampleStore& store, double gap, double bottomMargin);

  PresetDropdownPanel* panel() const { return panel_; }
  // The panel's top-left corner for a request in a host area of height `height`.
  static ui::Point panelOrigin(DropdownAnchor anchor, double width, double sampleZoneInset, double gap);
  static double maxHeight(double hostHeight, double y, double bottomMargin);

  void layout() override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  bool onWheel(const ui::WheelEvent&) override { return true; }

protected:
  void environmentChanged() override { setNeedsLayout(); }

private:
  void refresh();

  SampleStore& store_;
  double gap_;
  double bottomMargin_;
  PresetDropdownPanel* panel_ = nullptr;
  std::string shownId_;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
