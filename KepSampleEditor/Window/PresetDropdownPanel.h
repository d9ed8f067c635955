#pragma once

#include "Shared/SampleStore/DropdownRequest.h"
#include "platform/Observable.h"
#include "ui/View.h"

#include <map>
#include <string>
#include <vector>

namespace kep {

class SampleStore;
class PresetDropdownRow;

// The items of a request cut into columns: with more than one column asked for and some items,
// consecutive slices of ceil(n / columns) items (the last may be shorter, so fewer columns can
// result); otherwise one column with every item.
std::vector<std::vector<DropdownItem>> splitDropdownColumns(const DropdownRequest& request);

// Height of one list of rows: 29 per row, the separator height per separator, the row spacing
// between rows and 3 points of margin above and below; 0 for no rows.
double estimatedDropdownListHeight(const std::vector<DropdownItem>& items, double separatorHeight = 3,
                                   double rowSpacing = 1);

// The dropdown menu: its rows in columns on a black rounded panel with a shadow, scrolling when
// taller than maxHeight, and the store's submenu hung to the left of the row it belongs to.
class PresetDropdownPanel : public ui::View {
public:
  static constexpr double kMargin = 3;
  static constexpr double kMinListHeight = 60;

  PresetDropdownPanel(SampleStore& store, DropdownRequest request, double maxHeight, double separatorHeight = 3,
                      double rowSpacing = 1);

  const DropdownRequest& request() const { return request_; }
  double maxHeight() const { return maxHeight_; }
  void setMaxHeight(double maxHeight);
  bool scrolls() const;
  double contentHeight() const { return contentHeight_; }
  // Row rectangles by label, in the panel's coordinates, after layout.
  const std::map<std::string, ui::Rect>& optionFrames() const { return optionFrames_; }
  ui::View* submenu() const { return submenu_; }
  // Closes the menu and its submenu.
  void close();

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

private:
  std::unique_ptr<ui::View> makeList(const std::vector<DropdownItem>& items);
  std::unique_ptr<PresetDropdownRow> makeRow(const DropdownItem& item);
  void refreshSubmenu();
  void placeSubmenu();

  SampleStore& store_;
  DropdownRequest request_;
  double maxHeight_;
  double separatorHeight_;
  double rowSpacing_;
  double contentHeight_ = 0;
  ui::View* body_ = nullptr;
  ui::View* scroll_ = nullptr;
  ui::View* columns_ = nullptr;
  ui::View* submenu_ = nullptr;
  std::string submenuId_;
  std::map<std::string, ui::Rect> optionFrames_;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
