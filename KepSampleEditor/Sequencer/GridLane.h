#pragma once

#include "ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace kep {

// Lays a row of controls on the step editor's sixteen-column grid: each item's width is a function
// of the column width c (the row's width / 16), items follow one another from the leading edge
// with no spacing, each as high as the row.
class GridLane : public ui::View {
public:
  using Width = std::function<double(double columnWidth)>;

  explicit GridLane(double height);

  template <class T>
  T* addColumn(std::unique_ptr<T> view, Width width) {
    T* raw = view.get();
    items_.push_back({addChild(std::move(view)), std::move(width)});
    setNeedsLayout();
    return raw;
  }
  // Empty space of the given width.
  void addSpace(Width width);

  static Width columns(double count) {
    return [count](double c) { return count * c; };
  }
  static Width fixed(double points) {
    return [points](double) { return points; };
  }

  double columnWidth() const { return size().width / 16; }
  // The frames the items take for a row width.
  std::vector<ui::Rect> itemFrames(double rowWidth) const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

private:
  struct Item {
    ui::View* view;  // null for empty space
    Width width;
  };
  double height_;
  std::vector<Item> items_;
};

}  // namespace kep
