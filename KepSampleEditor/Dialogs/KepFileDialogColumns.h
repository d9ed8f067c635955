#pragma once

#include "ui/View.h"

#include <memory>

namespace kep {

// The two columns of a file dialog: the folder column takes floor(0.4 x width) with a 1-point
// line along its right edge, the other column the rest; both inside a rounded outline.
class KepFileDialogColumns : public ui::View {
public:
  KepFileDialogColumns(std::unique_ptr<ui::View> folderColumn, std::unique_ptr<ui::View> fileColumn);

  static double folderColumnWidth(double width);
  static double fileColumnWidth(double width);

  ui::View* folderColumn() const { return folder_; }
  ui::View* fileColumn() const { return file_; }

  void layout() override;
  void drawOverlay(ui::Canvas& canvas) override;

protected:
  void sizeChanged() override;

private:
  ui::View* folder_;
  ui::View* file_;
};

}  // namespace kep
