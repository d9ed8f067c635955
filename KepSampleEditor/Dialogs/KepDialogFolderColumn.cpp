/*
 * Builds the pieces of the folder column on top of the shared dialog column: the header button
 * passed to the base constructor, the folder rows, and the remove marks on those rows. Rows and
 * marks come from static helpers and go back to the caller to place. That leaves subclasses to
 * decide which folders appear and what each click and each mark does.
 */
#include "KepSampleEditor/Dialogs/KepDialogFolderColumn.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Dialogs/KepFileRow.h"
#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "KepSampleEditor/Window/KepPalette.h"

#include <utility>

namespace kep {
namespace {

std::unique_ptr<KepSmallButton> folderHeaderButton(std::string text, std::function<void()> action) {
  KepSmallButton::Config c;
  // The text is copied here and then moved into the identifier below, so the button's identifier
  // always equals its visible text.
  c.text = text;
  c.fontSize = 10.2;
  c.weight = ui::FontWeight::bold;
  c.tracking = 0.9;
  c.color = fileDialogStyle::buttonText;
  c.fill = fileDialogStyle::smallButtonFill;
  c.cornerRadius = 2;
  c.minSize = {42, 24};
  c.style = KepButtonStyle::plain;
  auto button = std::make_unique<KepSmallButton>(c, std::move(action));
  button->setIdentifier(std::move(text));
  return button;
}

}  // namespace

KepDialogFolderColumn::KepDialogFolderColumn(std::string buttonText, std::function<void()> buttonAction)
    : KepDialogColumn("folderColumn", "FOLDERS", folderHeaderButton(std::move(buttonText), std::move(buttonAction))) {}

std::unique_ptr<KepFileRow> KepDialogFolderColumn::folderRow(std::string title, const std::string& id, bool selected,
                                                             std::function<void()> select) {
  KepFileRow::Config c;
  c.name = std::move(title);
  // Selection shows in weight, text colour and the accent background together. Only the background
  // is what the row's isSelected reads, so an unselected row must leave it unset.
  c.nameWeight = selected ? ui::FontWeight::semibold : ui::FontWeight::regular;
  c.textColor = selected ? fileDialogStyle::selectedText : fileDialogStyle::folderRowText;
  if (selected) c.background = KepPalette::accent;
  c.lineColor = fileDialogStyle::folderRowLine;
  c.padding = 12;
  c.spacing = 8;
  auto row = std::make_unique<KepFileRow>(std::move(c), std::move(select));
  row->setIdentifier(id);
  return row;
}

void KepDialogFolderColumn::addRemoveMark(KepFileRow& row, std::string identifier, std::function<void()> action) {
  // The mark uses the row's text colour, so on a selected row it takes the selected text colour.
  // The button is fixed at 16 x 16 and its slot is also 16, so the slot never grows past the mark.
  auto button = std::make_unique<KepSmallButton>(markConfig(row.textColor(), {16, 16}), std::move(action));
  button->setIdentifier(std::move(identifier));
  row.addAccessory(std::move(button), 16);
}

}  // namespace kep
