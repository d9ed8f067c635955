/*
 * Finds the rectangle a dropdown menu opens next to. Anchors published on the root view are
 * checked first, then the visible view tree is searched for the identifier, and the result is
 * converted into the layer's coordinates.
 */
#include "KepSampleEditor/Sequencer/DropdownAnchor.h"

#include "ui/RootView.h"

#include <algorithm>

namespace kep {

ui::View* findDropdownAnchor(ui::View* scope, std::string_view id) {
  if (!scope || id.empty() || scope->isHidden()) return nullptr;
  ui::View* found = scope->identifier() == id ? scope : nullptr;
  for (const auto& child : scope->children()) {
    // Each later match overwrites the earlier one, so the last match in depth-first order is kept;
    // hidden subtrees were cut off by the check above.
    if (ui::View* later = findDropdownAnchor(child.get(), id)) found = later;
  }
  return found;
}

std::optional<ui::Rect> dropdownAnchorRect(const ui::View& layer, std::string_view id) {
  ui::View* top = const_cast<ui::View*>(&layer);
  while (top->parent()) top = top->parent();
  const auto published = DropdownAnchorKey::resolve(*top);
  if (auto it = published.find(std::string(id)); it != published.end()) {
    // From the window's coordinates into the layer's (which may be scaled with its section).
    const auto a = layer.convertFromRoot(it->second.origin());
    const auto b = layer.convertFromRoot({it->second.maxX(), it->second.maxY()});
    // The corners are re-sorted so that a flipping transform still gives a valid rectangle.
    if (a && b) return ui::Rect::fromEdges(std::min(a->x, b->x), std::min(a->y, b->y), std::max(a->x, b->x), std::max(a->y, b->y));
    return std::nullopt;
  }
  ui::View* anchor = findDropdownAnchor(top, id);
  if (!anchor || !anchor->isShown()) return std::nullopt;
  return anchor->frameIn(&layer);
}

}  // namespace kep
