/*
 * Builds one column of a file dialog: a header showing a path, an optional pinned row, and a
 * scrolling vertical stack of file rows looked up by identifier. layout places these top to bottom
 * and then carries out any pending scroll exactly once. It waits until the column has a height, so
 * a scroll requested before the first real layout still happens.
 */
#include "KepSampleEditor/Dialogs/KepDialogColumn.h"

#include "KepSampleEditor/Dialogs/KepFileRow.h"
#include "KepSampleEditor/Dialogs/LoadDialogColumnHeader.h"
#include "ui/ScrollView.h"
#include "ui/StackView.h"

#include <algorithm>
#include <utility>

namespace kep {

KepDialogColumn::KepDialogColumn(std::string identifier, std::string title, std::unique_ptr<ui::View> headerAccessory) {
  setIdentifier(std::move(identifier));
  header_ = emplace<LoadDialogColumnHeader>(std::move(title), "", nullptr, std::move(headerAccessory));
  list_ = emplace<ui::ScrollView>(ui::Axis::vertical);
  list_->setIndicatorColor(ui::Color::clear());
  stack_ = list_->setContent(std::make_unique<ui::StackView>(ui::Axis::vertical, 0));
}

KepSmallButton::Config KepDialogColumn::markConfig(const ui::Color& color, ui::Size size) {
  KepSmallButton::Config b;
  b.text = "xmark";
  b.isSymbol = true;
  b.fontSize = 10;
  b.weight = ui::FontWeight::medium;
  b.color = color;
  b.minSize = size;
  b.fixedSize = true;
  return b;
}

KepFileRow* KepDialogColumn::row(const std::string& identifier) const {
  for (const auto& child : stack_->children()) {
    // Every stack child is cast to KepFileRow, so only such rows may be added to the stack.
    if (child->identifier() == identifier) return static_cast<KepFileRow*>(child.get());
  }
  return nullptr;
}

std::vector<KepFileRow*> KepDialogColumn::rows() const {
  std::vector<KepFileRow*> result;
  for (const auto& child : stack_->children()) result.push_back(static_cast<KepFileRow*>(child.get()));
  return result;
}

void KepDialogColumn::setPinnedRow(std::unique_ptr<KepFileRow> row) {
  if (pinnedRow_) {
    pinnedRow_->removeFromParent();  // it may be running its own action
    pinnedRow_ = nullptr;
  }
  if (row) pinnedRow_ = static_cast<KepFileRow*>(addChild(std::move(row)));
  setNeedsLayout();
}

void KepDialogColumn::showPath(const std::vector<std::string>& components, std::function<void()> goUp) {
  std::string path;
  // Components are joined with "/" and no leading slash: {"a", "b"} gives "a/b". With no
  // components the path is empty and no go-up action is passed.
  for (const auto& c : components) path += (path.empty() ? "" : "/") + c;
  header_->update(std::move(path), components.empty() ? nullptr : std::move(goUp));
}

void KepDialogColumn::layout() {
  const ui::Size s = size();
  double top = LoadDialogColumnHeader::kHeight;
  header_->setFrame({0, 0, s.width, top});
  if (pinnedRow_) {
    pinnedRow_->setFrame({0, top, s.width, KepFileRow::kHeight});
    top += KepFileRow::kHeight;
  }
  list_->setFrame({0, top, s.width, std::max(0.0, s.height - top)});
  // While the height is 0 the scroll stays pending instead of being spent on an empty frame.
  // exchange clears it before use so it runs once, and layoutIfNeeded places the rows before the
  // offsets are computed.
  if (pendingScroll_ == Scroll::none || !(s.height > 0)) return;
  const Scroll scroll = std::exchange(pendingScroll_, Scroll::none);
  list_->layoutIfNeeded();
  if (scroll == Scroll::top) {
    list_->setOffset(0);
  } else if (KepFileRow* target = selectedRow()) {
    list_->scrollTo(target, scroll == Scroll::centreSelection ? ui::ScrollAnchor::center : ui::ScrollAnchor::nearest);
  }
}

}  // namespace kep
