#include "KepSampleEditor/Dialogs/KepPresetDialogFolderColumn.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Dialogs/KepFileRow.h"
#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "Shared/SampleStore/SampleStore.h"

#include <algorithm>

namespace kep {
namespace {

namespace style = fileDialogStyle;

std::unique_ptr<KepSmallButton> newButton(std::function<void()> action) {
  KepSmallButton::Config c;
  c.text = "NEW";
  c.fontSize = 10.2;
  c.weight = ui::FontWeight::bold;
  c.tracking = 0.9;
  c.color = style::buttonText;
  c.fill = style::smallButtonFill;
  c.cornerRadius = 2;
  c.minSize = {42, 24};
  c.style = KepButtonStyle::plain;
  auto button = std::make_unique<KepSmallButton>(c, std::move(action));
  button->setIdentifier("NEW");
  return button;
}

}  // namespace

KepPresetDialogFolderColumn::KepPresetDialogFolderColumn(SampleStore& store)
    : KepDialogColumn("folderColumn", "FOLDERS", newButton([&store] { store.promptNewPresetFolder(); })), store_(store) {
  auto changed = [this](const auto&) { rebuild(); };
  subscriptions_.push_back(store_.presetDialogFolders.observe(changed));
  subscriptions_.push_back(store_.presetDialogFolderID.observe(changed));
  rebuild();
}

void KepPresetDialogFolderColumn::rebuild() {
  stack()->removeAllChildren();
  const std::string selectedID = store_.presetDialogFolderID();
  for (const PresetDialogFolder& folder : store_.presetDialogFolders()) {
    const bool selected = folder.id == selectedID;
    KepFileRow::Config c;
    c.name = folder.name;
    c.nameWeight = selected ? ui::FontWeight::semibold : ui::FontWeight::regular;
    c.textColor = selected ? style::selectedText : style::folderRowText;
    if (selected) c.background = KepPalette::accent;
    c.lineColor = style::folderRowLine;
    c.padding = 12;
    c.spacing = 8;
    const std::string id = folder.id;
    auto row = std::make_unique<KepFileRow>(std::move(c), [this, id] { store_.selectPresetDialogFolder(id); });
    row->setIdentifier(id);
    if (folder.deletable) {
      KepSmallButton::Config b;
      b.text = "xmark";
      b.isSymbol = true;
      b.fontSize = 10;
      b.weight = ui::FontWeight::medium;
      b.color = row->textColor();
      b.minSize = {16, 16};
      b.fixedSize = true;
      auto button = std::make_unique<KepSmallButton>(b, [this, id] { store_.confirmDeletePresetFolder(id); });
      button->setIdentifier("delete");
      row->addAccessory(std::move(button), 16);
    }
    stack()->addChild(std::move(row));
  }
  setNeedsLayout();
}

// Each opening shows the selected folder in the middle; later selections do not scroll.
KepFileRow* KepPresetDialogFolderColumn::selectedRow() const { return row(store_.presetDialogFolderID()); }

}  // namespace kep
