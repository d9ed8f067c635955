/*
 * Splits the dialog between two columns, clips both to a rounded rectangle and draws the separator
 * and outline above them. layout and drawOverlay take the split from the same folderColumnWidth,
 * so the line always sits on the boundary.
 */
#include "KepSampleEditor/Dialogs/KepFileDialogColumns.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "ui/Canvas.h"

#include <cmath>

namespace kep {

namespace style = fileDialogStyle;

KepFileDialogColumns::KepFileDialogColumns(std::unique_ptr<ui::View> folderColumn, std::unique_ptr<ui::View> fileColumn) {
  folder_ = addChild(std::move(folderColumn));
  file_ = addChild(std::move(fileColumn));
}

// For example, 803.2 wide gives floor(321.28) = 321 for folders, leaving 482.2 for files.
double KepFileDialogColumns::folderColumnWidth(double width) { return std::floor(0.4 * width); }

double KepFileDialogColumns::fileColumnWidth(double width) {
  const double rest = width - folderColumnWidth(width);
  // Clamped so a negative width never produces a negative frame.
  return rest > 0 ? rest : 0;
}

void KepFileDialogColumns::sizeChanged() {
  setClipShape(ui::Path::roundedRect(bounds(), 4, ui::CornerStyle::continuous));
}

void KepFileDialogColumns::layout() {
  const double wf = folderColumnWidth(size().width);
  folder_->setFrame({0, 0, wf, size().height});
  file_->setFrame({wf, 0, fileColumnWidth(size().width), size().height});
}

void KepFileDialogColumns::drawOverlay(ui::Canvas& canvas) {
  const double wf = folderColumnWidth(size().width);
  // Drawn in the overlay, 1 point inside the folder column's right edge, so neither column's rows
  // can cover it.
  canvas.fillRect({wf - 1, 0, 1, size().height}, style::columnSeparator);
  ui::StrokeStyle stroke = ui::StrokeStyle::inside(1);
  canvas.strokeRoundedRect(bounds(), 4, KepPalette::panelBorder, stroke, ui::CornerStyle::continuous);
}

}  // namespace kep
