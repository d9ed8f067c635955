#pragma once

#include "Shared/SequencerStore/StepsDropdownRequest.h"
#include "ui/Color.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kep {

class DropdownCell;
class SequencerStore;

// The menu itself: a vertical list (scrolling past verticalNoScrollCount items), a single row or a
// grid of cells, in a black panel with a thin border and a soft shadow (none when chromeless).
// Taps close the menu through the store (except a sticky menu's item taps) before the item's
// action runs.
class DropdownPanel : public ui::View {
public:
  static constexpr double kDefaultVerticalListWidth = 300;
  static constexpr double kVerticalMaxHeight = 320;
  static constexpr int kVerticalNoScrollCount = 9;

  explicit DropdownPanel(SequencerStore& store);

  // Shows a request; the pressed item survives when one open request replaces another.
  void setRequest(const StepsDropdownRequest& request, ui::Color accent, double maxWidth);
  const StepsDropdownRequest& request() const { return request_; }
  double maxWidth() const { return maxWidth_; }
  const std::optional<std::string>& pressedItemID() const { return pressedItemID_; }
  // The natural width of a row or grid (before any horizontal scrolling), 0 for a vertical list.
  double contentWidth();
  bool scrolls() const { return scrolls_; }
  const std::vector<DropdownCell*>& cells() const { return cells_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent&) override { return true; }  // the chrome keeps the menu open

private:
  double padding() const { return request_.chromeless ? 0 : 3; }
  void rebuild();
  void setPressed(const std::string& id, bool pressed);

  SequencerStore& store_;
  StepsDropdownRequest request_;
  ui::Color accent_;
  double maxWidth_ = 0;
  std::optional<std::string> pressedItemID_;
  ui::View* content_ = nullptr;
  View* stack_ = nullptr;
  bool scrolls_ = false;
  std::vector<DropdownCell*> cells_;
};

}  // namespace kep
