#pragma once

#include "Shared/SequencerStore/StepsDropdownItem.h"
#include "Shared/SequencerStore/StepsDropdownRequest.h"
#include "ui/Color.h"
#include "ui/View.h"

#include <functional>

namespace kep {

class TapButton;
class TapCaptureView;

// One entry of a sequencer menu: a separator line, or a label cell (with a delete button when the
// item offers deletion). The cell draws its own selected, bordered and coloured looks; the panel
// tells it whether it is pressed and receives its taps.
class DropdownCell : public ui::View {
public:
  static constexpr double kGridCellWidth = 62;
  static constexpr double kFontSize = 13;

  struct Callbacks {
    std::function<void()> onTap;
    std::function<void()> onDelete;
    std::function<void(bool pressed)> onPress;  // only for items with a press highlight
  };

  DropdownCell(const StepsDropdownItem& item, const StepsDropdownRequest& request, ui::Color accent,
               Callbacks callbacks);

  const StepsDropdownItem& item() const { return item_; }
  void setPressed(bool pressed);
  bool isSelectedLook() const;
  ui::Color textColor() const;
  ui::Color fillColor() const;
  ui::Color borderColor() const;
  TapButton* deleteButton() const { return deleteButton_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;
  void onPointerWatch(const ui::PointerEvent& event, ui::PointerPhase phase) override;

private:
  double cornerRadius() const;
  ui::Rect labelArea() const;

  StepsDropdownItem item_;
  bool vertical_;
  bool chromeless_;
  bool bordered_;
  bool inGrid_;
  std::optional<StepsDropdownRequest::Size> cellSize_;
  std::optional<uint32_t> activeForeground_;
  ui::Color accent_;
  Callbacks callbacks_;
  bool pressed_ = false;
  TapCaptureView* capture_ = nullptr;
  TapButton* deleteButton_ = nullptr;
};

}  // namespace kep
