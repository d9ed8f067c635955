#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <optional>

namespace kep {

// The playhead bar of a step row: one filled column moved by changing the bar's frame, so the
// cells around it are not rebuilt when only the playhead moves. It never takes the pointer.
class StepPlayheadView : public ui::View {
public:
  StepPlayheadView();

  // Copies the whole configuration and places the bar at once.
  void update(std::optional<int> column, int columnCount, ui::Color color, double opacity);
  std::optional<int> column() const { return column_; }
  int columnCount() const { return columnCount_; }

  // The bar (hidden while there is no column to show).
  const ui::View& bar() const { return *bar_; }

  void layout() override;

private:
  void layoutBar();

  ui::View* bar_;
  std::optional<int> column_;
  int columnCount_ = 1;
  ui::Color color_ = ui::Color::clear();
  double opacity_ = 1;
};

}  // namespace kep
