#pragma once

#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kep {

class KepFileRow;
class LoadDialogColumnHeader;
namespace ui {
class ScrollView;
}

// A column of the file dialogs: the header strip, an optional row pinned under it and the
// scrolling stack of rows, each found by its identifier. A scroll to the selected row waits for
// the next layout with a height, when the rows have their frames; the first one centres it.
class KepDialogColumn : public ui::View {
public:
  LoadDialogColumnHeader* header() const { return header_; }
  ui::ScrollView* list() const { return list_; }
  KepFileRow* row(const std::string& identifier) const;
  std::vector<KepFileRow*> rows() const;
  // The row a scroll to the selection brings into view, null when none.
  virtual KepFileRow* selectedRow() const = 0;

  void layout() override;

protected:
  enum class Scroll { none, centreSelection, revealSelection, top };

  KepDialogColumn(std::string identifier, std::string title, std::unique_ptr<ui::View> headerAccessory);

  // The "xmark" of a row's remove or delete button, fixed at the given size.
  static KepSmallButton::Config markConfig(const ui::Color& color, ui::Size size);

  // The list's rows live here.
  ui::View* stack() const { return stack_; }
  KepFileRow* pinnedRow() const { return pinnedRow_; }
  // Puts the row between the header and the list in place of the old one; null leaves none.
  void setPinnedRow(std::unique_ptr<KepFileRow> row);
  // The header's path: the open sub-folders joined with "/", a click going up while there is one.
  void showPath(const std::vector<std::string>& components, std::function<void()> goUp);
  void requestScroll(Scroll scroll) { pendingScroll_ = scroll; setNeedsLayout(); }

private:
  LoadDialogColumnHeader* header_ = nullptr;
  KepFileRow* pinnedRow_ = nullptr;
  ui::ScrollView* list_ = nullptr;
  ui::View* stack_ = nullptr;
  Scroll pendingScroll_ = Scroll::centreSelection;
};

}  // namespace kep
