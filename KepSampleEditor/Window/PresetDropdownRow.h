#pragma once

#include "Shared/SampleStore/DropdownRequest.h"
#include "ui/View.h"

#include <functional>

namespace kep {

// One row of a dropdown list: a separator line, or a 29-point row with the label (12 pt
// semibold, cut with "…"), an optional trailing symbol and, when the item can be deleted, a delete
// button at the trailing end. The active row is drawn on sand; a held row turns sand with black
// text; a disabled row is faded to 35 % and ignores the pointer.
class PresetDropdownRow : public ui::View {
public:
  static constexpr double kRowHeight = 29;
  static constexpr double kSeparatorHeight = 3;
  static constexpr double kDeleteSide = 24;

  PresetDropdownRow(DropdownItem item, std::function<void()> onTap, std::function<void()> onDelete);

  const DropdownItem& item() const { return item_; }
  bool isPressed() const { return pressed_ && inside_; }
  // The delete button's area, in the row's coordinates (empty without one).
  ui::Rect deleteArea() const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerDrag(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  void onPointerCancel() override;

private:
  enum class Part { none, row, remove };
  Part partAt(ui::Point local) const;

  DropdownItem item_;
  std::function<void()> onTap_;
  std::function<void()> onDelete_;
  Part pressedPart_ = Part::none;
  bool pressed_ = false;
  bool inside_ = false;
};

}  // namespace kep
