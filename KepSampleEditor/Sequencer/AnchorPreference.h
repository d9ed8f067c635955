#pragma once

#include "ui/View.h"

#include <algorithm>
#include <map>
#include <vector>

namespace kep {

// Anchors that views publish for an ancestor to read: a view marks its own bounds as the anchor of
// a key (the dialog or menu it opens), and a host resolves every anchor shown inside it into its
// own coordinates. For a key published by several views, the one later in view order (depth first,
// children in order) wins. Entries end with their views. Main thread only.
template <class Key>
class AnchorPreference {
public:
  // A view publishes one entry; publishing again replaces it.
  static void publish(const ui::View& view, Key key) {
    auto& all = entries();
    purge(all);
    for (Entry& e : all) {
      if (e.view.get() == &view) {
        e.key = std::move(key);
        return;
      }
    }
    all.push_back({ui::ViewRef(&view), std::move(key)});
  }

  static void withdraw(const ui::View& view) {
    auto& all = entries();
    all.erase(std::remove_if(all.begin(), all.end(), [&](const Entry& e) { return e.view.get() == &view; }), all.end());
  }

  static std::map<Key, ui::Rect> resolve(const ui::View& ancestor) {
    auto& all = entries();
    purge(all);
    std::map<Key, ui::Rect> merged;
    if (!all.empty()) visit(ancestor, ancestor, all, merged);
    return merged;
  }

private:
  struct Entry {
    ui::ViewRef view;
    Key key;
  };

  static std::vector<Entry>& entries() {
    static std::vector<Entry> all;
    return all;
  }

  static void purge(std::vector<Entry>& all) {
    all.erase(std::remove_if(all.begin(), all.end(), [](const Entry& e) { return !e.view; }), all.end());
  }

  static void visit(const ui::View& view, const ui::View& ancestor, const std::vector<Entry>& all,
                    std::map<Key, ui::Rect>& merged) {
    if (view.isHidden()) return;
    for (const Entry& e : all) {
      if (e.view.get() == &view) merged[e.key] = view.frameIn(&ancestor);
    }
    for (const auto& child : view.children()) visit(*child, ancestor, all, merged);
  }
};

}  // namespace kep
