/*
 * Builds the menu's cells from a request and lays them out as a vertical list, a single row or a
 * grid. They go into a scroll view when the list has too many items or the row is wider than the
 * allowed width. Every setRequest rebuilds all children and keeps only the pressed item id, which
 * setPressed passes to each cell. Cell callbacks find their item's handler in the current request
 * by id, close the menu through the store and then run the handler.
 */
#include "KepSampleEditor/Sequencer/DropdownPanel.h"

#include "KepSampleEditor/Sequencer/DropdownCell.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "ui/Canvas.h"
#include "ui/ScrollView.h"
#include "ui/StackView.h"

#include <algorithm>

namespace kep {
namespace {
constexpr ui::Color kDropdownPanelLine = ui::Color::fromRGB24(0x232323);
constexpr double kDropdownPanelCornerRadius = 5;
const ui::Shadow kDropdownPanelShadow{ui::Color::black(0.6), 12, {0, 8}};
}  // namespace

DropdownPanel::DropdownPanel(SequencerStore& store) : store_(store) {
  // Room outside the bounds for the shadow; the bottom gets the most because the shadow is offset
  // downward.
  setVisualOverflow({12, 12, 20, 12});
}

void DropdownPanel::setRequest(const StepsDropdownRequest& request, ui::Color accent, double maxWidth) {
  request_ = request;
  accent_ = accent;
  maxWidth_ = maxWidth;
  rebuild();
}

void DropdownPanel::setPressed(const std::string& id, bool pressed) {
  // At most one item is pressed at a time. A release clears the pressed item whichever id is
  // passed.
  if (pressed) pressedItemID_ = id;
  else pressedItemID_.reset();
  for (DropdownCell* cell : cells_) cell->setPressed(pressedItemID_ && cell->item().id == *pressedItemID_);
}

void DropdownPanel::rebuild() {
  // The old cells are destroyed here, so cells_ and the raw pointers must be cleared along with
  // them.
  removeAllChildren();
  cells_.clear();
  content_ = nullptr;
  stack_ = nullptr;
  scrolls_ = false;

  const bool vertical = request_.vertical && !request_.gridColumns;
  const bool sticky = request_.sticky;
  auto makeCell = [&](const StepsDropdownItem& item) {
    DropdownCell::Callbacks callbacks;
    const std::string id = item.id;
    // Captures the id, not the item, because request_ is replaced on every rebuild.
    callbacks.onTap = [this, id, sticky] {
      // The request (and this cell) may go away when the menu closes: keep the action first.
      std::function<void()> action;
      for (const auto& i : request_.items)
        if (i.id == id) action = i.action;
      setPressed(id, false);
      // Sticky menus stay open after an item tap, while a delete always closes the menu.
      if (!sticky) store_.dropdown.set(std::nullopt);
      if (action) action();
    };
    callbacks.onDelete = [this, id] {
      std::function<void()> onDelete;
      for (const auto& i : request_.items)
        if (i.id == id) onDelete = i.onDelete;
      setPressed(id, false);
      store_.dropdown.set(std::nullopt);
      if (onDelete) onDelete();
    };
    callbacks.onPress = [this, id](bool pressed) { setPressed(id, pressed); };
    auto cell = std::make_unique<DropdownCell>(item, request_, accent_, std::move(callbacks));
    // Restores the pressed look across rebuilds.
    cell->setPressed(pressedItemID_ && *pressedItemID_ == item.id);
    cells_.push_back(cell.get());
    return cell;
  };

  if (vertical) {
    auto stack = std::make_unique<ui::StackView>(ui::Axis::vertical, 2, ui::StackAlignment::start);
    for (const auto& item : request_.items) stack->add(makeCell(item));
    const size_t n = request_.items.size();
    // More than 9 items scroll, capped at 320 points, unless the request opts out; the host's
    // default metrics use the same 9 and 320 for its estimates.
    if (n > static_cast<size_t>(kVerticalNoScrollCount) && !request_.verticalNoScroll) {
      auto scroll = std::make_unique<ui::ScrollView>(ui::Axis::vertical);
      scroll->setIndicatorColor(ui::Color::clear());
      scroll->setMaxLength(kVerticalMaxHeight);
      // stack_ points at the content inside the scroll view, so contentWidth measures the
      // unscrolled width.
      stack_ = scroll->setContent(std::move(stack));
      content_ = addChild(std::move(scroll));
      scrolls_ = true;
    } else {
      stack_ = stack.get();
      content_ = addChild(std::move(stack));
    }
  } else {
    // Chromeless grids set their cells edge to edge.
    const double gap = request_.gridColumns && request_.chromeless ? 0 : 2;
    std::unique_ptr<ui::View> body;
    if (!request_.gridColumns) {
      auto row = std::make_unique<ui::StackView>(ui::Axis::horizontal, 2);
      for (const auto& item : request_.items) row->add(makeCell(item));
      body = std::move(row);
    } else {
      // Non-positive column counts become one column. Example: 7 items in 3 columns make rows of
      // 3, 3 and 1.
      const size_t columns = static_cast<size_t>(std::max<int64_t>(1, *request_.gridColumns));
      auto grid = std::make_unique<ui::StackView>(ui::Axis::vertical, gap);
      for (size_t start = 0; start < request_.items.size(); start += columns) {
        auto row = std::make_unique<ui::StackView>(ui::Axis::horizontal, gap);
        for (size_t i = start; i < std::min(request_.items.size(), start + columns); ++i) row->add(makeCell(request_.items[i]));
        grid->add(std::move(row));
      }
      body = std::move(grid);
    }
    // Measured before it is added, to decide on horizontal scrolling; a maxWidth of 0 never
    // scrolls.
    const double natural = body->measure(ui::ProposedSize::unspecified()).width;
    if (maxWidth_ > 0 && natural > maxWidth_) {
      auto scroll = std::make_unique<ui::ScrollView>(ui::Axis::horizontal);
      scroll->setIndicatorColor(ui::Color::clear());
      scroll->setFixedWidth(maxWidth_);
      stack_ = scroll->setContent(std::move(body));
      content_ = addChild(std::move(scroll));
      scrolls_ = true;
    } else {
      stack_ = body.get();
      content_ = addChild(std::move(body));
    }
  }
  setNeedsLayout();
  setNeedsDisplay();
}

double DropdownPanel::contentWidth() {
  // Vertical lists report 0, which the host takes as no row width.
  if (!stack_ || (request_.vertical && !request_.gridColumns)) return 0;
  return stack_->measure(ui::ProposedSize::unspecified()).width;
}

ui::Size DropdownPanel::sizeThatFits(const ui::ProposedSize&) {
  const double pad = padding();
  // Without content, the panel is only its padding.
  if (!content_) return {2 * pad, 2 * pad};
  if (request_.vertical && !request_.gridColumns) {
    // Vertical lists take the request's width, or 300, and measure their height at that width.
    const double width = request_.width.value_or(kDefaultVerticalListWidth);
    const ui::Size s = content_->measure({width, std::nullopt});
    return {width + 2 * pad, s.height + 2 * pad};
  }
  const ui::Size s = content_->measure(ui::ProposedSize::unspecified());
  return {s.width + 2 * pad, s.height + 2 * pad};
}

void DropdownPanel::layout() {
  if (!content_) return;
  const double pad = padding();
  content_->setFrame(bounds().inset(pad, pad));
}

void DropdownPanel::draw(ui::Canvas& canvas) {
  // Chromeless panels draw nothing; the cells carry their own looks.
  if (request_.chromeless) return;
  const ui::Rect b = bounds();
  const ui::Path shape = ui::Path::roundedRect(b, kDropdownPanelCornerRadius, ui::CornerStyle::continuous);
  // Shadow first, then the fill over it, then the inside border.
  canvas.drawShadow(shape, kDropdownPanelShadow);
  canvas.fill(shape, ui::Color::black());
  canvas.strokeRoundedRect(b, kDropdownPanelCornerRadius, kDropdownPanelLine, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

}  // namespace kep
