/*
 * Builds the dropdown menu from a DropdownRequest. The items are cut into columns, each column
 * becomes a vertical stack of PresetDropdownRow views, and the columns sit in a vertical
 * ScrollView inside a black rounded DropdownBox. The panel's height comes from estimated list
 * heights, not from measuring rows, and is capped at maxHeight when the content is taller. The
 * panel observes the store's dropdownSubmenu and rebuilds a second box when it changes. Each
 * layout records every row's frame by label so placeSubmenu can hang that box to the left of its
 * source row.
 */
#include "KepSampleEditor/Window/PresetDropdownPanel.h"

#include "KepSampleEditor/Window/PresetDropdownRow.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Canvas.h"
#include "ui/ScrollView.h"
#include "ui/StackView.h"

#include <algorithm>

namespace kep {
namespace {

constexpr ui::Color kBorder = ui::Color::fromRGB24(0x232323);
constexpr double kPresetDropdownPanelRadius = 5;
const ui::Shadow kPresetDropdownPanelShadow{ui::Color::black(0.6), 12, {0, 8}};

// Black rounded box with a shadow and a border; its one child (the list) is clipped to it.
class DropdownBox : public ui::View {
public:
  DropdownBox() {
    clip_ = emplace<ui::View>();
    clip_->setHitTestMode(ui::HitTestMode::passThrough);
    // The overflow lets the shadow draw outside the bounds: twice the 12-point shadow radius (24
    // points) on three edges, and 32 on one, the extra 8 matching the shadow's 8-point offset.
    setVisualOverflow({kPresetDropdownPanelShadow.radius * 2, kPresetDropdownPanelShadow.radius * 2, kPresetDropdownPanelShadow.radius * 2 + 8, kPresetDropdownPanelShadow.radius * 2});
  }
  ui::View* setContent(std::unique_ptr<ui::View> content) {
    clip_->removeAllChildren();
    content_ = clip_->addChild(std::move(content));
    return content_;
  }
  void layout() override {
    const ui::Rect b = bounds();
    clip_->setFrame(b);
    clip_->setClipShape(ui::Path::roundedRect(b, kPresetDropdownPanelRadius, ui::CornerStyle::continuous));
    // The content is inset by kMargin on every side, so a 200 by 100 box gives its list a 194 by
    // 94 frame.
    if (content_) content_->setFrame(b.inset(PresetDropdownPanel::kMargin, PresetDropdownPanel::kMargin));
  }
  void draw(ui::Canvas& canvas) override {
    const ui::Path shape = ui::Path::roundedRect(bounds(), kPresetDropdownPanelRadius, ui::CornerStyle::continuous);
    canvas.drawShadow(shape, kPresetDropdownPanelShadow);
    canvas.fill(shape, ui::Color::black());
  }
  void drawOverlay(ui::Canvas& canvas) override {
    canvas.strokeRoundedRect(bounds(), kPresetDropdownPanelRadius, kBorder, ui::StrokeStyle::centered(1), ui::CornerStyle::continuous);
  }
  bool onPointerDown(const ui::PointerEvent&) override { return true; }  // presses between rows stay in the menu
  // Wheel events are consumed as well, which keeps scrolling over the menu from the views beneath
  // it.
  bool onWheel(const ui::WheelEvent&) override { return true; }

private:
  ui::View* clip_ = nullptr;
  ui::View* content_ = nullptr;
};

// Columns of equal width side by side, as high as the tallest.
class DropdownColumns : public ui::View {
public:
  explicit DropdownColumns(double spacing) : spacing_(spacing) { setHitTestMode(ui::HitTestMode::passThrough); }
  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override {
    const double w = proposal.width.value_or(0);
    const double cw = columnWidth(w);
    double h = 0;
    // Each child is measured at the column width with open height and the tallest sets the height;
    // the width is taken as proposed, or 0 when none is.
    for (const auto& c : children()) h = std::max(h, c->measure({cw, std::nullopt}).height);
    return {w, h};
  }
  void layout() override {
    const double cw = columnWidth(size().width);
    double x = 0;
    for (const auto& c : children()) {
      // Each column keeps its own measured height, so a shorter column is not stretched to match
      // the tallest.
      const double h = c->measure({cw, std::nullopt}).height;
      c->setFrame({x, 0, cw, h});
      x += cw + spacing_;
    }
  }

private:
  double columnWidth(double width) const {
    // With no children n is taken as 1, so the division never divides by zero. Example: width 300,
    // spacing 1 and two columns give (300 - 1) / 2 = 149.5 each; a negative result is clamped to
    // 0.
    const auto n = static_cast<double>(std::max<size_t>(children().size(), 1));
    return std::max(0.0, (width - spacing_ * (n - 1)) / n);
  }
  double spacing_;
};

}  // namespace

std::vector<std::vector<DropdownItem>> splitDropdownColumns(const DropdownRequest& request) {
  const auto n = request.items.size();
  if (request.columns <= 1 || n == 0) return {request.items};
  const size_t columns = static_cast<size_t>(request.columns);
  // Example: 7 items in 3 columns give rows = 3 and slices of 3, 3 and 1; 4 items in 3 columns
  // give rows = 2 and two slices of 2.
  const size_t rows = (n + columns - 1) / columns;
  std::vector<std::vector<DropdownItem>> result;
  for (size_t start = 0; start < n; start += rows) {
    result.emplace_back(request.items.begin() + static_cast<std::ptrdiff_t>(start),
                        request.items.begin() + static_cast<std::ptrdiff_t>(std::min(n, start + rows)));
  }
  return result;
}

double estimatedDropdownListHeight(const std::vector<DropdownItem>& items, double separatorHeight, double rowSpacing) {
  if (items.empty()) return 0;
  const auto separators =
      static_cast<double>(std::count_if(items.begin(), items.end(), [](const DropdownItem& i) { return i.isSeparator; }));
  const auto n = static_cast<double>(items.size());
  // With the defaults, four items of which one is a separator give 29 × 3 + 3 × 1 + 1 × 3 + 6 =
  // 99.
  return PresetDropdownRow::kRowHeight * (n - separators) + separatorHeight * separators + rowSpacing * (n - 1) + 6;
}

PresetDropdownPanel::PresetDropdownPanel(SampleStore& store, DropdownRequest request, double maxHeight,
                                         double separatorHeight, double rowSpacing)
    : store_(store),
      request_(std::move(request)),
      maxHeight_(maxHeight),
      separatorHeight_(separatorHeight),
      rowSpacing_(rowSpacing) {
  setIdentifier("PresetDropdownPanel");
  setHitTestMode(ui::HitTestMode::passThrough);
  // contentHeight_ is the tallest column's estimate, since the columns stand side by side.
  const auto split = splitDropdownColumns(request_);
  for (const auto& column : split) {
    contentHeight_ = std::max(contentHeight_, estimatedDropdownListHeight(column, separatorHeight_, rowSpacing_));
  }
  auto columns = std::make_unique<DropdownColumns>(rowSpacing_);
  for (const auto& column : split) columns->addChild(makeList(column));
  auto box = std::make_unique<DropdownBox>();
  auto scroll = std::make_unique<ui::ScrollView>(ui::Axis::vertical);
  scroll->setIndicatorColor(ui::Color::clear());
  // setContent returns the added view, so columns_ and scroll_ are non-owning pointers into the
  // tree the panel owns.
  columns_ = scroll->setContent(std::move(columns));
  scroll_ = box->setContent(std::move(scroll));
  body_ = addChild(std::move(box));
  // Calling refreshSubmenu right after subscribing builds a submenu the store already holds; later
  // changes rebuild it.
  subscriptions_.push_back(store_.dropdownSubmenu.observe([this](const auto&) { refreshSubmenu(); }));
  refreshSubmenu();
}

std::unique_ptr<PresetDropdownRow> PresetDropdownPanel::makeRow(const DropdownItem& item) {
  SampleStore* store = &store_;
  // The callback captures the store pointer and a copy of the item, not the panel, which closing
  // the menu may destroy. Disabled items and separators do nothing. Closing items clear both the
  // dropdown and the submenu before running their action; other items run the action with the menu
  // left open.
  auto onTap = [store, item] {
    if (!item.enabled || item.isSeparator) return;
    if (item.closesDropdownOnTap) {
      store->dropdown.set(std::nullopt);
      store->dropdownSubmenu.set(std::nullopt);
      if (item.action) item.action();
    } else if (item.action) {
      item.action();
    }
  };
  std::function<void()> onDelete;
  if (item.onDelete) {
    // Deleting always clears the menu and submenu first, then calls the item's onDelete.
    onDelete = [store, item] {
      store->dropdown.set(std::nullopt);
      store->dropdownSubmenu.set(std::nullopt);
      item.onDelete();
    };
  }
  return std::make_unique<PresetDropdownRow>(item, std::move(onTap), std::move(onDelete));
}

std::unique_ptr<ui::View> PresetDropdownPanel::makeList(const std::vector<DropdownItem>& items) {
  auto list = std::make_unique<ui::StackView>(ui::Axis::vertical, rowSpacing_, ui::StackAlignment::start);
  // Presses in the spacing between rows pass through to the box, which swallows them.
  list->setHitTestMode(ui::HitTestMode::passThrough);
  for (const auto& item : items) list->addChild(makeRow(item));
  return list;
}

void PresetDropdownPanel::setMaxHeight(double maxHeight) {
  if (maxHeight == maxHeight_) return;
  maxHeight_ = maxHeight;
  setNeedsLayout();
}

// Compares the tallest column's estimate with maxHeight: a content of 400 against a maxHeight of
// 300 scrolls.
bool PresetDropdownPanel::scrolls() const { return contentHeight_ > maxHeight_; }

void PresetDropdownPanel::close() {
  store_.dropdown.set(std::nullopt);
  store_.dropdownSubmenu.set(std::nullopt);
}

ui::Size PresetDropdownPanel::sizeThatFits(const ui::ProposedSize&) {
  // A scrolling panel is maxHeight plus both margins, so 300 gives 306. Otherwise the height is
  // the content estimate, which already includes its 6 points of margin. The width always comes
  // from the request, whatever is proposed.
  const double h = scrolls() ? maxHeight_ + 2 * kMargin : contentHeight_;
  return {request_.width, h};
}

void PresetDropdownPanel::layout() {
  const ui::Size s = sizeThatFits({});
  body_->setFrame({0, 0, size().width, s.height});
  // The body is laid out first so the row frames read below are current.
  body_->layoutIfNeeded();
  optionFrames_.clear();
  // A depth-first walk from columns_, not from the panel, so submenu rows are never recorded. It
  // stops at each row instead of descending into it, skips separators, and keeps only one frame
  // for rows that share a label.
  std::vector<const ui::View*> pending{columns_};
  while (!pending.empty()) {
    const ui::View* v = pending.back();
    pending.pop_back();
    if (auto* row = dynamic_cast<const PresetDropdownRow*>(v)) {
      if (!row->item().isSeparator) optionFrames_[row->item().label] = row->frameIn(this);
      continue;
    }
    for (const auto& c : v->children()) pending.push_back(c.get());
  }
  // Placement needs the frames just recorded, so it comes last.
  placeSubmenu();
}

void PresetDropdownPanel::refreshSubmenu() {
  const auto& request = store_.dropdownSubmenu();
  const std::string id = request ? request->id : std::string();
  // The same submenu id keeps the existing box. A missing request counts as the empty id, so
  // clearing it removes the box and leaves submenuId_ empty.
  if (submenu_ && id == submenuId_) return;
  if (submenu_) {
    submenu_->removeFromParent();
    submenu_ = nullptr;
  }
  submenuId_ = id;
  if (request) {
    auto box = std::make_unique<DropdownBox>();
    box->setIdentifier("submenu");
    auto scroll = std::make_unique<ui::ScrollView>(ui::Axis::vertical);
    scroll->setIndicatorColor(ui::Color::clear());
    scroll->setContent(makeList(request->items));
    box->setContent(std::move(scroll));
    submenu_ = addChild(std::move(box));
  }
  setNeedsLayout();
}

void PresetDropdownPanel::placeSubmenu() {
  if (!submenu_) return;
  const auto& request = store_.dropdownSubmenu();
  // Without a request or a recorded row of the source label, the submenu stays in the tree but
  // hidden.
  const auto source = request ? optionFrames_.find(request->sourceItemLabel) : optionFrames_.end();
  if (!request || source == optionFrames_.end()) {
    submenu_->setHidden(true);
    return;
  }
  submenu_->setHidden(false);
  // The top follows the source row, clamped between 0 and maxHeight minus one row height. Example:
  // maxHeight 300 and a row at y 290 give y = 271; available is max(29, 60) = 60, so a submenu
  // estimated at 99 gets 60 + 6 = 66 points and scrolls.
  const double y = std::min(std::max(maxHeight_ - PresetDropdownRow::kRowHeight, 0.0), std::max(source->second.y, 0.0));
  const double available = std::max(maxHeight_ - y, kMinListHeight);
  const double estimate = estimatedDropdownListHeight(request->items, separatorHeight_, rowSpacing_);
  const double height = estimate > available ? available + 2 * kMargin : estimate;
  // An x of minus the submenu's width places it just left of the panel, outside the panel's
  // bounds.
  submenu_->setFrame({-request->width, y, request->width, height});
}

}  // namespace kep
