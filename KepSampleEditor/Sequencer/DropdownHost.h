#pragma once

#include "Shared/SequencerStore/StepsDropdownRequest.h"
#include "platform/Observable.h"
#include "ui/Color.h"
#include "ui/View.h"

#include <optional>
#include <vector>

namespace kep {

class DropdownPanel;
class SequencerStore;

// The layer over the sequencer section that shows the store's open dropdown menu next to the view
// that carries its anchor id, over a dimmed backdrop that closes it on a click (no backdrop for
// sticky menus). While no menu is open the layer is empty and lets every press through.
class DropdownHost : public ui::View {
public:
  struct Metrics {
    double margin = 16;
    double gap = 6;
    double defaultVerticalListWidth = 300;
    double estimatedVerticalRowHeight = 29;
    double estimatedVerticalRowSpacing = 2;
    int verticalNoScrollCount = 9;
    double verticalMaxHeight = 320;
  };

  explicit DropdownHost(SequencerStore& store);
  DropdownHost(SequencerStore& store, Metrics metrics);
  ~DropdownHost() override;

  const Metrics& metrics() const { return metrics_; }
  DropdownPanel* panel() const { return panel_; }

  // Heights used while the panel has not been measured.
  double estimatedListHeight(const StepsDropdownRequest& request) const;
  double estimatedGridHeight(const StepsDropdownRequest& request) const;
  // The panel's top-left corner in the layer for an anchor rectangle (none: not published), from
  // the last measured panel size and row width.
  ui::Point panelOrigin(const StepsDropdownRequest& request, std::optional<ui::Rect> anchor) const;
  ui::Size panelSize() const { return panelSize_; }
  double listWidth() const { return listWidth_; }

  void layout() override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  bool onWheel(const ui::WheelEvent&) override { return panel_ != nullptr; }

private:
  void refresh();
  ui::Color accentFor(const StepsDropdownRequest& request) const;

  SequencerStore& store_;
  Metrics metrics_;
  DropdownPanel* panel_ = nullptr;
  bool backdrop_ = false;
  ui::Size panelSize_;
  double listWidth_ = 0;
  platform::Subscription subscription_;
};

}  // namespace kep
